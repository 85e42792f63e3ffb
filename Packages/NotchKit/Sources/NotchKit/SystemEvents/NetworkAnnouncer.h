#pragma once

#include <NotchKit/SystemEvents/NetworkState.h>

#include <HubCore/Platform/Scheduler.h>

#include <optional>

namespace NotchKit {

class ActivityPosting;

// Turns the joined network states into a loss peek once the machine has been offline for the
// loss grace, and a return peek with the outage's length when it is back. The first state is
// never announced, nor anything while suspended. Posts under the module id "network". Main thread.
class NetworkAnnouncer final {
public:
    enum class Loss { link, internet };

    static constexpr auto moduleID = "network";

    // `poster` and `scheduler` must outlive it.
    NetworkAnnouncer(ActivityPosting& poster, HubCore::Scheduler& scheduler, double lossGrace);

    NetworkAnnouncer(const NetworkAnnouncer&) = delete;
    NetworkAnnouncer& operator=(const NetworkAnnouncer&) = delete;

    void update(const NetworkState& state);
    // Before the machine sleeps: what was announced is forgotten.
    void suspend();
    // When the wake grace has run out: a loss that is still there is announced at once.
    void resume();
    // Back to having seen nothing; no peek is dismissed.
    void reset();

    double lossGrace() const { return m_lossGrace; }
    const std::optional<NetworkState>& current() const { return m_current; }
    std::optional<NetworkState::Link> lastLink() const { return m_lastLink; }
    std::optional<Loss> announcedLoss() const { return m_announcedLoss; }
    bool isSuspended() const { return m_isSuspended; }
    bool isLossPending() const { return m_pendingLoss.isPending(); }

private:
    void scheduleLoss();
    void announceLoss();
    void announceRestored(std::optional<NetworkState::Link> link, Loss loss, double after);

    ActivityPosting& m_poster;
    HubCore::Scheduler& m_scheduler;
    double m_lossGrace;
    std::optional<NetworkState> m_current;
    std::optional<NetworkState::Link> m_lastLink;
    std::optional<double> m_offlineSince;
    std::optional<Loss> m_announcedLoss;
    HubCore::ScheduledTask m_pendingLoss;
    bool m_isSuspended = false;
};

} // namespace NotchKit
