#pragma once

#include <ModuleCalendar/Models/CalendarColor.h>

#include <QString>

#include <optional>

namespace ModuleCalendar {

// One open reminder with a due date (seconds since 1970-01-01 00:00 UTC).
struct ReminderItem {
    QString id;
    QString title;
    double due = 0;
    bool hasDueTime = false; // due at a time, not only on a day
    std::optional<CalendarColor> listColor;

    friend bool operator==(const ReminderItem&, const ReminderItem&) = default;
};

inline size_t qHash(const ReminderItem& item, size_t seed = 0) noexcept
{
    return qHashMulti(seed, item.id, item.title, item.due, item.hasDueTime, Detail::hashOptional(item.listColor, seed));
}

} // namespace ModuleCalendar
