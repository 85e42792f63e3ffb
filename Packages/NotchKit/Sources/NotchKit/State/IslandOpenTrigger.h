#pragma once

#include <HubCore/Text/EnumText.h>

#include <QString>
#include <QHashFunctions>

#include <array>
#include <optional>

namespace NotchKit {

// What opens the island: resting the pointer on it for the hover delay, or only a click.
// Stored by its case name.
enum class IslandOpenTrigger { hover, click };

inline constexpr std::array<IslandOpenTrigger, 2> allIslandOpenTriggers{IslandOpenTrigger::hover,
                                                                        IslandOpenTrigger::click};

// The stored name, from the table at the end.
using HubCore::toString;

constexpr size_t qHash(IslandOpenTrigger value, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(value), seed);
}

} // namespace NotchKit

template <>
struct HubCore::EnumNames<NotchKit::IslandOpenTrigger> {
    static constexpr std::array<EnumName<NotchKit::IslandOpenTrigger>, 2> table{{
        {NotchKit::IslandOpenTrigger::hover, "hover"},
        {NotchKit::IslandOpenTrigger::click, "click"},
    }};
};
