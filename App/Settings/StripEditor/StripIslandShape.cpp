/*
 * Builds the island's outline as a path and fills it with black. The two static functions need no
 * widget, so other widgets can draw the same shape with their own painter.
 */
#include <App/Settings/StripEditor/StripIslandShape.h>

#include <HubDesign/Tokens/HubIsland.h>

#include <QPainter>

#include <algorithm>

namespace Brimvale {

StripIslandShape::StripIslandShape(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QPainterPath StripIslandShape::path(const QRectF& bounds)
{
    // Limits the radius so the lower corners neither overlap nor start above the top edge: bounds
    // of 20 × 6 allow at most 6.
    const double radius = std::min({HubDesign::HubIsland::stripEditorRadius, bounds.width() / 2, bounds.height()});
    QPainterPath island;
    island.moveTo(bounds.topLeft());
    island.lineTo(bounds.topRight());
    island.lineTo(bounds.right(), bounds.bottom() - radius);
    // Qt counts angles counter-clockwise from three o'clock, so the negative sweep runs clockwise,
    // from the right edge to the bottom.
    island.arcTo(QRectF(bounds.right() - 2 * radius, bounds.bottom() - 2 * radius, 2 * radius, 2 * radius), 0, -90);
    island.lineTo(bounds.left() + radius, bounds.bottom());
    island.arcTo(QRectF(bounds.left(), bounds.bottom() - 2 * radius, 2 * radius, 2 * radius), 270, -90);
    island.closeSubpath();
    return island;
}

void StripIslandShape::paint(QPainter& painter, const QRectF& bounds)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path(bounds), QColor(0, 0, 0));
    painter.restore();
}

void StripIslandShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()));
}

} // namespace Brimvale
