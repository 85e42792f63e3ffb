#pragma once

#include <ModuleStatusBoard/Models/StatusUpdate.h>

#include <QString>

#include <optional>

namespace ModuleStatusBoard::StatusSanitizer {

// Limits in user-perceived characters (extended grapheme clusters), after cleaning.
inline constexpr qsizetype sourceLimit = 32;
inline constexpr qsizetype titleLimit = 60;
inline constexpr qsizetype detailLimit = 120;
inline constexpr qsizetype keyLimit = 64;
// Only this many characters of any text are looked at, whatever was sent.
inline constexpr qsizetype inputLimit = 1024;
// A character of this many scalars or more is overgrown (a chain of combining marks).
inline constexpr qsizetype overgrownScalarCount = 17;

// The cleaned status, or none when its source or title cleans to nothing.
std::optional<StatusUpdate> clean(const StatusUpdate& update);

// One display line: invisible and direction controls dropped, every run of blanks and controls
// made one space, overgrown characters tamed, then cut to `limit` with "…". May be empty.
QString cleanText(const QString& text, qsizetype limit);

// None stays none; an empty result becomes none.
std::optional<QString> cleanOptional(const std::optional<QString>& text, qsizetype limit);

} // namespace ModuleStatusBoard::StatusSanitizer
