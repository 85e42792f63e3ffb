/*
 * Chooses the colour in which a calendar is drawn in the island, falling back to a grey token when
 * the calendar has none.
 */
#include <ModuleCalendar/Views/IslandColor.h>

#include <HubDesign/Tokens/HubColor.h>

namespace ModuleCalendar {

QColor islandColor(const std::optional<CalendarColor>& color, bool increasedContrast)
{
    if (color)
        return QColor::fromRgbF(static_cast<float>(color->red), static_cast<float>(color->green),
                                static_cast<float>(color->blue), 1.0f);
    // The island's tertiary grey: 142, 142, 147, or 174, 174, 178 with increased contrast.
    QColor grey = HubDesign::HubColor::Notch::textTertiary(increasedContrast);
    // Forces full opacity, so the fallback is as opaque as a calendar's own colour.
    grey.setAlpha(255);
    return grey;
}

} // namespace ModuleCalendar
