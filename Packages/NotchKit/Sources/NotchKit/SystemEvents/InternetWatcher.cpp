#include <NotchKit/SystemEvents/InternetWatcher.h>

namespace NotchKit {

InternetWatcher::InternetWatcher(InternetChecking& checker, HubCore::Scheduler& scheduler, SystemEventTiming timing)
    : m_checker(checker)
    , m_scheduler(scheduler)
    , m_timing(timing)
{
}

void InternetWatcher::restart()
{
    m_task.reset();
    m_isWatching = false;
    ++m_watch;
    if (!m_isEnabled || !m_isLinkUp || m_isSuspended) {
        setVerdict(std::nullopt);
        return;
    }
    m_isWatching = true;
    m_task = m_scheduler.after(m_timing.internetSettle, [this] {
        m_failures = 0;
        runCheck();
    });
}

void InternetWatcher::runCheck()
{
    m_checker.check(&m_context, [this, watch = m_watch](bool reachable) {
        // An answer to a watch that was restarted since is dropped.
        if (m_isWatching && watch == m_watch)
            answered(reachable);
    });
}

void InternetWatcher::answered(bool reachable)
{
    // The next step is in place before anyone hears of the verdict, so a restart from onChange
    // replaces it.
    if (reachable) {
        m_failures = 0;
        m_task = m_scheduler.after(m_timing.internetCheckInterval, [this] { runCheck(); });
        setVerdict(true);
        return;
    }
    ++m_failures;
    m_task = m_scheduler.after(m_timing.internetRetryInterval, [this] { runCheck(); });
    if (m_failures >= 2)
        setVerdict(false);
}

void InternetWatcher::setVerdict(std::optional<bool> verdict)
{
    if (m_isReachable == verdict)
        return;
    m_isReachable = verdict;
    if (onChange)
        onChange();
}

} // namespace NotchKit
