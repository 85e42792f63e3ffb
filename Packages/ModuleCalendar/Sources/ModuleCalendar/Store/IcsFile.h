#pragma once

#include <ModuleCalendar/Links/MeetingLink.h>
#include <ModuleCalendar/Models/CalendarColor.h>
#include <ModuleCalendar/Schedule/CalendarSchedule.h>

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QUrl>

#include <expected>
#include <memory>
#include <optional>

struct _icaltimezone;

namespace ModuleCalendar {

// How the wall-clock fields of a recurring event map to instants: a zone Qt knows, or one
// defined by the file itself (kept alive with the file's parsed tree).
struct IcsZone {
    QTimeZone zone;
    std::shared_ptr<void> fileTree;
    _icaltimezone* fileZone = nullptr;
};

// One VEVENT of a file, its times resolved to seconds since 1970-01-01 00:00 UTC.
struct IcsEvent {
    QString uid;
    std::optional<double> recurrenceID; // set on an instance that overrides one occurrence
    QString title;
    double start = 0;
    double end = 0;
    bool isAllDay = false;
    bool isCanceled = false;
    std::optional<QString> location;
    std::optional<QString> notes;
    std::optional<QUrl> url;
    QStringList declinedBy; // attendee addresses, lower case, without "mailto:"
    // Searched once when the file is read, so no occurrence searches a long description again.
    std::optional<MeetingLink> meetingLink;

    // Recurrence, on the event that holds the rules.
    QStringList rules;
    QByteArray startFields;    // DTSTART's wall-clock fields ("20260302T090000" or "20260302")
    IcsZone zone;              // the zone of those fields (UTC, the event's TZID, or local)
    QSet<qint64> excluded;     // EXDATE instants
    QList<double> extraStarts; // RDATE instants
};

// One VTODO with a due date that is still open.
struct IcsReminder {
    QString uid;
    QString title;
    double due = 0;
    bool hasDueTime = false;
};

// What one .ics file holds, as far as the calendar reads it.
struct IcsFile {
    QString calendarName;               // X-WR-CALNAME
    std::optional<CalendarColor> color; // COLOR, else X-APPLE-CALENDAR-COLOR
    QList<IcsEvent> events;
    QList<IcsReminder> reminders;
};

namespace IcsFileParser {

enum class Error {
    notText,    // not valid UTF-8
    unbalanced, // a BEGIN without its END, or the reverse
    unreadable, // the parser made nothing of it
};

// Parses one item file. `fallbackUID` names events without a UID (the file's name); all-day
// dates and floating times are placed in `localZone`. An event with an unknown TZID is left
// out; the others are read.
std::expected<IcsFile, Error> parse(const QByteArray& bytes, const QString& fallbackUID, const QTimeZone& localZone);

// A calendar colour written as "#RRGGBB", "#RRGGBBAA" (alpha last, ignored) or a CSS name.
std::optional<CalendarColor> parseColor(const QString& text);

struct Occurrence {
    double start = 0;
    double end = 0;
    friend bool operator==(const Occurrence&, const Occurrence&) = default;
};
// What expanding may still spend: occurrences kept and instances generated. Expanding stops
// as soon as either would run out and marks the budget spent; what it found is then
// incomplete, and the caller leaves the file out rather than show part of it.
struct ExpansionBudget {
    qsizetype occurrences = 0;
    qsizetype instances = 0;
    bool isSpent = false;
};

// The occurrences of `event` that overlap `range` (one without duration counts when its start
// lies inside), in order: the event itself, or its expansion when it recurs, less its EXDATEs
// and the starts in `overridden` (instances another event of the file replaces). Expansion
// starts near the range, however long the rules ran before it.
QList<Occurrence> occurrences(const IcsEvent& event, const CalendarSchedule::DateRange& range,
                              const QSet<qint64>& overridden, ExpansionBudget& budget);

} // namespace IcsFileParser

} // namespace ModuleCalendar
