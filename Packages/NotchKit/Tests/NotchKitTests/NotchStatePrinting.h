#pragma once

#include <NotchKit/State/NotchStateMachine.h>

#include <ostream>

// Readable failure messages for the island's state values.
namespace NotchKit {

inline void PrintTo(const NotchState& state, std::ostream* out)
{
    switch (state.kind()) {
    case NotchState::Kind::idle: *out << "idle"; return;
    case NotchState::Kind::compact: *out << "compact"; return;
    case NotchState::Kind::peek: *out << "peek(" << state.activityID().toString().toStdString() << ")"; return;
    case NotchState::Kind::expanded: *out << "expanded(\"" << state.tab().toStdString() << "\")"; return;
    }
}

inline void PrintTo(const NotchStateMachine::Effect& effect, std::ostream* out)
{
    using Kind = NotchStateMachine::Effect::Kind;
    switch (effect.kind()) {
    case Kind::performActivityAction: *out << "performActivityAction(" << effect.activityID().toString().toStdString() << ")"; return;
    case Kind::startHoverOpenTimer: *out << "startHoverOpenTimer"; return;
    case Kind::cancelHoverOpenTimer: *out << "cancelHoverOpenTimer"; return;
    case Kind::startHoverCloseTimer: *out << "startHoverCloseTimer"; return;
    case Kind::cancelHoverCloseTimer: *out << "cancelHoverCloseTimer"; return;
    case Kind::pauseActivityTimer: *out << "pauseActivityTimer"; return;
    case Kind::resumeActivityTimer: *out << "resumeActivityTimer"; return;
    }
}

} // namespace NotchKit
