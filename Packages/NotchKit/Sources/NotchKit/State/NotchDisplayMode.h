#pragma once

#include <HubCore/Text/EnumText.h>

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

// The stored name, from the table at the end.
using HubCore::toString;

constexpr size_t qHash(NotchDisplayMode value, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(value), seed);
}

} // namespace NotchKit

template <>
struct HubCore::EnumNames<NotchKit::NotchDisplayMode> {
    static constexpr std::array<EnumName<NotchKit::NotchDisplayMode>, 3> table{{
        {NotchKit::NotchDisplayMode::notchOnly, "notchOnly"},
        {NotchKit::NotchDisplayMode::mainScreen, "mainScreen"},
        {NotchKit::NotchDisplayMode::allScreens, "allScreens"},
    }};
};
