#pragma once

#include <HubCore/Platform/Scheduler.h>

#include <cstdint>
#include <map>

namespace TestSupport {

// Virtual time: a clock that moves only when told to.
class ManualClock final : public HubCore::Clock {
public:
    double now() const override { return m_now; }
    QDateTime wallNow() const override { return m_wallStart.addMSecs(static_cast<qint64>(m_now * 1000.0)); }
    void set(double seconds) { m_now = seconds; }
    void setWallStart(const QDateTime& start) { m_wallStart = start; }

private:
    double m_now = 1000.0;
    QDateTime m_wallStart = QDateTime(QDate(2026, 3, 2), QTime(9, 0));
};

// Runs due callbacks only inside advance(), in deadline order (ties in scheduling order),
// including callbacks that earlier callbacks scheduled within the advanced span.
class ManualScheduler final : public HubCore::Scheduler {
public:
    ManualScheduler() = default;
    ~ManualScheduler() override;
    const HubCore::Clock& clock() const override { return m_clock; }
    ManualClock& manualClock() { return m_clock; }
    double now() const { return m_clock.now(); }

    [[nodiscard]] HubCore::ScheduledTask after(double seconds, std::function<void()> callback) override;

    void advance(double seconds);
    // Runs what is due now (zero-delay callbacks) without moving the clock.
    void runDue() { advance(0); }
    std::size_t pendingCount() const { return m_entries.size(); }
    // Seconds until the next pending callback, or -1 when none is pending.
    double nextDelay() const;

private:
    struct Entry {
        std::shared_ptr<HubCore::Detail::ScheduledState> state;
        std::function<void()> callback;
    };
    ManualClock m_clock;
    std::uint64_t m_sequence = 0;
    std::multimap<std::pair<double, std::uint64_t>, Entry> m_entries;
};

} // namespace TestSupport
