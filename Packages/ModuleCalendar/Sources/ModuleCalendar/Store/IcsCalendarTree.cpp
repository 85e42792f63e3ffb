#include <ModuleCalendar/Store/IcsCalendarTree.h>

#include <ModuleCalendar/Store/IcsSifter.h>

#include <HubCore/Logging/HubLog.h>

#include <QDateTime>

#include <algorithm>

namespace ModuleCalendar {

namespace {

const QLoggingCategory& logger() { return HubCore::HubLog::logger(QStringLiteral("calendar")); }

QString ownAddress(const QString& written)
{
    QString value = written.trimmed();
    if (value.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        value.remove(0, 7);
    return value.toLower();
}

bool isItem(const VdirReading::Entry& entry)
{
    return entry.kind == VdirReading::Entry::Kind::file && entry.name.endsWith(QLatin1String(".ics"), Qt::CaseInsensitive);
}

QString fileStem(const QString& name) { return name.left(name.size() - 4); }

const char* describe(SkippedItem::Reason reason)
{
    switch (reason) {
    case SkippedItem::Reason::tooLarge: return "it is over 16 MiB, or over 4 MiB without its attachments";
    case SkippedItem::Reason::notText: return "it is not UTF-8 text";
    case SkippedItem::Reason::incomplete: return "a component is not closed";
    case SkippedItem::Reason::noCalendarData: return "it holds no iCalendar data";
    case SkippedItem::Reason::unreadable: return "it could not be opened or read";
    }
    return "it could not be read";
}

SkippedItem::Reason reasonOf(IcsFileParser::Error error)
{
    switch (error) {
    case IcsFileParser::Error::notText: return SkippedItem::Reason::notText;
    case IcsFileParser::Error::unbalanced: return SkippedItem::Reason::incomplete;
    case IcsFileParser::Error::unreadable: return SkippedItem::Reason::noCalendarData;
    }
    return SkippedItem::Reason::noCalendarData;
}

} // namespace

IcsCalendarTree::IcsCalendarTree(std::shared_ptr<const VdirReading> reader) : m_reader(std::move(reader)) {}

void IcsCalendarTree::reset() { m_cache.clear(); }

HubCore::PermissionStatus IcsCalendarTree::status(const QString& root) const
{
    const auto listed = m_reader->list(root, 1);
    if (listed || listed.error() == VdirReading::Error::tooLarge)
        return HubCore::PermissionStatus::granted;
    switch (listed.error()) {
    case VdirReading::Error::missing: return HubCore::PermissionStatus::notDetermined;
    case VdirReading::Error::refused:
    case VdirReading::Error::notAFolder: return HubCore::PermissionStatus::denied;
    default: return HubCore::PermissionStatus::denied;
    }
}

std::optional<QString> IcsCalendarTree::smallText(const QString& path) const
{
    const auto bytes = m_reader->read(path, 4096);
    if (!bytes)
        return std::nullopt;
    const QString text = QString::fromUtf8(*bytes).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

void IcsCalendarTree::skip(const QString& path, const QString& shownPath, const VdirReading::Entry& entry,
                           SkippedItem::Reason reason, bool remembered)
{
    qCWarning(logger()) << "Skipped a calendar item because" << describe(reason) << ':'
                        << HubCore::HubLog::privateValue(path);
    m_skipped.append({shownPath, reason});
    if (remembered)
        m_cache.insert(path, Cached{entry.size, entry.modified, nullptr, m_generation, reason});
    else
        m_cache.remove(path);
}

std::shared_ptr<const IcsFile> IcsCalendarTree::fileAt(const QString& path, const QString& shownPath,
                                                       const VdirReading::Entry& entry)
{
    auto cached = m_cache.find(path);
    if (cached != m_cache.end() && cached->size == entry.size && cached->modified == entry.modified) {
        cached->generation = m_generation;
        if (cached->skipped)
            m_skipped.append({shownPath, *cached->skipped});
        return cached->file;
    }
    if (entry.size > fileSizeLimit) {
        skip(path, shownPath, entry, SkippedItem::Reason::tooLarge, true);
        return nullptr;
    }
    // Streamed, so an attachment of megabytes is passed over, never held.
    IcsSifter sifter(textSizeLimit);
    const auto streamed = m_reader->stream(path, fileSizeLimit, [&sifter](QByteArrayView piece) {
        return sifter.feed(piece);
    });
    if (!streamed) {
        switch (streamed.error()) {
        case VdirReading::Error::missing:
        case VdirReading::Error::changed:
            // Gone, or being written: read again next time, when the writer is done.
            m_cache.remove(path);
            break;
        case VdirReading::Error::tooLarge:
            // It grew since it was listed; its next listing tells.
            skip(path, shownPath, entry, SkippedItem::Reason::tooLarge, false);
            break;
        case VdirReading::Error::refused:
        case VdirReading::Error::notAFolder:
        case VdirReading::Error::failed:
            skip(path, shownPath, entry, SkippedItem::Reason::unreadable, false);
            break;
        }
        return nullptr;
    }
    if (!sifter.finish()) {
        skip(path, shownPath, entry, SkippedItem::Reason::tooLarge, true);
        return nullptr;
    }
    ++m_parsedFiles;
    auto parsed = IcsFileParser::parse(sifter.takeKept(), fileStem(entry.name), m_cacheZone);
    if (!parsed) {
        skip(path, shownPath, entry, reasonOf(parsed.error()), true);
        return nullptr;
    }
    Cached made{entry.size, entry.modified, std::make_shared<const IcsFile>(std::move(*parsed)), m_generation, {}};
    return m_cache.insert(path, std::move(made))->file;
}

void IcsCalendarTree::walk(const QString& folder, const QString& id, const QString& parentName, int depth,
                           QSet<QPair<quint64, quint64>>& visited, QList<Calendar>& found)
{
    if (m_cancelled)
        return;
    auto listed = m_reader->list(folder, folderEntryLimit);
    if (!listed) {
        if (listed.error() == VdirReading::Error::tooLarge)
            qCWarning(logger()) << "Skipped a calendar folder of more than 10,000 entries:"
                                << HubCore::HubLog::privateValue(folder);
        return;
    }
    QList<VdirReading::Entry> entries = std::move(*listed);
    std::sort(entries.begin(), entries.end(),
              [](const VdirReading::Entry& a, const VdirReading::Entry& b) { return a.name < b.name; });

    Calendar calendar;
    bool hasMetadata = false;
    QList<const VdirReading::Entry*> folders;
    for (const VdirReading::Entry& entry : entries) {
        if (m_cancelled)
            return;
        if (entry.name.startsWith(u'.'))
            continue;
        if (entry.kind == VdirReading::Entry::Kind::folder) {
            folders.append(&entry);
        } else if (isItem(entry)) {
            const QString shownPath = id.isEmpty() ? entry.name : id + u'/' + entry.name;
            if (auto file = fileAt(folder + u'/' + entry.name, shownPath, entry))
                calendar.files.append(std::move(file));
            hasMetadata = true;
        } else if (entry.name == QLatin1String("displayname") || entry.name == QLatin1String("color")) {
            hasMetadata = true;
        }
    }
    if (hasMetadata) {
        const QString folderName = id.section(u'/', -1);
        calendar.info.id = id.isEmpty() ? QStringLiteral(".") : id;
        calendar.info.sourceTitle = parentName;
        QString title = smallText(folder + QStringLiteral("/displayname")).value_or(QString());
        std::optional<CalendarColor> color;
        if (const auto written = smallText(folder + QStringLiteral("/color")))
            color = IcsFileParser::parseColor(*written);
        for (const auto& file : calendar.files) {
            if (title.isEmpty())
                title = file->calendarName;
            if (!color)
                color = file->color;
        }
        calendar.info.title = title.isEmpty() ? (folderName.isEmpty() ? folder.section(u'/', -1) : folderName) : title;
        calendar.info.color = color;
        found.append(std::move(calendar));
    }
    if (depth >= depthLimit)
        return;
    for (const VdirReading::Entry* child : folders) {
        // A link back up the tree would otherwise be walked forever.
        const QPair<quint64, quint64> key{child->device, child->inode};
        if (visited.contains(key))
            continue;
        visited.insert(key);
        const QString childID = id.isEmpty() ? child->name : id + u'/' + child->name;
        walk(folder + u'/' + child->name, childID, id.isEmpty() ? QString() : id.section(u'/', -1), depth + 1, visited,
             found);
    }
}

QList<IcsCalendarTree::Calendar> IcsCalendarTree::scan(const Options& options)
{
    if (options.localZone != m_cacheZone) {
        // All-day dates and floating times were placed in the old zone.
        m_cache.clear();
        m_cacheZone = options.localZone;
    }
    ++m_generation;
    m_skipped.clear();
    QList<Calendar> found;
    QSet<QPair<quint64, quint64>> visited;
    if (const auto top = m_reader->list(options.root, 0); !top && top.error() == VdirReading::Error::notAFolder) {
        qCWarning(logger()) << "The calendar folder is not a folder:" << HubCore::HubLog::privateValue(options.root);
        return found;
    }
    walk(options.root, QString(), QString(), 0, visited, found);
    if (!m_cancelled) {
        // Files no longer in the tree are forgotten.
        for (auto it = m_cache.begin(); it != m_cache.end();)
            it = it->generation == m_generation ? std::next(it) : m_cache.erase(it);
    }
    return found;
}

QList<CalendarInfo> IcsCalendarTree::calendars(const Options& options)
{
    QList<CalendarInfo> result;
    for (const Calendar& calendar : scan(options))
        result.append(calendar.info);
    return result;
}

QList<EventRecord> IcsCalendarTree::events(const Options& options, const CalendarSchedule::DateRange& range,
                                           const QSet<QString>& calendarIDs)
{
    QList<EventRecord> records;
    if (calendarIDs.isEmpty())
        return records;
    QSet<QString> own;
    for (const QString& address : options.ownAddresses)
        if (const QString made = ownAddress(address); !made.isEmpty())
            own.insert(made);
    for (const Calendar& calendar : scan(options)) {
        if (!calendarIDs.contains(calendar.info.id))
            continue;
        for (const auto& file : calendar.files) {
            QHash<QString, QSet<qint64>> overridden;
            for (const IcsEvent& event : file->events)
                if (event.recurrenceID)
                    overridden[event.uid].insert(static_cast<qint64>(*event.recurrenceID));
            for (const IcsEvent& event : file->events) {
                if (event.isCanceled)
                    continue;
                const QSet<qint64> replaced = event.recurrenceID ? QSet<qint64>() : overridden.value(event.uid);
                for (const IcsFileParser::Occurrence& occurrence : IcsFileParser::occurrences(event, range, replaced)) {
                    EventRecord record;
                    record.identifier = event.recurrenceID
                                            ? event.uid + u'/' + QString::number(static_cast<qint64>(*event.recurrenceID))
                                            : event.uid;
                    record.title = event.title;
                    record.start = occurrence.start;
                    record.end = occurrence.end;
                    record.isAllDay = event.isAllDay;
                    record.calendarID = calendar.info.id;
                    record.calendarTitle = calendar.info.title;
                    record.calendarColor = calendar.info.color;
                    record.location = event.location;
                    record.notes = event.notes;
                    record.url = event.url;
                    record.isDeclinedByCurrentUser = std::any_of(
                        event.declinedBy.cbegin(), event.declinedBy.cend(),
                        [&own](const QString& address) { return own.contains(address); });
                    records.append(std::move(record));
                }
            }
        }
    }
    return records;
}

QList<ReminderItem> IcsCalendarTree::reminders(const Options& options, double dueBefore)
{
    QList<ReminderItem> items;
    if (status(options.root) != HubCore::PermissionStatus::granted)
        return items;
    for (const Calendar& calendar : scan(options)) {
        for (const auto& file : calendar.files) {
            for (const IcsReminder& reminder : file->reminders) {
                if (reminder.due >= dueBefore)
                    continue;
                items.append(ReminderItem{reminder.uid, reminder.title, reminder.due, reminder.hasDueTime,
                                          calendar.info.color});
            }
        }
    }
    return items;
}

} // namespace ModuleCalendar
