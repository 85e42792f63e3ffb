/*
 * Keeps pending callbacks in a map ordered by deadline and arms a single timer for the earliest.
 * after() adds an entry, cancelling its handle erases it, and both arm the timer again; when the
 * timer fires, recheck() runs what is due and arms it for the rest. The timer is a boottime
 * timerfd watched through the event loop, or a QTimer where none can be created.
 */
#include <HubCore/Platform/SystemClock.h>

#include <HubCore/Logging/HubLog.h>

#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <sys/timerfd.h>
#include <unistd.h>

namespace HubCore {

double SystemClock::now() const
{
    timespec ts{};
    // CLOCK_BOOTTIME goes on counting during a suspend, unlike CLOCK_MONOTONIC.
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

QDateTime SystemClock::wallNow() const { return QDateTime::currentDateTime(); }

QtScheduler::QtScheduler(const Clock& clock, QObject* parent) : QObject(parent), m_clock(clock)
{
    m_timerFd = ::timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_timerFd >= 0) {
        m_timerNotifier = std::make_unique<QSocketNotifier>(m_timerFd, QSocketNotifier::Read);
        connect(m_timerNotifier.get(), &QSocketNotifier::activated, this, &QtScheduler::onTimerReadable);
        return;
    }
    qCWarning(HubLog::logger(QStringLiteral("scheduler")))
        << "No boottime timer; deadlines due in a suspend wait for the next check:" << strerror(errno);
    m_fallbackTimer.setSingleShot(true);
    m_fallbackTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_fallbackTimer, &QTimer::timeout, this, &QtScheduler::recheck);
}

QtScheduler::~QtScheduler()
{
    // Handles may outlive the scheduler. Without its onCancel, a later reset() no longer reaches
    // into the destroyed map; the pending callbacks never run.
    for (auto& [key, entry] : m_entries)
        entry.state->onCancel = nullptr;
    // The notifier must stop watching the descriptor before it is closed.
    m_timerNotifier.reset();
    if (m_timerFd >= 0)
        ::close(m_timerFd);
}

ScheduledTask QtScheduler::after(double seconds, std::function<void()> callback)
{
    // NaN would break the map's ordering. An infinite delay also becomes zero, so it runs soon,
    // not never.
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    auto state = std::make_shared<Detail::ScheduledState>();
    // The sequence number keeps keys unique: two delays with the same deadline both stay and run
    // in the order they were added.
    const auto key = std::make_pair(m_clock.now() + seconds, m_sequence++);
    m_entries.emplace(key, Entry{state, std::move(callback)});
    state->onCancel = [this, key] {
        m_entries.erase(key);
        arm();
    };
    arm();
    return ScheduledTask(state);
}

void QtScheduler::recheck()
{
    // Read once for the whole pass; what falls due while callbacks run is left to arm().
    const double now = m_clock.now();
    // Callbacks scheduled from inside this pass wait for the next one, so a zero delay that
    // schedules itself again cannot starve the event loop.
    const std::uint64_t end = m_sequence;
    // The front is looked up anew each time, since a callback may add or cancel entries.
    while (!m_entries.empty() && m_entries.begin()->first.first <= now) {
        // A front entry numbered end or higher was added during this pass, so the first older one
        // is sought behind it. With end 5, now 10.5 and keys (10.0, 5) and (10.2, 3), the second
        // runs; the next turn finds no older entry and stops, leaving the first for the next pass.
        if (m_entries.begin()->first.second >= end) {
            auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                   [&](const auto& e) { return e.first.second < end; });
            if (it == m_entries.end() || it->first.first > now)
                break;
            auto node = m_entries.extract(it);
            node.mapped().state->fired = true;
            node.mapped().state->onCancel = nullptr;
            node.mapped().callback();
            continue;
        }
        // Taken out of the map before it runs, so the callback can schedule or cancel freely while
        // the node keeps it alive.
        auto node = m_entries.extract(m_entries.begin());
        Entry& entry = node.mapped();
        // Set before the call, so the handle is no longer pending inside the callback and
        // resetting it there cancels nothing.
        entry.state->fired = true;
        entry.state->onCancel = nullptr;
        entry.callback();
    }
    arm();
}

void QtScheduler::onTimerReadable()
{
    // Reading clears the expiry count; a re-arm since the wake-up may already have cleared it.
    std::uint64_t expirations = 0;
    // Left unread, the count would keep the descriptor readable and wake the loop again and again.
    // The result does not matter: the descriptor does not block, and recheck() goes by the clock.
    [[maybe_unused]] const ssize_t read = ::read(m_timerFd, &expirations, sizeof expirations);
    recheck();
}

void QtScheduler::arm()
{
    if (m_timerFd < 0) {
        if (m_entries.empty()) {
            m_fallbackTimer.stop();
            return;
        }
        const double wait = m_entries.begin()->first.first - m_clock.now();
        // Rounded up so the timer does not fire just before the deadline: 10.1 ms becomes 11. The
        // cap keeps the value within int; a longer wait wakes early, finds nothing due and is
        // armed again.
        const int ms = wait <= 0 ? 0 : static_cast<int>(std::min(std::ceil(wait * 1000.0), 2.0e9));
        m_fallbackTimer.start(ms);
        return;
    }
    itimerspec spec{}; // all zero disarms
    if (!m_entries.empty()) {
        // The timer takes an absolute instant, so one already past fires at once. With another
        // clock at 100, a deadline of 103 and boottime at 5000, it is set to 5003.
        const double deadline = m_entries.begin()->first.first;
        // The live clock is boottime itself; any other clock is mapped onto it from now.
        const double boottime = dynamic_cast<const SystemClock*>(&m_clock)
                                    ? deadline
                                    : SystemClock().now() + (deadline - m_clock.now());
        // A zero instant would disarm: one nanosecond is as good as any past instant.
        const double bounded = std::clamp(boottime, 1e-9, 1e12);
        spec.it_value.tv_sec = static_cast<time_t>(bounded);
        // Rounded up so as not to wake early; 12.25 gives 12 s and 250000000 ns. Rounding can
        // reach a full second, which is carried over because timerfd_settime rejects 1000000000
        // ns.
        spec.it_value.tv_nsec = static_cast<long>(std::ceil((bounded - std::floor(bounded)) * 1e9));
        if (spec.it_value.tv_nsec >= 1000000000L) {
            spec.it_value.tv_sec += 1;
            spec.it_value.tv_nsec = 0;
        }
        if (spec.it_value.tv_sec == 0 && spec.it_value.tv_nsec == 0)
            spec.it_value.tv_nsec = 1;
    }
    ::timerfd_settime(m_timerFd, TFD_TIMER_ABSTIME, &spec, nullptr);
}

} // namespace HubCore
