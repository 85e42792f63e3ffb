#pragma once

#include <functional>
#include <utility>

namespace ModuleServerMonitor {

// The caller's hold on one check in flight. Cancelling, reassigning or destroying it stops the
// check (its socket, request or process) and its callback never runs; once the check has
// answered, cancelling does nothing.
class CheckCall {
public:
    CheckCall() = default;
    explicit CheckCall(std::function<void()> stop) : m_stop(std::move(stop)) {}
    CheckCall(const CheckCall&) = delete;
    CheckCall& operator=(const CheckCall&) = delete;
    CheckCall(CheckCall&& other) noexcept : m_stop(std::exchange(other.m_stop, nullptr)) {}
    CheckCall& operator=(CheckCall&& other) noexcept
    {
        if (this != &other) {
            cancel();
            m_stop = std::exchange(other.m_stop, nullptr);
        }
        return *this;
    }
    ~CheckCall() { cancel(); }

    // More than once is fine.
    void cancel()
    {
        if (auto stop = std::exchange(m_stop, nullptr))
            stop();
    }

private:
    std::function<void()> m_stop;
};

} // namespace ModuleServerMonitor
