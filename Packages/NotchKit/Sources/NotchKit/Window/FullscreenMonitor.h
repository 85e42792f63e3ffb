#pragma once

#include <NotchKit/Window/FullscreenDetector.h>
#include <NotchKit/Window/FullscreenSource.h>

#include <HubCore/Platform/Scheduler.h>

#include <QObject>

#include <array>
#include <memory>

namespace NotchKit {

// Publishes which displays show a full-screen window. Looks only when told something changed,
// and again a little later, because windows reach their final frame after the switch.
class FullscreenMonitor final : public QObject {
    Q_OBJECT
public:
    // Re-checks after a trigger, in seconds from the trigger.
    static constexpr std::array<double, 2> settleChecks{0.4, 1.2};

    FullscreenMonitor(std::unique_ptr<FullscreenSource> source, HubCore::Scheduler& scheduler,
                      QObject* parent = nullptr);
    ~FullscreenMonitor() override;

    // Empty at creation; keeps its last value after stop().
    const DisplayIDSet& fullscreenDisplayIDs() const { return m_fullscreenDisplayIDs; }

    // Watches the triggers and computes the set at once; does nothing when already started.
    void start();
    // Ends the watching and drops pending re-checks.
    void stop();
    bool isStarted() const { return m_isStarted; }

Q_SIGNALS:
    // Only for a set that differs from the one held before.
    void fullscreenDisplayIDsChanged();

private:
    void changed();
    void scheduleCheck(std::size_t index, double previousDelay);
    void recompute();

    DisplayIDSet m_fullscreenDisplayIDs;
    std::unique_ptr<FullscreenSource> m_source;
    HubCore::Scheduler& m_scheduler;
    bool m_isStarted = false;
    HubCore::ScheduledTask m_followUp;
};

} // namespace NotchKit
