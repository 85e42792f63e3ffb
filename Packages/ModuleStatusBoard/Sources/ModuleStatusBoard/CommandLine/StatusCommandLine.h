#pragma once

#include <ModuleStatusBoard/CommandLine/StatusCommandLineError.h>
#include <ModuleStatusBoard/Models/StatusCommand.h>

#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <expected>
#include <optional>

namespace ModuleStatusBoard::StatusCommandLine {

// The value flags, in the order they are listed.
enum class Flag { source, state, title, detail, key };

inline constexpr std::array<Flag, 5> allFlags{Flag::source, Flag::state, Flag::title, Flag::detail,
                                              Flag::key};

// The flag as typed: "--source", "--state", …
QString toString(Flag flag);
std::optional<Flag> flagFromString(QStringView raw);

inline constexpr QLatin1StringView clearSwitch{"--clear"};
// "--help" and "-h".
const QSet<QString>& helpFlags();

// Reads the arguments that follow `status`. Values are kept as typed; only blankness is judged
// with the sanitizer, the full cleaning happens in the application.
std::expected<StatusCommand, StatusCommandLineError> parse(const QStringList& arguments);

// Nine lines, no line break at the end.
const QString& usage();

} // namespace ModuleStatusBoard::StatusCommandLine
