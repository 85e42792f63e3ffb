/*
 * Turns an animation's progress into a value between two ends and signals a change when that value
 * differs from the one shown. animateTo() starts the driver, whose progress returns through
 * show(); jumpTo() goes past it.
 */
#include <HubDesign/Components/AnimatedNumber.h>

#include <HubDesign/Components/AnimationDriver.h>

namespace HubDesign {

AnimatedNumber::AnimatedNumber(double value, QObject* parent)
    : QObject(parent)
    , m_driver(new AnimationDriver(this))
    , m_from(value)
    , m_to(value)
    , m_value(value)
{
    connect(m_driver, &AnimationDriver::progressed, this, &AnimatedNumber::show);
}

bool AnimatedNumber::isAnimating() const { return m_driver->state() == QAbstractAnimation::Running; }

void AnimatedNumber::animateTo(double target, const HubAnimation& animation)
{
    if (target == m_to && (isAnimating() || m_value == target))
        return;
    // Starting from the shown value avoids a jump when the target changes midway: at 4 on the way
    // from 0 to 10, a new target of 2 runs from 4 to 2. Both ends must be set before play(), which
    // reports progress at once.
    m_from = m_value;
    m_to = target;
    m_driver->play(animation);
}

void AnimatedNumber::jumpTo(double target)
{
    m_driver->stop();
    m_from = target;
    m_to = target;
    if (m_value == target)
        return;
    m_value = target;
    Q_EMIT changed();
}

void AnimatedNumber::show(double progress)
{
    // The end is exactly the target, whatever rounding the interpolation would add.
    const double next = progress == 1.0 ? m_to : m_from + (m_to - m_from) * progress;
    if (next == m_value)
        return;
    m_value = next;
    Q_EMIT changed();
}

} // namespace HubDesign
