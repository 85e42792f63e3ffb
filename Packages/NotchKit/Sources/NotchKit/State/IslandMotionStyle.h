#pragma once

#include <HubDesign/Tokens/HubAnimation.h>

#include <QString>
#include <QHashFunctions>

#include <array>
#include <optional>

namespace NotchKit {

// How lively the spring is when the island grows.
// Stored by its case name.
enum class IslandMotionStyle { lively, calm };

inline constexpr std::array<IslandMotionStyle, 2> allIslandMotionStyles{
    IslandMotionStyle::lively, IslandMotionStyle::calm};

// The case name, also the value's id.
QString toString(IslandMotionStyle value);
// Exact and case-sensitive: any other text gives none.
std::optional<IslandMotionStyle> islandMotionStyleFromString(const QString& raw);

// The spring the island grows with.
HubDesign::HubAnimation expand(IslandMotionStyle style);

constexpr size_t qHash(IslandMotionStyle value, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(value), seed);
}

} // namespace NotchKit
