#pragma once

#include <HubCore/Text/EnumText.h>

#include <QString>
#include <QHashFunctions>

#include <array>
#include <optional>

namespace NotchKit {

// How long the pointer rests on the island before a hover opens it.
// Stored by its case name.
enum class IslandHoverDelay { quick, relaxed, slow };

inline constexpr std::array<IslandHoverDelay, 3> allIslandHoverDelays{
    IslandHoverDelay::quick, IslandHoverDelay::relaxed, IslandHoverDelay::slow};

// The stored name, from the table at the end.
using HubCore::toString;

// Seconds of rest before a hover opens the island.
double duration(IslandHoverDelay delay);

constexpr size_t qHash(IslandHoverDelay value, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(value), seed);
}

} // namespace NotchKit

template <>
struct HubCore::EnumNames<NotchKit::IslandHoverDelay> {
    static constexpr std::array<EnumName<NotchKit::IslandHoverDelay>, 3> table{{
        {NotchKit::IslandHoverDelay::quick, "quick"},
        {NotchKit::IslandHoverDelay::relaxed, "relaxed"},
        {NotchKit::IslandHoverDelay::slow, "slow"},
    }};
};
