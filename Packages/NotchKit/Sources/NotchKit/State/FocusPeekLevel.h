#pragma once

#include <NotchKit/State/NotchActivity.h>

#include <QString>
#include <QHashFunctions>

#include <array>
#include <optional>

namespace NotchKit {

// Which activities pass the Focus filter.
// Stored by its case name.
enum class FocusPeekLevel { all, important, criticalOnly, none };

inline constexpr std::array<FocusPeekLevel, 4> allFocusPeekLevels{
    FocusPeekLevel::all, FocusPeekLevel::important, FocusPeekLevel::criticalOnly, FocusPeekLevel::none};

// The case name, also the value's id.
QString toString(FocusPeekLevel value);
// Exact and case-sensitive: any other text gives none.
std::optional<FocusPeekLevel> focusPeekLevelFromString(const QString& raw);

// Whether the activity may show at all under this level. Requested and feedback activities
// always pass; otherwise only the priority counts.
bool allows(FocusPeekLevel level, const NotchActivity& activity);

constexpr size_t qHash(FocusPeekLevel value, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(value), seed);
}

} // namespace NotchKit
