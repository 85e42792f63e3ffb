#pragma once

#include <HubDesign/Tokens/HubAnimation.h>

#include <HubCore/Text/EnumText.h>

#include <QString>
#include <QHashFunctions>

#include <array>
#include <optional>

namespace NotchKit {

// How lively the spring is when the island grows.
// Stored by its case name.
enum class IslandMotionStyle { lively, calm };

inline constexpr std::array<IslandMotionStyle, 2> allIslandMotionStyles{IslandMotionStyle::lively,
                                                                        IslandMotionStyle::calm};

// The stored name, from the table at the end.
using HubCore::toString;

// The spring the island grows with.
HubDesign::HubAnimation expand(IslandMotionStyle style);

constexpr size_t qHash(IslandMotionStyle value, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(value), seed);
}

} // namespace NotchKit

template <>
struct HubCore::EnumNames<NotchKit::IslandMotionStyle> {
    static constexpr std::array<EnumName<NotchKit::IslandMotionStyle>, 2> table{{
        {NotchKit::IslandMotionStyle::lively, "lively"},
        {NotchKit::IslandMotionStyle::calm, "calm"},
    }};
};
