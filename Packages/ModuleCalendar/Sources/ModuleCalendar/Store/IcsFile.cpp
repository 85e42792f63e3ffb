/*
 * Turns the bytes of one iCalendar file into events and reminders, and later works out when an
 * event takes place within a range. parse checks the bytes, lets libical build a tree, and passes
 * each component with a ZoneFinder to readEvent or readReminder, which settle times as seconds
 * since 1970. occurrences runs separately on a kept event: it reads back the rule texts and start
 * fields that readEvent stored and steps through them in wall-clock time. An event whose zone is
 * defined in the file keeps the libical tree alive.
 */
#include <ModuleCalendar/Store/IcsFile.h>

#include <ModuleCalendar/Links/MeetingLinkParser.h>
#include <ModuleCalendar/Store/IcalLibrary.h>

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ModuleCalendar::IcsFileParser {

namespace {

using Tree = std::shared_ptr<icalcomponent>;

QString text(const char* value) { return value ? QString::fromUtf8(value) : QString(); }

std::optional<QString> optionalText(const char* value)
{
    if (!value)
        return std::nullopt;
    return QString::fromUtf8(value);
}

// Every BEGIN closed by its own END, in order; the parser alone would quietly keep half an item.
bool isBalanced(const QByteArray& bytes)
{
    // A stack of the open names in upper case. With BEGIN:VCALENDAR and BEGIN:VEVENT read,
    // END:VCALENDAR finds VEVENT on top and fails; a name left over at the end fails as well.
    QList<QByteArray> open;
    qsizetype from = 0;
    while (from < bytes.size()) {
        qsizetype to = bytes.indexOf('\n', from);
        if (to < 0)
            to = bytes.size();
        QByteArray line = bytes.mid(from, to - from).trimmed();
        from = to + 1;
        const QByteArray upper = line.toUpper();
        if (upper.startsWith("BEGIN:")) {
            open.append(upper.mid(6).trimmed());
        } else if (upper.startsWith("END:")) {
            if (open.isEmpty() || open.takeLast() != upper.mid(4).trimmed())
                return false;
        }
    }
    return open.isEmpty();
}

QDate dateOf(const icaltimetype& time) { return QDate(time.year, time.month, time.day); }

// Turns wall-clock fields into seconds since 1970. A zone defined in the file is converted by
// libical, the others by Qt; fields that form no real date or time give nothing.
std::optional<double> instantIn(const icaltimetype& fields, const IcsZone& zone)
{
    const QDate date = dateOf(fields);
    if (!date.isValid())
        return std::nullopt;
    if (zone.fileZone) {
        icaltimetype local = fields;
        local.zone = nullptr;
        local.is_date = 0;
        return static_cast<double>(libical().icaltime_as_timet_with_zone(local, zone.fileZone));
    }
    if (fields.is_date)
        return static_cast<double>(date.startOfDay(zone.zone).toSecsSinceEpoch());
    // A leap second, written as 60, is taken as 59 because QTime would reject it.
    const QTime time(fields.hour, fields.minute, std::min(fields.second, 59));
    if (!time.isValid())
        return std::nullopt;
    return static_cast<double>(QDateTime(date, time, zone.zone).toSecsSinceEpoch());
}

icaltimetype fieldsAt(double instant, const IcsZone& zone, bool isDate)
{
    const auto seconds = static_cast<time_t>(std::floor(instant));
    icaltimetype fields;
    if (zone.fileZone) {
        fields = libical().icaltime_from_timet_with_zone(seconds, isDate, zone.fileZone);
    } else {
        const QDateTime at = QDateTime::fromSecsSinceEpoch(seconds, zone.zone);
        fields = libical().icaltime_null_time();
        fields.year = at.date().year();
        fields.month = at.date().month();
        fields.day = at.date().day();
        if (isDate) {
            fields.is_date = 1;
        } else {
            fields.hour = at.time().hour();
            fields.minute = at.time().minute();
            fields.second = at.time().second();
        }
    }
    fields.zone = nullptr;
    return fields;
}

// Resolves zones for one calendar component and remembers each name, failures included, so a
// repeated TZID is looked up once. It holds the tree because the zones it hands out may point into
// it.
class ZoneFinder {
public:
    ZoneFinder(Tree tree, icalcomponent* calendar, const QTimeZone& local)
        : m_tree(std::move(tree))
        , m_calendar(calendar)
        , m_local(local)
    {
    }

    // The zone a time property's fields are written in; nothing for a TZID no one knows.
    std::optional<IcsZone> zoneOf(icalproperty* property, const icaltimetype& value)
    {
        // Dates come first: they belong to the user's local day, whatever TZID the property
        // carries.
        if (value.is_date)
            return IcsZone{m_local, {}, nullptr};
        if (libical().icaltime_is_utc(value))
            return IcsZone{QTimeZone::utc(), {}, nullptr};
        icalparameter* tzid = libical().icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
        if (!tzid)
            return IcsZone{m_local, {}, nullptr}; // floating
        return named(text(libical().icalparameter_get_tzid(tzid)));
    }

private:
    // Tries the name as an IANA id, then as a Windows name ("W. Europe Standard Time" gives
    // Europe/Berlin), and only then the file's own definition. So a VTIMEZONE is ignored when Qt
    // knows its name.
    std::optional<IcsZone> named(const QString& id)
    {
        if (const auto known = m_known.constFind(id); known != m_known.cend())
            return *known;
        std::optional<IcsZone> found;
        const QByteArray iana = id.toUtf8();
        if (QTimeZone::isTimeZoneIdAvailable(iana)) {
            found = IcsZone{QTimeZone(iana), {}, nullptr};
        } else if (const QByteArray mapped = QTimeZone::windowsIdToDefaultIanaId(iana); !mapped.isEmpty()) {
            found = IcsZone{QTimeZone(mapped), {}, nullptr};
        } else if (icaltimezone* own = m_calendar ? libical().icalcomponent_get_timezone(m_calendar, iana.constData())
                                                  : nullptr) {
            // fileZone takes precedence in instantIn and fieldsAt, so UTC only fills the field.
            // The tree goes along to keep own valid after parse has returned.
            found = IcsZone{QTimeZone::utc(), m_tree, own};
        }
        m_known.insert(id, found);
        return found;
    }

    Tree m_tree;
    icalcomponent* m_calendar;
    QTimeZone m_local;
    QHash<QString, std::optional<IcsZone>> m_known;
};

struct TimeValue {
    icaltimetype fields;
    IcsZone zone;
    double instant = 0;
};

// Nothing is returned for a null or impossible time, an unknown zone or a failed conversion; the
// caller decides whether that drops the item or just this value.
std::optional<TimeValue> timeOf(icalproperty* property, icaltimetype value, ZoneFinder& zones)
{
    if (libical().icaltime_is_null_time(value) || !libical().icaltime_is_valid_time(value))
        return std::nullopt;
    const std::optional<IcsZone> zone = zones.zoneOf(property, value);
    if (!zone)
        return std::nullopt;
    const std::optional<double> instant = instantIn(value, *zone);
    if (!instant)
        return std::nullopt;
    return TimeValue{value, *zone, *instant};
}

QString address(const char* attendee)
{
    QString value = text(attendee).trimmed();
    if (value.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        value.remove(0, 7);
    return value.toLower();
}

enum class Read { kept, skipped, badTime };

// Fills event as it goes, so after a result other than kept it may be half filled and must be
// dropped. A start, end or recurrence id that cannot be placed loses the event.
Read readEvent(icalcomponent* component, const QString& fallbackUID, ZoneFinder& zones, IcsEvent& event)
{
    icalproperty* startProperty = libical().icalcomponent_get_first_property(component, ICAL_DTSTART_PROPERTY);
    if (!startProperty)
        return Read::skipped;
    const icaltimetype startValue = libical().icalproperty_get_dtstart(startProperty);
    if (libical().icaltime_is_null_time(startValue))
        return Read::skipped;
    const std::optional<TimeValue> start = timeOf(startProperty, startValue, zones);
    if (!start)
        return Read::badTime;

    event.uid = text(libical().icalcomponent_get_uid(component));
    if (event.uid.isEmpty())
        event.uid = fallbackUID;
    event.title = text(libical().icalcomponent_get_summary(component));
    event.isAllDay = startValue.is_date;
    event.start = start->instant;
    event.zone = start->zone;
    event.isCanceled = libical().icalcomponent_get_status(component) == ICAL_STATUS_CANCELLED;

    if (icalproperty* endProperty = libical().icalcomponent_get_first_property(component, ICAL_DTEND_PROPERTY)) {
        const std::optional<TimeValue> end = timeOf(endProperty, libical().icalproperty_get_dtend(endProperty), zones);
        if (!end)
            return Read::badTime;
        event.end = end->instant;
    } else if (icalproperty* duration = libical().icalcomponent_get_first_property(component, ICAL_DURATION_PROPERTY)) {
        const icaldurationtype length = libical().icalproperty_get_duration(duration);
        // Whole days are counted on the calendar, so a clock change on the way does not move the
        // end off midnight: one week and two days make 9 days. A length with hours or minutes is
        // added as seconds.
        if (event.isAllDay && length.is_neg == 0 && length.hours == 0 && length.minutes == 0 && length.seconds == 0) {
            const int days = static_cast<int>(length.days + 7 * length.weeks);
            event.end = static_cast<double>(
                dateOf(startValue).addDays(days).startOfDay(start->zone.zone).toSecsSinceEpoch());
        } else {
            event.end = event.start + libical().icaldurationtype_as_int(length);
        }
    } else {
        event.end = event.isAllDay ? static_cast<double>(
                        dateOf(startValue).addDays(1).startOfDay(start->zone.zone).toSecsSinceEpoch())
                                   : event.start;
    }

    if (icalproperty* location = libical().icalcomponent_get_first_property(component, ICAL_LOCATION_PROPERTY))
        event.location = optionalText(libical().icalproperty_get_location(location));
    if (icalproperty* notes = libical().icalcomponent_get_first_property(component, ICAL_DESCRIPTION_PROPERTY))
        event.notes = optionalText(libical().icalproperty_get_description(notes));
    if (icalproperty* link = libical().icalcomponent_get_first_property(component, ICAL_URL_PROPERTY)) {
        const QUrl url(text(libical().icalproperty_get_url(link)).trimmed(), QUrl::StrictMode);
        if (url.isValid() && !url.isRelative())
            event.url = url;
    }
    // libical keeps one property cursor per component, so the loop body must not start another
    // property search on this component.
    for (icalproperty* attendee = libical().icalcomponent_get_first_property(component, ICAL_ATTENDEE_PROPERTY);
         attendee; attendee = libical().icalcomponent_get_next_property(component, ICAL_ATTENDEE_PROPERTY)) {
        icalparameter* status = libical().icalproperty_get_first_parameter(attendee, ICAL_PARTSTAT_PARAMETER);
        if (status && libical().icalparameter_get_partstat(status) == ICAL_PARTSTAT_DECLINED)
            event.declinedBy.append(address(libical().icalproperty_get_attendee(attendee)));
    }
    event.meetingLink = MeetingLinkParser::meetingLink(event.url, event.location, event.notes);

    // The id is the start the instance had in its series; events() uses it to take that start out
    // of the series. Returning here leaves rules empty, so occurrences treats the override as a
    // single event.
    if (icalproperty* recurrence = libical().icalcomponent_get_first_property(component, ICAL_RECURRENCEID_PROPERTY)) {
        const std::optional<TimeValue> id = timeOf(recurrence, libical().icalproperty_get_recurrenceid(recurrence),
                                                   zones);
        if (!id)
            return Read::badTime;
        event.recurrenceID = id->instant;
        return Read::kept; // an overriding instance does not recur itself
    }

    for (icalproperty* rule = libical().icalcomponent_get_first_property(component, ICAL_RRULE_PROPERTY); rule;
         rule = libical().icalcomponent_get_next_property(component, ICAL_RRULE_PROPERTY)) {
        struct icalrecurrencetype value = libical().icalproperty_get_rrule(rule);
        if (value.freq == ICAL_NO_RECURRENCE)
            continue;
        if (char* written = libical().icalrecurrencetype_as_string_r(&value)) {
            event.rules.append(QString::fromUtf8(written));
            libical().icalmemory_free_buffer(written);
        }
    }
    // An excluded or extra date that cannot be placed is passed over and the event stays, unlike a
    // bad start or end. Exclusions are kept as whole seconds because occurrences matches them by
    // exact start.
    for (icalproperty* excluded = libical().icalcomponent_get_first_property(component, ICAL_EXDATE_PROPERTY); excluded;
         excluded = libical().icalcomponent_get_next_property(component, ICAL_EXDATE_PROPERTY)) {
        if (const auto at = timeOf(excluded, libical().icalproperty_get_exdate(excluded), zones))
            event.excluded.insert(static_cast<qint64>(at->instant));
    }
    for (icalproperty* extra = libical().icalcomponent_get_first_property(component, ICAL_RDATE_PROPERTY); extra;
         extra = libical().icalcomponent_get_next_property(component, ICAL_RDATE_PROPERTY)) {
        const icaldatetimeperiodtype value = libical().icalproperty_get_rdate(extra);
        if (const auto at = timeOf(extra, value.time, zones))
            event.extraStarts.append(at->instant);
    }
    // The start is kept as written, for example 20240501T090000, since a rule has to be stepped in
    // wall-clock time to hold 09:00 across a clock change. With the zone cleared, a UTC start
    // loses its Z.
    if (!event.rules.isEmpty() || !event.extraStarts.isEmpty()) {
        icaltimetype fields = startValue;
        fields.zone = nullptr;
        event.startFields = QByteArray(libical().icaltime_as_ical_string(fields));
    }
    return Read::kept;
}

// A reminder counts as open only if neither its status nor a COMPLETED property says otherwise.
// Without a due time it is left out, and a date alone is due at the start of that day with
// hasDueTime false.
std::optional<IcsReminder> readReminder(icalcomponent* component, const QString& fallbackUID, ZoneFinder& zones)
{
    const icalproperty_status status = libical().icalcomponent_get_status(component);
    if (status == ICAL_STATUS_COMPLETED || status == ICAL_STATUS_CANCELLED
        || libical().icalcomponent_get_first_property(component, ICAL_COMPLETED_PROPERTY))
        return std::nullopt;
    icalproperty* dueProperty = libical().icalcomponent_get_first_property(component, ICAL_DUE_PROPERTY);
    if (!dueProperty)
        return std::nullopt;
    const std::optional<TimeValue> due = timeOf(dueProperty, libical().icalproperty_get_due(dueProperty), zones);
    if (!due)
        return std::nullopt;
    IcsReminder reminder;
    reminder.uid = text(libical().icalcomponent_get_uid(component));
    if (reminder.uid.isEmpty())
        reminder.uid = fallbackUID;
    reminder.title = text(libical().icalcomponent_get_summary(component));
    reminder.due = due->instant;
    reminder.hasDueTime = !due->fields.is_date;
    return reminder;
}

// The first usable value wins, also across several calendars in one file. COLOR beats
// X-APPLE-CALENDAR-COLOR within a calendar whichever comes first, which is why the latter waits in
// appleColor until the loop is over.
void readCalendarProperties(icalcomponent* calendar, IcsFile& file)
{
    std::optional<CalendarColor> appleColor;
    for (icalproperty* property = libical().icalcomponent_get_first_property(calendar, ICAL_ANY_PROPERTY); property;
         property = libical().icalcomponent_get_next_property(calendar, ICAL_ANY_PROPERTY)) {
        const icalproperty_kind kind = libical().icalproperty_isa(property);
        if (kind == ICAL_COLOR_PROPERTY && !file.color) {
            file.color = parseColor(text(libical().icalproperty_get_color(property)));
        } else if (kind == ICAL_X_PROPERTY) {
            const QByteArray name = QByteArray(libical().icalproperty_get_x_name(property)).toUpper();
            if (name == "X-WR-CALNAME" && file.calendarName.isEmpty())
                file.calendarName = text(libical().icalproperty_get_x(property)).trimmed();
            else if (name == "X-APPLE-CALENDAR-COLOR" && !appleColor)
                appleColor = parseColor(text(libical().icalproperty_get_x(property)));
        }
    }
    if (!file.color)
        file.color = appleColor;
}

} // namespace

std::optional<CalendarColor> parseColor(const QString& written)
{
    const QString text = written.trimmed();
    if (text.startsWith(u'#') && (text.size() == 7 || text.size() == 9)) {
        // QColor would read eight digits as #AARRGGBB; vdir and CalDAV write #RRGGBBAA.
        bool ok = false;
        // #FF8000CC takes FF8000 and gives 1.0, about 0.5 and 0. The alpha digits are dropped, but
        // must still be hexadecimal.
        const uint value = QStringView(text).mid(1, 6).toUInt(&ok, 16);
        bool alphaOK = true;
        if (text.size() == 9) [[maybe_unused]]
            const uint alpha = QStringView(text).mid(7).toUInt(&alphaOK, 16);
        if (!ok || !alphaOK)
            return std::nullopt;
        return CalendarColor{((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0};
    }
    if (text.isEmpty() || text.startsWith(u'#') || !QColor::isValidColorName(text))
        return std::nullopt;
    return CalendarColor::from(QColor::fromString(text));
}

// The first check that fails decides the error. A file that passes is a success even when no event
// or reminder in it was usable, so its name and colour still count.
std::expected<IcsFile, Error> parse(const QByteArray& bytes, const QString& fallbackUID, const QTimeZone& localZone)
{
    // libical gets a C string and would stop at a zero byte, silently losing the rest.
    if (bytes.contains('\0'))
        return std::unexpected(Error::notText);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return std::unexpected(Error::notText);
    if (!isBalanced(bytes))
        return std::unexpected(Error::unbalanced);
    if (!IcalLibrary::get())
        return std::unexpected(Error::unreadable);
    // Shared, because an event's zone may keep the tree after parse returns. A shared_ptr calls
    // its deleter for a null pointer too, hence the test.
    Tree tree(libical().icalparser_parse_string(bytes.constData()), [](icalcomponent* c) {
        if (c)
            libical().icalcomponent_free(c);
    });
    if (!tree)
        return std::unexpected(Error::unreadable);

    QList<icalcomponent*> calendars;
    if (libical().icalcomponent_isa(tree.get()) == ICAL_XROOT_COMPONENT) {
        for (icalcomponent* c = libical().icalcomponent_get_first_component(tree.get(), ICAL_VCALENDAR_COMPONENT); c;
             c = libical().icalcomponent_get_next_component(tree.get(), ICAL_VCALENDAR_COMPONENT))
            calendars.append(c);
    } else {
        calendars.append(tree.get());
    }

    IcsFile file;
    for (icalcomponent* calendar : calendars) {
        ZoneFinder zones(tree, libical().icalcomponent_isa(calendar) == ICAL_VCALENDAR_COMPONENT ? calendar : nullptr,
                         localZone);
        readCalendarProperties(calendar, file);
        QList<icalcomponent*> items;
        const icalcomponent_kind kind = libical().icalcomponent_isa(calendar);
        if (kind == ICAL_VEVENT_COMPONENT || kind == ICAL_VTODO_COMPONENT) {
            items.append(calendar);
        } else {
            for (icalcomponent* c = libical().icalcomponent_get_first_component(calendar, ICAL_ANY_COMPONENT); c;
                 c = libical().icalcomponent_get_next_component(calendar, ICAL_ANY_COMPONENT))
                items.append(c);
        }
        for (icalcomponent* item : items) {
            const icalcomponent_kind itemKind = libical().icalcomponent_isa(item);
            if (itemKind == ICAL_VEVENT_COMPONENT) {
                IcsEvent event;
                if (readEvent(item, fallbackUID, zones, event) == Read::kept)
                    file.events.append(std::move(event));
            } else if (itemKind == ICAL_VTODO_COMPONENT) {
                if (auto reminder = readReminder(item, fallbackUID, zones))
                    file.reminders.append(std::move(*reminder));
            }
        }
    }
    return file;
}

// Answers the starts and ends within the range, sorted, and takes what it uses from budget. When
// isSpent is set the list may be incomplete and unsorted, so callers must not use it.
QList<Occurrence> occurrences(const IcsEvent& event, const CalendarSchedule::DateRange& range,
                              const QSet<qint64>& overridden, ExpansionBudget& budget)
{
    // The range holds its lower end but not its upper. For 100 to 200, an event from 50 to 100 is
    // outside, and one without length is inside at 100 and outside at 200.
    const auto overlaps = [&range](double start, double end) {
        return end > start ? start < range.upper && end > range.lower : start >= range.lower && start < range.upper;
    };
    QList<Occurrence> found;
    // False once the budget has no room for another occurrence.
    const auto keep = [&](double start, double end) {
        if (budget.occurrences <= 0) {
            budget.isSpent = true;
            return false;
        }
        --budget.occurrences;
        found.append({start, end});
        return true;
    };
    if (budget.isSpent)
        return found;
    if (event.rules.isEmpty() && event.extraStarts.isEmpty()) {
        if (overlaps(event.start, event.end))
            keep(event.start, event.end);
        return found;
    }

    const icaltimetype first = libical().icaltime_from_string(event.startFields.constData());
    const bool isDate = first.is_date;
    const double length = std::max(0.0, event.end - event.start);
    // All-day occurrences keep their length in days, which a daylight-saving change stretches.
    const int days = isDate ? static_cast<int>(std::lround(length / 86400.0)) : 0;
    const QTimeZone& dayZone = event.zone.zone;
    const auto endOf = [&](double start) {
        if (!isDate || event.zone.fileZone)
            return start + length;
        // Counted in calendar days: an event whose first day has 23 hours is 82,800 seconds long,
        // rounds to 1 day, and its occurrence on a 24-hour day still ends at midnight.
        const QDate day = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(start), dayZone).date();
        return static_cast<double>(day.addDays(days).startOfDay(dayZone).toSecsSinceEpoch());
    };
    QSet<qint64> seen;
    // Returns false only when the budget is spent; a start that is outside, excluded, overridden
    // or already seen is passed over with true. seen removes the doubles between the event's own
    // start, its extra starts and the rules.
    const auto add = [&](double start) {
        const double end = endOf(start);
        if (!overlaps(start, end))
            return true; // the instances before the range cost no memory
        const auto key = static_cast<qint64>(start);
        if (event.excluded.contains(key) || overridden.contains(key) || seen.contains(key))
            return true;
        seen.insert(key);
        return keep(start, end);
    };

    // The first instance, whether the rules produce it or not.
    if (!add(event.start))
        return found;
    for (double extra : event.extraStarts)
        if (!add(extra))
            return found;

    for (const QString& ruleText : event.rules) {
        struct icalrecurrencetype rule = libical().icalrecurrencetype_from_string(ruleText.toUtf8().constData());
        if (rule.freq == ICAL_NO_RECURRENCE)
            continue;
        // UNTIL is taken out of the rule and compared here, since the iterator works on fields
        // without a zone. An end of 20240510T070000Z is 09:00 in Berlin, and an instance at that
        // very moment still counts.
        double until = std::numeric_limits<double>::infinity();
        if (!libical().icaltime_is_null_time(rule.until)) {
            // UNTIL in UTC or in the event's own fields; compared as instants, here.
            const bool utc = libical().icaltime_is_utc(rule.until);
            IcsZone zone = utc ? IcsZone{QTimeZone::utc(), {}, nullptr} : event.zone;
            icaltimetype limit = rule.until;
            limit.zone = nullptr;
            // A date alone ends a timed series with that day, not at its midnight, so an instance
            // at 09:00 on it is kept.
            if (limit.is_date && !isDate) {
                limit.is_date = 0;
                limit.hour = 23;
                limit.minute = 59;
                limit.second = 59;
            }
            if (const auto instant = instantIn(limit, zone))
                until = *instant;
            rule.until = libical().icaltime_null_time();
        }
        std::unique_ptr<icalrecur_iterator, void (*)(icalrecur_iterator*)> iterator(
            libical().icalrecur_iterator_new(rule, first), libical().icalrecur_iterator_free);
        if (!iterator)
            continue;
        // An instance that began before the range may still run into it: for a length of 3 hours
        // and a range from 12:00 the search starts at 09:00.
        const double from = range.lower - length;
        // A COUNT only holds when counted from the first instance, so such a rule is not moved
        // forward and spends instances on the way.
        if (rule.count == 0 && from > event.start)
            libical().icalrecur_iterator_set_start(iterator.get(), fieldsAt(from, event.zone, isDate));
        while (true) {
            // Bounds rules whose instances lie before the range or are excluded, which the
            // occurrence budget does not see.
            if (budget.instances <= 0) {
                budget.isSpent = true;
                return found;
            }
            const icaltimetype next = libical().icalrecur_iterator_next(iterator.get());
            if (libical().icaltime_is_null_time(next))
                break;
            --budget.instances;
            const std::optional<double> start = instantIn(next, event.zone);
            // Instances come in rising order, so the first one past either limit ends the rule; a
            // rule without an end of its own stops here once it leaves the range.
            if (!start || *start > until || *start >= range.upper)
                break;
            if (!add(*start))
                return found;
        }
    }
    std::sort(found.begin(), found.end(), [](const Occurrence& a, const Occurrence& b) { return a.start < b.start; });
    return found;
}

} // namespace ModuleCalendar::IcsFileParser
