/*
 * Builds status updates for the tests from positional arguments; a call with only a source and a
 * title gives a done update without detail or key.
 */
#pragma once

#include <ModuleStatusBoard/Models/StatusUpdate.h>

#include <QString>

#include <optional>

namespace StatusFixtures {

using State = ModuleStatusBoard::StatusUpdate::State;

inline ModuleStatusBoard::StatusUpdate status(QString source, QString title, State state = State::done,
                                              std::optional<QString> detail = {}, std::optional<QString> key = {})
{
    return {std::move(source), std::move(title), std::move(detail), state, std::move(key)};
}

} // namespace StatusFixtures
