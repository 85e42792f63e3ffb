#pragma once

#include <NotchKit/State/NotchActivity.h>

#include <HubCore/Text/EnumText.h>

#include <QString>
#include <QHashFunctions>

#include <array>
#include <optional>

namespace NotchKit {

// Which activities pass the Focus filter.
// Stored by its case name.
enum class FocusPeekLevel { all, important, criticalOnly, none };

inline constexpr std::array<FocusPeekLevel, 4> allFocusPeekLevels{FocusPeekLevel::all, FocusPeekLevel::important,
                                                                  FocusPeekLevel::criticalOnly, FocusPeekLevel::none};

// The stored name, from the table at the end.
using HubCore::toString;

// Whether the activity may show at all under this level. Requested and feedback activities
// always pass; otherwise only the priority counts.
bool allows(FocusPeekLevel level, const NotchActivity& activity);

constexpr size_t qHash(FocusPeekLevel value, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(value), seed);
}

} // namespace NotchKit

template <>
struct HubCore::EnumNames<NotchKit::FocusPeekLevel> {
    static constexpr std::array<EnumName<NotchKit::FocusPeekLevel>, 4> table{{
        {NotchKit::FocusPeekLevel::all, "all"},
        {NotchKit::FocusPeekLevel::important, "important"},
        {NotchKit::FocusPeekLevel::criticalOnly, "criticalOnly"},
        {NotchKit::FocusPeekLevel::none, "none"},
    }};
};
