#pragma once

#include <QHashFunctions>

#include <optional>

class QColor;

namespace ModuleCalendar {

// A calendar's colour as sRGB components in 0...1. Always drawn opaque, so there is no alpha.
struct CalendarColor {
    double red = 0;
    double green = 0;
    double blue = 0;

    // `color` matched to sRGB; nothing for an invalid colour (views then draw the neutral grey).
    static std::optional<CalendarColor> from(const QColor& color);

    friend bool operator==(const CalendarColor&, const CalendarColor&) = default;
};

inline size_t qHash(const CalendarColor& color, size_t seed = 0) noexcept
{
    return qHashMulti(seed, color.red, color.green, color.blue);
}

namespace Detail {

// For the records' optional fields: an absent value hashes apart from a present one.
template <typename T>
size_t hashOptional(const std::optional<T>& value, size_t seed) noexcept
{
    using ::qHash;
    return value ? qHash(*value, seed + 1) : seed;
}

} // namespace Detail

} // namespace ModuleCalendar
