/*
 * Draws a filled disc with a thin ring as a fixed-size widget, and offers the same drawing through
 * the static paint() around any centre.
 */
#include <App/Settings/StripEditor/StripCameraLens.h>

#include <HubDesign/Components/DecorativeAccessible.h>
#include <HubDesign/Tokens/HubSize.h>

#include <QPainter>

#include <cmath>

namespace Brimvale {

namespace {
constexpr double lens = HubDesign::HubSize::stripEditorCameraLens;
}

StripCameraLens::StripCameraLens(QWidget* parent) : QWidget(parent)
{
    setFixedSize(sizeHint());
    HubDesign::hideFromAccessibility(this);
}

QSize StripCameraLens::sizeHint() const
{
    // Rounded up, so a fractional diameter still fits in whole pixels.
    const int side = int(std::ceil(lens));
    return {side, side};
}

void StripCameraLens::paint(QPainter& painter, const QPointF& centre)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(44, 44, 46));
    painter.drawEllipse(centre, lens / 2, lens / 2);
    // The 1-pt ring lies inside the lens's edge.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(58, 58, 60), 1));
    // A pen 1 wide straddles its path, so a radius smaller by 0.5 puts the stroke's outer edge
    // exactly at lens / 2.
    painter.drawEllipse(centre, lens / 2 - 0.5, lens / 2 - 0.5);
    painter.restore();
}

void StripCameraLens::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()).center());
}

} // namespace Brimvale
