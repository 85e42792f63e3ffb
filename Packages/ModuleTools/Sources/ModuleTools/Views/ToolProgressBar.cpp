/*
 * Paints a rounded track and, over it, a rounded fill whose width is the fraction of the track.
 * The setters store a value and ask for a repaint; paintEvent reads both.
 */
#include <ModuleTools/Views/ToolProgressBar.h>

#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubSize.h>

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace ModuleTools {

ToolProgressBar::ToolProgressBar(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(static_cast<int>(HubDesign::HubSize::playbackProgressHeight));
}

void ToolProgressBar::setFraction(double fraction)
{
    // NaN and infinities become 0. A stored NaN would equal nothing, so the check below would
    // never stop a repaint.
    const double clamped = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    if (clamped == m_fraction)
        return;
    m_fraction = clamped;
    update();
}

void ToolProgressBar::setColor(const QColor& color)
{
    m_color = color;
    update();
}

// The width is only a preference, since the policy lets the bar expand; the height is the fixed
// one.
QSize ToolProgressBar::sizeHint() const { return {100, height()}; }

void ToolProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    const double radius = box.height() / 2;
    QPainterPath track;
    track.addRoundedRect(box, radius, radius);
    painter.fillPath(track, HubDesign::HubColor::Notch::surfaceElevated());
    if (m_fraction <= 0)
        return;
    QPainterPath fill;
    // At 0.25 a bar 200 wide gets a fill 50 wide.
    fill.addRoundedRect(QRectF(box.left(), box.top(), box.width() * m_fraction, box.height()), radius, radius);
    painter.fillPath(fill, m_color);
}

} // namespace ModuleTools
