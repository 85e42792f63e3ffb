#pragma once

#include <NotchKit/State/ActivityPosting.h>
#include <NotchKit/State/NotchActivity.h>

#include <HubCore/Platform/Scheduler.h>

#include <QUuid>

#include <optional>

namespace NotchKit {

// Shows one activity after a delay and keeps it until end(). It does not learn when the center
// ends the activity by itself, so isHolding() stays true until end() or the next show().
// Destroying it while waiting means the activity is never posted; a shown one stays.
// Main thread only; the center must outlive it.
class HeldActivity {
public:
    HeldActivity(ActivityPosting& center, double delay, HubCore::Scheduler& scheduler);
    HeldActivity(const HeldActivity&) = delete;
    HeldActivity& operator=(const HeldActivity&) = delete;

    void show(const NotchActivity& activity);
    void end();
    bool isHolding() const { return m_shownID.has_value(); }

private:
    ActivityPosting& m_center;
    const double m_delay;
    HubCore::Scheduler& m_scheduler;
    std::optional<QUuid> m_shownID;
    HubCore::ScheduledTask m_pending;
};

} // namespace NotchKit
