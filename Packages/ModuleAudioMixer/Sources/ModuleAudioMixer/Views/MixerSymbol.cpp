/*
 * Paints one named symbol in a fixed-size widget, over a rounded tile if asked. The setters only
 * store the new look and request a repaint; paintEvent later draws from the stored fields.
 */
#include <ModuleAudioMixer/Views/MixerSymbol.h>

#include <HubDesign/Components/DecorativeAccessible.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubRadius.h>

#include <QPainter>

#include <cmath>

namespace ModuleAudioMixer {

MixerSymbol::MixerSymbol(QString name, double pixelSize, QColor color, QSizeF box, bool tile, QWidget* parent)
    : QWidget(parent)
    , m_name(std::move(name))
    , m_pixelSize(pixelSize)
    , m_color(std::move(color))
    , m_tile(tile)
{
    setFixedSize(static_cast<int>(std::lround(box.width())), static_cast<int>(std::lround(box.height())));
    HubDesign::hideFromAccessibility(this);
}

void MixerSymbol::setSymbol(const QString& name, const QColor& color)
{
    // Setting the same symbol and colour again costs no repaint.
    if (name == m_name && color == m_color)
        return;
    m_name = name;
    m_color = color;
    update();
}

void MixerSymbol::setRotation(double degrees)
{
    m_rotation = degrees;
    update();
}

void MixerSymbol::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    if (m_tile) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(HubDesign::HubColor::Notch::surfaceElevated());
        painter.drawRoundedRect(box, HubDesign::HubRadius::appIcon, HubDesign::HubRadius::appIcon);
    }
    // Moving the origin to the centre and back makes the turn pivot there instead of at the top
    // left corner. The tile is painted before this, so it stays upright while the symbol turns.
    if (m_rotation != 0) {
        painter.translate(box.center());
        painter.rotate(m_rotation);
        painter.translate(-box.center());
    }
    HubDesign::SystemSymbol::paint(painter, box, m_name, m_pixelSize, m_color);
}

} // namespace ModuleAudioMixer
