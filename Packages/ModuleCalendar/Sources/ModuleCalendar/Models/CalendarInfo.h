#pragma once

#include <ModuleCalendar/Models/CalendarColor.h>

#include <QString>

#include <optional>

namespace ModuleCalendar {

// One calendar of the user's account list.
struct CalendarInfo {
    QString id;
    QString title;
    QString sourceTitle; // the account holding it; empty when none
    std::optional<CalendarColor> color;

    friend bool operator==(const CalendarInfo&, const CalendarInfo&) = default;
};

inline size_t qHash(const CalendarInfo& info, size_t seed = 0) noexcept
{
    return qHashMulti(seed, info.id, info.title, info.sourceTitle, Detail::hashOptional(info.color, seed));
}

} // namespace ModuleCalendar
