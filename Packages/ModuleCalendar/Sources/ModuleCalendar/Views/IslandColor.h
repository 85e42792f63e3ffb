#pragma once

#include <ModuleCalendar/Models/CalendarColor.h>

#include <QColor>

#include <optional>

namespace ModuleCalendar {

// How a calendar colour is drawn in the island: opaque sRGB, or a neutral grey without one
// (a lighter grey when increased contrast is asked for).
QColor islandColor(const std::optional<CalendarColor>& color, bool increasedContrast);

} // namespace ModuleCalendar
