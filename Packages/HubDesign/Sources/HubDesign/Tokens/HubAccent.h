#pragma once

#include <HubCore/Text/EnumText.h>

#include <QColor>
#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

namespace HubDesign {

// The accent the user picks; declared in the order the picker lists them.
enum class HubAccent { blue, indigo, green, orange };

inline constexpr std::array<HubAccent, 4> allHubAccents{HubAccent::blue, HubAccent::indigo, HubAccent::green,
                                                        HubAccent::orange};

// The stored name, from the table at the end.
using HubCore::toString;

// User-defaults key of the string holding the choice's raw name.
inline constexpr QLatin1StringView hubAccentStorageKey{"appearance.accent"};
inline constexpr HubAccent hubAccentDefaultValue = HubAccent::blue;

QColor color(HubAccent accent);

constexpr size_t qHash(HubAccent accent, size_t seed = 0) noexcept { return ::qHash(static_cast<int>(accent), seed); }

} // namespace HubDesign

template <>
struct HubCore::EnumNames<HubDesign::HubAccent> {
    static constexpr std::array<EnumName<HubDesign::HubAccent>, 4> table{{
        {HubDesign::HubAccent::blue, "blue"},
        {HubDesign::HubAccent::indigo, "indigo"},
        {HubDesign::HubAccent::green, "green"},
        {HubDesign::HubAccent::orange, "orange"},
    }};
};
