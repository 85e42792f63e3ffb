#pragma once

#include <QString>

namespace ModuleCalendar {

// An item file of the calendar folder that could not be read, and why. Every file left out is
// one of these, so the user hears of it instead of an event going missing.
struct SkippedItem {
    enum class Reason {
        tooLarge,           // over the size an item may have, even without its attachments
        notText,            // not UTF-8 text
        incomplete,         // a component without its end
        noCalendarData,     // nothing iCalendar in it
        unreadable,         // could not be opened or read
        tooManyOccurrences, // repeats more often than a read may expand, or past a read's total
    };

    QString path; // below the calendar folder
    Reason reason = Reason::unreadable;

    friend bool operator==(const SkippedItem&, const SkippedItem&) = default;
};

} // namespace ModuleCalendar
