#pragma once

#include <HubCore/Platform/Scheduler.h>

#include <QObject>
#include <QTimer>

#include <map>
#include <memory>
#include <vector>

class QSocketNotifier;

namespace HubCore {

// CLOCK_BOOTTIME and the local wall clock.
class SystemClock final : public Clock {
public:
    double now() const override;
    QDateTime wallNow() const override;
};

// Deadlines are kept on the continuous clock. One timerfd on CLOCK_BOOTTIME, armed with the
// earliest deadline as an absolute instant, wakes the loop: its clock counts on through a suspend,
// so a deadline that fell due while the machine slept fires on resume, not late by the time it had
// left. `recheck()` runs whatever is due; it is also called on resume as a second guard.
class QtScheduler final : public QObject, public Scheduler {
    Q_OBJECT
public:
    // `clock` must outlive the scheduler.
    explicit QtScheduler(const Clock& clock, QObject* parent = nullptr);
    ~QtScheduler() override;

    const Clock& clock() const override { return m_clock; }
    [[nodiscard]] ScheduledTask after(double seconds, std::function<void()> callback) override;

    std::size_t pendingCount() const { return m_entries.size(); }

public Q_SLOTS:
    void recheck();

private:
    struct Entry {
        std::shared_ptr<Detail::ScheduledState> state;
        std::function<void()> callback;
    };
    void arm();
    void onTimerReadable();

    const Clock& m_clock;
    // The boottime timer, or -1 when the kernel refused one; then the QTimer stands in.
    int m_timerFd = -1;
    std::unique_ptr<QSocketNotifier> m_timerNotifier;
    QTimer m_fallbackTimer;
    std::uint64_t m_sequence = 0;
    // Ordered by deadline, then by the order of scheduling.
    std::multimap<std::pair<double, std::uint64_t>, Entry> m_entries;
};

} // namespace HubCore
