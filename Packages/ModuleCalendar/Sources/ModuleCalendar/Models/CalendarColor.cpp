#include <ModuleCalendar/Models/CalendarColor.h>

#include <QColor>

namespace ModuleCalendar {

std::optional<CalendarColor> CalendarColor::from(const QColor& color)
{
    if (!color.isValid())
        return std::nullopt;
    // HSV, HSL, CMYK and extended-range colours are matched into sRGB's gamut; alpha is dropped.
    const QColor srgb = color.toRgb();
    if (!srgb.isValid())
        return std::nullopt;
    return CalendarColor{srgb.redF(), srgb.greenF(), srgb.blueF()};
}

} // namespace ModuleCalendar
