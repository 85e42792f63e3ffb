#include <HubCore/Platform/SystemClock.h>

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <ctime>

namespace HubCore {

double SystemClock::now() const
{
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

QDateTime SystemClock::wallNow() const { return QDateTime::currentDateTime(); }

const SystemClock& SystemClock::shared()
{
    static const SystemClock clock;
    return clock;
}

QtScheduler::QtScheduler(const Clock& clock, QObject* parent) : QObject(parent), m_clock(clock)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &QtScheduler::recheck);
}

QtScheduler::~QtScheduler()
{
    for (auto& [key, entry] : m_entries)
        entry.state->onCancel = nullptr;
}

QtScheduler& QtScheduler::shared()
{
    static QtScheduler* scheduler = new QtScheduler(SystemClock::shared(), QCoreApplication::instance());
    return *scheduler;
}

ScheduledTask QtScheduler::after(double seconds, std::function<void()> callback)
{
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    auto state = std::make_shared<Detail::ScheduledState>();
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
    const double now = m_clock.now();
    // Callbacks scheduled from inside this pass wait for the next one, so a zero delay that
    // schedules itself again cannot starve the event loop.
    const std::uint64_t end = m_sequence;
    while (!m_entries.empty() && m_entries.begin()->first.first <= now) {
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
        auto node = m_entries.extract(m_entries.begin());
        Entry& entry = node.mapped();
        entry.state->fired = true;
        entry.state->onCancel = nullptr;
        entry.callback();
    }
    arm();
}

void QtScheduler::arm()
{
    if (m_entries.empty()) {
        m_timer.stop();
        return;
    }
    const double wait = m_entries.begin()->first.first - m_clock.now();
    const int ms = wait <= 0 ? 0 : static_cast<int>(std::min(std::ceil(wait * 1000.0), 2.0e9));
    m_timer.start(ms);
}

} // namespace HubCore
