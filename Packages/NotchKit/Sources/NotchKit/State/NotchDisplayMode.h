#pragma once

#include <QString>
#include <QHashFunctions>

#include <array>
#include <optional>

namespace NotchKit {

// Which screens get an island: those with a camera housing (the main screen when none has
// one), the main screen, or every screen.
// Stored by its case name.
enum class NotchDisplayMode { notchOnly, mainScreen, allScreens };

inline constexpr std::array<NotchDisplayMode, 3> allNotchDisplayModes{
    NotchDisplayMode::notchOnly, NotchDisplayMode::mainScreen, NotchDisplayMode::allScreens};

// The case name, also the value's id.
QString toString(NotchDisplayMode value);
// Exact and case-sensitive: any other text gives none.
std::optional<NotchDisplayMode> notchDisplayModeFromString(const QString& raw);

constexpr size_t qHash(NotchDisplayMode value, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(value), seed);
}

} // namespace NotchKit
