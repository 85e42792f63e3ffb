#pragma once

#include <HubCore/Platform/Scheduler.h>
#include <NotchKit/SystemEvents/InternetChecking.h>
#include <NotchKit/SystemEvents/NetworkState.h>
#include <NotchKit/SystemEvents/SystemEventTiming.h>

#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>

namespace NotchKit {

// Whether the internet answers over the current link: while enabled, linked and awake, it runs
// one check after a settle, then every check interval while reachable and every retry interval
// otherwise. One success makes it reachable; two failures in a row make it unreachable. Main
// thread only.
class InternetWatcher final {
public:
    // The checker and the scheduler must outlive the watcher.
    InternetWatcher(InternetChecking& checker, HubCore::Scheduler& scheduler, SystemEventTiming timing);
    InternetWatcher(const InternetWatcher&) = delete;
    InternetWatcher& operator=(const InternetWatcher&) = delete;

    // True reachable, false unreachable, none undetermined.
    std::optional<bool> isReachable() const { return m_isReachable; }
    // Called after every change of the verdict, and only then.
    std::function<void()> onChange;

    // The conditions take effect at the next restart().
    bool isEnabled() const { return m_isEnabled; }
    void setEnabled(bool enabled) { m_isEnabled = enabled; }
    bool isSuspended() const { return m_isSuspended; }
    void setSuspended(bool suspended) { m_isSuspended = suspended; }
    bool isLinkUp() const { return m_isLinkUp; }
    void setLinkUp(bool linkUp) { m_isLinkUp = linkUp; }
    std::optional<NetworkState::Link> link() const { return m_link; }
    void setLink(std::optional<NetworkState::Link> link) { m_link = link; }

    // Cancels the running watch (a check still out is then ignored) and, when the conditions
    // hold, begins a fresh one; otherwise the verdict becomes undetermined. The verdict stays
    // unchanged until the fresh watch decides.
    void restart();

private:
    void runCheck();
    void answered(bool reachable);
    void setVerdict(std::optional<bool> verdict);

    InternetChecking& m_checker;
    HubCore::Scheduler& m_scheduler;
    SystemEventTiming m_timing;
    std::optional<bool> m_isReachable;
    bool m_isEnabled = false;
    bool m_isSuspended = false;
    bool m_isLinkUp = false;
    std::optional<NetworkState::Link> m_link;

    // The running watch: its next step, its failures in a row and its number, which an answer
    // must still match to count.
    HubCore::ScheduledTask m_task;
    int m_failures = 0;
    std::uint64_t m_watch = 0;
    bool m_isWatching = false;
    // The checks' context; gone with the watcher, so no answer reaches a dead watcher.
    QObject m_context;
};

} // namespace NotchKit
