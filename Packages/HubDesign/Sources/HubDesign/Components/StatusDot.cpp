/*
 * Paints a status-coloured dot and runs the clock that fades it. Changes of breathing, visibility
 * and island environment all end in apply(), which alone starts the clock. Each tick only asks for
 * a repaint, and paintEvent() then derives the opacity from the clock's current progress.
 */
#include <HubDesign/Components/StatusDot.h>

#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Components/DecorativeAccessible.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Tokens/HubMotion.h>

#include <QPainter>

#include <cmath>

namespace HubDesign {

StatusDot::StatusDot(HubStatus status, double size, bool breathing, QWidget* parent)
    : QWidget(parent)
    , m_status(status)
    , m_size(size)
    , m_breathing(breathing)
    , m_breath(new AnimationDriver(this))
{
    hideFromAccessibility(this);
    // Rounded up so a fractional dot is not cut off: a size of 7.5 gets an 8 pixel widget, while
    // the ellipse stays 7.5 wide.
    const int side = static_cast<int>(std::ceil(std::max(0.0, size)));
    setFixedSize(side, side);
    connect(m_breath, &AnimationDriver::progressed, this, [this] { update(); });
    IslandEnvironment::follow(this, [this] { apply(); });
}

void StatusDot::setStatus(HubStatus status)
{
    if (m_status == status)
        return;
    m_status = status;
    update();
}

void StatusDot::setBreathing(bool breathing)
{
    if (m_breathing == breathing)
        return;
    m_breathing = breathing;
    apply();
}

bool StatusDot::isActive() const { return m_breathing && !IslandEnvironment::reducesMotion(this); }

double StatusDot::opacity() const
{
    if (!isActive() || !m_isDimmed)
        return 1.0;
    // Linear from solid to the minimum: if that were 0.4, a progress of 0.5 would give 1 - 0.6 *
    // 0.5 = 0.7.
    return 1.0 + (HubMotion::breatheMinimumOpacity - 1.0) * m_breath->progress();
}

QSize StatusDot::sizeHint() const { return minimumSize(); }

void StatusDot::apply()
{
    const bool active = isActive();
    // Before the first show the dot stays undimmed; showEvent() sets the flag then.
    if (m_wasShown)
        m_isDimmed = active;
    if (active && m_isDimmed && isVisible()) {
        // apply() also runs for unrelated environment changes, so a breath already under way is
        // left to continue instead of starting over.
        if (m_breath->state() != QAbstractAnimation::Running)
            m_breath->play(HubMotion::breathe);
    } else {
        // Leaving the breath is not animated: the dot is simply solid again.
        m_breath->stop();
    }
    update();
}

void StatusDot::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_wasShown) {
        m_wasShown = true;
        m_isDimmed = isActive();
    }
    apply();
}

void StatusDot::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Nothing breathes off screen.
    m_breath->stop();
}

void StatusDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity());
    painter.setPen(Qt::NoPen);
    painter.setBrush(color(m_status));
    painter.drawEllipse(QRectF(0, 0, m_size, m_size));
}

} // namespace HubDesign
