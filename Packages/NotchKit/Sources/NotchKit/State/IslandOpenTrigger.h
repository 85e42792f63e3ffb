#pragma once

#include <QString>
#include <QHashFunctions>

#include <array>
#include <optional>

namespace NotchKit {

// What opens the island: resting the pointer on it for the hover delay, or only a click.
// Stored by its case name.
enum class IslandOpenTrigger { hover, click };

inline constexpr std::array<IslandOpenTrigger, 2> allIslandOpenTriggers{
    IslandOpenTrigger::hover, IslandOpenTrigger::click};

// The case name, also the value's id.
QString toString(IslandOpenTrigger value);
// Exact and case-sensitive: any other text gives none.
std::optional<IslandOpenTrigger> islandOpenTriggerFromString(const QString& raw);

constexpr size_t qHash(IslandOpenTrigger value, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(value), seed);
}

} // namespace NotchKit
