#pragma once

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

// The case name, also the value's id.
QString toString(IslandHoverDelay value);
// Exact and case-sensitive: any other text gives none.
std::optional<IslandHoverDelay> islandHoverDelayFromString(const QString& raw);

// Seconds of rest before a hover opens the island.
double duration(IslandHoverDelay delay);

constexpr size_t qHash(IslandHoverDelay value, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(value), seed);
}

} // namespace NotchKit
