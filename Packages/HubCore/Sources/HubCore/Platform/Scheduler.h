#pragma once

#include <QDateTime>

#include <functional>
#include <memory>

namespace HubCore {

// Continuous time (keeps counting while the machine sleeps) and the wall date.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds on the continuous clock; only differences mean anything.
    virtual double now() const = 0;
    virtual QDateTime wallNow() const = 0;
};

namespace Detail {
struct ScheduledState {
    bool cancelled = false;
    bool fired = false;
    std::function<void()> onCancel;
};
} // namespace Detail

// The one pending delay a caller holds. Resetting or destroying it cancels the delay, so
// "starting a new delay cancels the old" is just assigning a new handle to the same member.
class ScheduledTask {
public:
    ScheduledTask() = default;
    explicit ScheduledTask(std::shared_ptr<Detail::ScheduledState> state) : m_state(std::move(state)) {}
    ScheduledTask(const ScheduledTask&) = delete;
    ScheduledTask& operator=(const ScheduledTask&) = delete;
    ScheduledTask(ScheduledTask&& other) noexcept = default;
    ScheduledTask& operator=(ScheduledTask&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_state = std::move(other.m_state);
        }
        return *this;
    }
    ~ScheduledTask() { reset(); }

    void reset();
    // True while the callback is still to run.
    bool isPending() const { return m_state && !m_state->cancelled && !m_state->fired; }

private:
    std::shared_ptr<Detail::ScheduledState> m_state;
};

// Runs callbacks on the main thread after a delay measured on the continuous clock.
class Scheduler {
public:
    virtual ~Scheduler() = default;
    virtual const Clock& clock() const = 0;
    // A delay of zero or less runs on a later turn, never inside this call.
    [[nodiscard]] virtual ScheduledTask after(double seconds, std::function<void()> callback) = 0;
};

} // namespace HubCore
