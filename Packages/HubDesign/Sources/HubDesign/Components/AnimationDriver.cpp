/*
 * Converts the time elapsed on Qt's animation clock into progress along a curve, and reports
 * exactly 1 once the duration is reached.
 */
#include <HubDesign/Components/AnimationDriver.h>

#include <cmath>

namespace HubDesign {

void AnimationDriver::play(const HubAnimation& animation)
{
    stop();
    m_animation = animation;
    const std::optional<double> total = m_animation.totalDuration();
    // Rounded up so that the curve isn't cut short: 0.2504 s becomes 251 ms. Without a total
    // duration the result is -1, which Qt takes as running until stopped.
    m_duration = total ? static_cast<int>(std::ceil(*total * 1000.0)) : -1;
    report(0.0);
    start();
}

void AnimationDriver::finishNow()
{
    stop();
    report(1.0);
}

int AnimationDriver::duration() const { return m_duration; }

void AnimationDriver::updateCurrentTime(int currentTime)
{
    const int total = duration();
    if (total >= 0 && currentTime >= total) {
        report(1.0);
        return;
    }
    report(m_animation.progress(currentTime / 1000.0));
}

void AnimationDriver::report(double progress)
{
    m_progress = progress;
    Q_EMIT progressed(progress);
}

} // namespace HubDesign
