/*
 * Interpolates a number between two ends by the driver's progress, and passes the driver's signals
 * on as its own.
 */
#include <App/Settings/StripEditor/StripAnimatedValue.h>

#include <HubDesign/Components/AnimationDriver.h>

namespace Brimvale {

StripAnimatedValue::StripAnimatedValue(double value, QObject* parent)
    : QObject(parent)
    , m_driver(new HubDesign::AnimationDriver(this))
    , m_from(value)
    , m_to(value)
{
    connect(m_driver, &HubDesign::AnimationDriver::progressed, this, &StripAnimatedValue::changed);
    connect(m_driver, &QAbstractAnimation::finished, this, &StripAnimatedValue::settled);
}

double StripAnimatedValue::value() const
{
    if (m_driver->state() != QAbstractAnimation::Running)
        return m_to;
    return m_from + (m_to - m_from) * m_driver->progress();
}

void StripAnimatedValue::animateTo(double target, const HubDesign::HubAnimation& animation, bool animate)
{
    if (!animate) {
        // Asking for the resting value again emits nothing, while a running animation is cut short
        // even towards the same target.
        if (target != m_to || m_driver->state() == QAbstractAnimation::Running)
            setImmediately(target);
        return;
    }
    if (target == m_to)
        return;
    // Read before the target changes, as value() uses both ends: at progress 0.5 from 0 to 1,
    // turning back starts at 0.5.
    m_from = value();
    m_to = target;
    m_driver->play(animation);
}

void StripAnimatedValue::setImmediately(double value)
{
    m_driver->stop();
    m_from = m_to = value;
    Q_EMIT changed();
}

} // namespace Brimvale
