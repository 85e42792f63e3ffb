#pragma once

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

// User-defaults key of the string holding the choice's raw name.
inline constexpr QLatin1StringView hubAccentStorageKey{"appearance.accent"};
inline constexpr HubAccent hubAccentDefaultValue = HubAccent::blue;

// Raw names "blue", "indigo", "green", "orange"; the raw name is also the accent's id.
QString toString(HubAccent accent);
// Exact and case-sensitive; any other text gives none (the caller falls back to the default).
std::optional<HubAccent> hubAccentFromString(const QString& raw);

QColor color(HubAccent accent);

constexpr size_t qHash(HubAccent accent, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(accent), seed);
}

} // namespace HubDesign
