#pragma once

#include <ModuleServerMonitor/Models/ServerFailure.h>

#include <optional>

namespace ModuleServerMonitor {

// Whether a server answers: unknown until a run finishes, then reachable or unreachable for
// the failure carried.
class Reachability {
public:
    enum class State { unknown, reachable, unreachable };

    Reachability() = default;
    static Reachability reachable() { return Reachability(State::reachable, std::nullopt); }
    static Reachability unreachable(ServerFailure failure)
    {
        return Reachability(State::unreachable, std::move(failure));
    }

    State state() const { return m_state; }
    // Present exactly when unreachable.
    const std::optional<ServerFailure>& failure() const { return m_failure; }

    bool operator==(const Reachability&) const = default;

private:
    Reachability(State state, std::optional<ServerFailure> failure) : m_state(state), m_failure(std::move(failure)) {}

    State m_state = State::unknown;
    std::optional<ServerFailure> m_failure;
};

} // namespace ModuleServerMonitor
