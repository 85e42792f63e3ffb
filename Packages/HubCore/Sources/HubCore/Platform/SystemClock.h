#pragma once

#include <HubCore/Platform/Scheduler.h>

#include <QObject>
#include <QTimer>

#include <map>
#include <vector>

namespace HubCore {

// CLOCK_BOOTTIME and the local wall clock.
class SystemClock final : public Clock {
public:
    double now() const override;
    QDateTime wallNow() const override;
    static const SystemClock& shared();
};

// Deadlines are kept on the continuous clock; one QTimer only wakes the loop for the earliest.
// After a suspend the timer may be late, so `recheck()` (called on resume) runs whatever is due.
class QtScheduler final : public QObject, public Scheduler {
    Q_OBJECT
public:
    explicit QtScheduler(const Clock& clock = SystemClock::shared(), QObject* parent = nullptr);
    ~QtScheduler() override;

    const Clock& clock() const override { return m_clock; }
    [[nodiscard]] ScheduledTask after(double seconds, std::function<void()> callback) override;

    // The scheduler of the main thread.
    static QtScheduler& shared();

    std::size_t pendingCount() const { return m_entries.size(); }

public Q_SLOTS:
    void recheck();

private:
    struct Entry {
        std::shared_ptr<Detail::ScheduledState> state;
        std::function<void()> callback;
    };
    void arm();

    const Clock& m_clock;
    QTimer m_timer;
    std::uint64_t m_sequence = 0;
    // Ordered by deadline, then by the order of scheduling.
    std::multimap<std::pair<double, std::uint64_t>, Entry> m_entries;
};

} // namespace HubCore
