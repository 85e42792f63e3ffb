/*
 * Runs callbacks in virtual time: after() files each under its deadline and a rising sequence
 * number, and advance() steps the clock from deadline to deadline, running them in that order.
 */
#include <TestSupport/ManualScheduler.h>

#include <cmath>

namespace TestSupport {

ManualScheduler::~ManualScheduler()
{
    // A task may outlive the scheduler, and onCancel captures `this`, so it is cleared here.
    for (auto& [key, entry] : m_entries)
        entry.state->onCancel = nullptr;
}

HubCore::ScheduledTask ManualScheduler::after(double seconds, std::function<void()> callback)
{
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    auto state = std::make_shared<HubCore::Detail::ScheduledState>();
    const auto key = std::make_pair(m_clock.now() + seconds, m_sequence++);
    m_entries.emplace(key, Entry{state, std::move(callback)});
    state->onCancel = [this, key] { m_entries.erase(key); };
    return HubCore::ScheduledTask(state);
}

void ManualScheduler::advance(double seconds)
{
    const double target = m_clock.now() + std::max(0.0, seconds);
    while (!m_entries.empty() && m_entries.begin()->first.first <= target) {
        // The entry leaves the map before its callback runs, so the callback can schedule or
        // cancel others without disturbing this loop.
        auto node = m_entries.extract(m_entries.begin());
        m_clock.set(std::max(m_clock.now(), node.key().first));
        node.mapped().state->fired = true;
        node.mapped().state->onCancel = nullptr;
        node.mapped().callback();
    }
    m_clock.set(target);
}

double ManualScheduler::nextDelay() const
{
    if (m_entries.empty())
        return -1;
    return std::max(0.0, m_entries.begin()->first.first - m_clock.now());
}

} // namespace TestSupport
