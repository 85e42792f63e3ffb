/*
 * Paints a white symbol on a coloured rounded tile, with corner radius and symbol both derived
 * from the tile's side. The static paint does all the drawing, so other widgets can show the same
 * tile without creating one, and paintEvent passes it the stored values.
 */
#include <HubDesign/Components/ModuleIcon.h>

#include <HubDesign/Components/DecorativeAccessible.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Tokens/HubRadius.h>

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace HubDesign {

namespace {
// Shared by symbolSize and paint so that the reported and drawn sizes agree: a tile of 40 gives a
// symbol of 22.
constexpr double symbolScale = 0.55;
}

ModuleIcon::ModuleIcon(const QString& systemImage, const QColor& color, double size, QWidget* parent)
    : QWidget(parent)
    , m_systemImage(systemImage)
    , m_color(color)
    , m_size(std::max(0.0, size))
{
    hideFromAccessibility(this);
    // Rounded up so that a fractional tile is not cut off: 20.5 gets a widget of 21.
    const int side = static_cast<int>(std::ceil(m_size));
    setFixedSize(side, side);
}

double ModuleIcon::cornerRadius() const { return HubRadius::icon(m_size); }

double ModuleIcon::symbolSize() const { return m_size * symbolScale; }

QSize ModuleIcon::sizeHint() const { return minimumSize(); }

void ModuleIcon::paint(QPainter& painter, const QRectF& tile, const QString& systemImage, const QColor& color)
{
    const double side = std::min(tile.width(), tile.height());
    const double radius = HubRadius::icon(side);
    QPainterPath path;
    path.addRoundedRect(tile, radius, radius);
    painter.fillPath(path, color);
    SystemSymbol::paint(painter, tile, systemImage, side * symbolScale, Qt::white);
}

void ModuleIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // paint leaves render hints to its caller, so smooth corners have to be asked for here.
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, QRectF(0, 0, m_size, m_size), m_systemImage, m_color);
}

} // namespace HubDesign
