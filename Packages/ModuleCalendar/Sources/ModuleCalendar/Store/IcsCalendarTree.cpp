/*
 * Finds the calendars of a folder tree and answers event and reminder reads from parsed items it
 * keeps between calls. A read goes through scan, which either re-reads the files a folder watch
 * named (update) or lists the whole tree (walkTree and walk); both leave their result in
 * m_calendars and turn single files into outcomes through fileAt. The parse cache, the folder
 * index and the generation counter are shared by these steps, so scan must set the zone and raise
 * the generation before a file is looked up. events then expands recurrences within a shared
 * budget, and reminders filters by due time.
 */
#include <ModuleCalendar/Store/IcsCalendarTree.h>

#include <ModuleCalendar/Store/IcsSifter.h>

#include <HubCore/Logging/HubLog.h>

#include <QDateTime>
#include <QDir>

#include <algorithm>

namespace ModuleCalendar {

namespace {

const QLoggingCategory& logger() { return HubCore::HubLog::logger(QStringLiteral("calendar")); }

// Brings a configured address to the form the parser stores decliners in: trimmed, without a
// leading mailto: of seven characters, and in lower case. events() compares the two by equality.
QString ownAddress(const QString& written)
{
    QString value = written.trimmed();
    if (value.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        value.remove(0, 7);
    return value.toLower();
}

bool isItem(const VdirReading::Entry& entry)
{
    return entry.kind == VdirReading::Entry::Kind::file
           && entry.name.endsWith(QLatin1String(".ics"), Qt::CaseInsensitive);
}

// Cuts the four characters of ".ics", so it is only right for names isItem has accepted: "abc.ICS"
// gives "abc". The parser uses the result as the UID of items that carry none.
QString fileStem(const QString& name) { return name.left(name.size() - 4); }

const char* describe(SkippedItem::Reason reason)
{
    switch (reason) {
    case SkippedItem::Reason::tooLarge: return "it is over 16 MiB, or over 4 MiB without its attachments";
    case SkippedItem::Reason::notText: return "it is not UTF-8 text";
    case SkippedItem::Reason::incomplete: return "a component is not closed";
    case SkippedItem::Reason::noCalendarData: return "it holds no iCalendar data";
    case SkippedItem::Reason::unreadable: return "it could not be opened or read";
    case SkippedItem::Reason::tooManyOccurrences: return "it repeats more often than a read of two days takes";
    }
    return "it could not be read";
}

// The parser's unreadable becomes noCalendarData, because the bytes had been read by then;
// SkippedItem's own unreadable is kept for files that could not be opened or read.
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

IcsCalendarTree::IcsCalendarTree(std::shared_ptr<const VdirReading> reader, std::shared_ptr<CalendarChanges> changes)
    : m_reader(std::move(reader))
    , m_changes(std::move(changes))
{
}

// Clearing m_hasWalked makes the next scan list the tree instead of applying watch changes to
// calendars that are gone. The generation and the counters run on.
void IcsCalendarTree::reset()
{
    m_cache.clear();
    m_calendars.clear();
    m_calendarAt.clear();
    m_hasWalked = false;
}

// Asks for one entry at most, as only the fact that the folder can be listed matters. A folder
// with more answers tooLarge, which proves that as well and counts as granted.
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

// Logs the reason and decides how long it holds. A remembered skip is cached under the file's size
// and time, so an unchanged file is neither read nor logged again; a passing one leaves the cache
// and sets retry, which makes update try the file at the next scan.
IcsCalendarTree::Outcome IcsCalendarTree::skip(const Item& item, const VdirReading::Entry& entry,
                                               SkippedItem::Reason reason, bool remembered)
{
    qCWarning(logger()) << "Skipped a calendar item because" << describe(reason) << ':'
                        << HubCore::HubLog::privateValue(item.path);
    Outcome outcome{nullptr, reason, !remembered};
    if (remembered)
        m_cache.insert(item.path, Cached{entry.size, entry.modified, outcome, m_generation});
    else
        m_cache.remove(item.path);
    return outcome;
}

// Answers from the cache while size and modification time both match, else streams, sifts and
// parses the file. With force the cache is not asked, but the new outcome still replaces the old
// entry.
IcsCalendarTree::Outcome IcsCalendarTree::fileAt(const Item& item, const VdirReading::Entry& entry, bool force)
{
    auto cached = m_cache.find(item.path);
    if (!force && cached != m_cache.end() && cached->size == entry.size && cached->modified == entry.modified) {
        // Marks the entry as seen in this scan; without it walkTree would drop the file from the
        // cache as one that has left the tree.
        cached->generation = m_generation;
        return cached->outcome;
    }
    m_toldExpansion.remove(item.path);
    if (entry.size > fileSizeLimit)
        return skip(item, entry, SkippedItem::Reason::tooLarge, true);
    // Streamed, so an attachment of megabytes is passed over, never held.
    IcsSifter sifter(textSizeLimit);
    const auto streamed = m_reader->stream(item.path, fileSizeLimit,
                                           [&sifter](QByteArrayView piece) { return sifter.feed(piece); });
    if (!streamed) {
        switch (streamed.error()) {
        case VdirReading::Error::missing:
        case VdirReading::Error::changed:
            // Gone, or being written: read again next time, when the writer is done.
            m_cache.remove(item.path);
            return Outcome{nullptr, std::nullopt, true};
        case VdirReading::Error::tooLarge:
            // It grew since it was listed; its next listing tells.
            return skip(item, entry, SkippedItem::Reason::tooLarge, false);
        case VdirReading::Error::refused:
        case VdirReading::Error::notAFolder:
        case VdirReading::Error::failed: return skip(item, entry, SkippedItem::Reason::unreadable, false);
        }
        return Outcome{nullptr, std::nullopt, true};
    }
    if (!sifter.finish())
        return skip(item, entry, SkippedItem::Reason::tooLarge, true);
    ++m_parsedFiles;
    auto parsed = IcsFileParser::parse(sifter.takeKept(), fileStem(item.name), m_cacheZone);
    if (!parsed)
        return skip(item, entry, reasonOf(parsed.error()), true);
    Outcome made{std::make_shared<const IcsFile>(std::move(*parsed)), std::nullopt, false};
    m_cache.insert(item.path, Cached{entry.size, entry.modified, made, m_generation});
    return made;
}

// Title and colour are sought separately, so they may come from two different items. Items are in
// name order, which makes the choice the same at each scan; the loop ends once both are known.
void IcsCalendarTree::entitle(Calendar& calendar)
{
    QString title = calendar.folderTitle;
    std::optional<CalendarColor> color = calendar.folderColor;
    for (const Item& item : std::as_const(calendar.items)) {
        if (!title.isEmpty() && color)
            break;
        if (!item.outcome.file)
            continue;
        if (title.isEmpty())
            title = item.outcome.file->calendarName;
        if (!color)
            color = item.outcome.file->color;
    }
    const QString folderName = calendar.info.id == QLatin1String(".") ? calendar.folder.section(u'/', -1)
                                                                      : calendar.info.id.section(u'/', -1);
    calendar.info.title = title.isEmpty() ? folderName : title;
    calendar.info.color = color;
}

// Depth first: a folder's own calendar is appended before those of its subfolders. id is the path
// below the root and empty for the root itself; an error in one folder ends only that branch.
void IcsCalendarTree::walk(const QString& folder, const QString& id, const QString& parentName, int depth,
                           QSet<QPair<quint64, quint64>>& visited)
{
    if (m_cancelled)
        return;
    ++m_listedFolders;
    auto listed = m_reader->list(folder, folderEntryLimit);
    if (!listed) {
        if (listed.error() == VdirReading::Error::tooLarge)
            qCWarning(logger()) << "Skipped a calendar folder of more than 10,000 entries:"
                                << HubCore::HubLog::privateValue(folder);
        return;
    }
    // Noted only after a successful listing, as update relies on it to tell that a file with an
    // unknown name lies in a folder already looked at.
    m_walkedFolders.insert(folder);
    QList<VdirReading::Entry> entries = std::move(*listed);
    // update finds items by binary search on their names, so this order must hold. It also keeps
    // calendars and skipped items in a steady order.
    std::sort(entries.begin(), entries.end(),
              [](const VdirReading::Entry& a, const VdirReading::Entry& b) { return a.name < b.name; });

    Calendar calendar;
    calendar.folder = folder;
    calendar.info.id = id.isEmpty() ? QStringLiteral(".") : id;
    calendar.info.sourceTitle = parentName;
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
            Item item{entry.name, folder + u'/' + entry.name, id.isEmpty() ? entry.name : id + u'/' + entry.name, {}};
            item.outcome = fileAt(item, entry, false);
            calendar.items.append(std::move(item));
            hasMetadata = true;
        } else if (entry.name == QLatin1String("displayname") || entry.name == QLatin1String("color")) {
            hasMetadata = true;
            calendar.hasFolderFiles = true;
        }
    }
    if (hasMetadata) {
        calendar.folderTitle = smallText(folder + QStringLiteral("/displayname")).value_or(QString());
        if (const auto written = smallText(folder + QStringLiteral("/color")))
            calendar.folderColor = IcsFileParser::parseColor(*written);
        m_calendars.append(std::move(calendar));
    }
    // The root is depth 0, so with a limit of 8 a folder eight levels down is still read but its
    // subfolders are not.
    if (depth >= depthLimit)
        return;
    for (const VdirReading::Entry* child : folders) {
        // A link back up the tree would otherwise be walked forever.
        const QPair<quint64, quint64> key{child->device, child->inode};
        if (visited.contains(key))
            continue;
        visited.insert(key);
        const QString childID = id.isEmpty() ? child->name : id + u'/' + child->name;
        // The child's account is this folder's last path part, or empty directly below the root:
        // "work/team" gets "work", and "work" itself gets none.
        walk(folder + u'/' + child->name, childID, id.isEmpty() ? QString() : id.section(u'/', -1), depth + 1, visited);
    }
}

// m_hasWalked stays false until the walk is complete, so a walk cut short is never taken as the
// base for an update.
void IcsCalendarTree::walkTree(const Options& options)
{
    m_calendars.clear();
    m_calendarAt.clear();
    m_walkedFolders.clear();
    m_hasWalked = false;
    const QString root = QDir::cleanPath(options.root);
    if (const auto top = m_reader->list(root, 0); !top && top.error() == VdirReading::Error::notAFolder) {
        qCWarning(logger()) << "The calendar folder is not a folder:" << HubCore::HubLog::privateValue(options.root);
        return;
    }
    QSet<QPair<quint64, quint64>> visited;
    walk(root, QString(), QString(), 0, visited);
    if (m_cancelled)
        return;
    // Files no longer in the tree are forgotten.
    for (auto it = m_cache.begin(); it != m_cache.end();)
        it = it->generation == m_generation ? std::next(it) : m_cache.erase(it);
    m_hasWalked = true;
    m_walkedRoot = options.root;
}

// Works on m_calendars in place. It may return false halfway with some files already applied,
// which does no harm because scan then walks the tree and builds the list again. Cancelled, it
// returns true so that no walk is started.
bool IcsCalendarTree::update(const QSet<QString>& changed)
{
    for (const QString& written : changed) {
        if (m_cancelled)
            return true;
        const QString path = QDir::cleanPath(written);
        const qsizetype slash = path.lastIndexOf(u'/');
        if (slash <= 0)
            return false;
        const QString folder = path.left(slash);
        const QString name = path.mid(slash + 1);
        if (name.startsWith(u'.'))
            continue; // hidden: a sync tool's temporary file, never read
        const bool isItemName = name.endsWith(QLatin1String(".ics"), Qt::CaseInsensitive);
        if (!isItemName && name != QLatin1String("displayname") && name != QLatin1String("color")) {
            if (m_walkedFolders.contains(folder))
                continue; // neither item nor calendar file: the walk passes it over as well
            return false;
        }
        const auto at = m_calendarAt.constFind(folder);
        if (!isItemName || at == m_calendarAt.cend())
            return false; // a calendar renamed or recoloured, or a folder that becomes one
        Calendar& calendar = m_calendars[*at];
        // Gives the place of the name, or where it belongs; inserting there keeps the name order
        // the next search needs.
        auto item = std::lower_bound(calendar.items.begin(), calendar.items.end(), name,
                                     [](const Item& one, const QString& wanted) { return one.name < wanted; });
        const bool present = item != calendar.items.end() && item->name == name;
        const auto entry = m_reader->entry(path);
        if (entry && entry->kind == VdirReading::Entry::Kind::folder)
            return false; // a link to a folder, which the walk follows
        if (!entry || entry->kind != VdirReading::Entry::Kind::file) {
            m_cache.remove(path);
            if (present)
                calendar.items.erase(item);
            if (calendar.items.isEmpty() && !calendar.hasFolderFiles)
                return false; // no calendar any more
            continue;
        }
        if (!present) {
            const QString shownPath = calendar.info.id == QLatin1String(".") ? name : calendar.info.id + u'/' + name;
            item = calendar.items.insert(item, Item{name, path, shownPath, {}});
        }
        // Read whatever its size and time say: a rewrite in place can keep both.
        item->outcome = fileAt(*item, *entry, true);
    }
    // Files that were being written, or could not be opened, are tried again.
    for (Calendar& calendar : m_calendars) {
        for (qsizetype i = 0; i < calendar.items.size(); ++i) {
            Item& item = calendar.items[i];
            if (!item.outcome.retry)
                continue;
            const auto entry = m_reader->entry(item.path);
            if (entry && entry->kind == VdirReading::Entry::Kind::file)
                item.outcome = fileAt(item, *entry, false);
        }
    }
    return true;
}

// Applies the watch's changes where that is enough and walks the tree otherwise, then rebuilds
// titles and the skipped list. The list it returns a reference to changes with the next scan or
// reset.
const QList<IcsCalendarTree::Calendar>& IcsCalendarTree::scan(const Options& options)
{
    if (options.localZone != m_cacheZone) {
        // All-day dates and floating times were placed in the old zone.
        m_cache.clear();
        m_hasWalked = false;
        m_cacheZone = options.localZone;
    }
    ++m_generation;
    const CalendarChanges::Taken changes = m_changes ? m_changes->take() : CalendarChanges::Taken{};
    // Changes may only be applied to a complete earlier walk of the same root, and only when the
    // watch observed that root and can name the files. If one of these fails the tree is listed.
    const bool known = m_hasWalked && m_walkedRoot == options.root && !changes.everything
                       && changes.root == QDir::cleanPath(options.root);
    if (!known || !update(changes.files)) {
        walkTree(options);
        m_calendarAt.clear();
        for (qsizetype i = 0; i < m_calendars.size(); ++i)
            m_calendarAt.insert(m_calendars[i].folder, i);
    }
    // Collected afresh from the items, so a file skipped in an earlier scan and not touched since
    // is still told.
    m_skipped.clear();
    for (Calendar& calendar : m_calendars) {
        entitle(calendar);
        for (const Item& item : std::as_const(calendar.items))
            if (item.outcome.skipped)
                m_skipped.append({item.shownPath, *item.outcome.skipped});
    }
    return m_calendars;
}

QList<CalendarInfo> IcsCalendarTree::calendars(const Options& options)
{
    QList<CalendarInfo> result;
    for (const Calendar& calendar : scan(options))
        result.append(calendar.info);
    return result;
}

// Expands the files of each wanted calendar into records. A file is taken whole or not at all, so
// the records gathered for one are cut off again if its budget runs out.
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
    IcsFileParser::ExpansionBudget left{readOccurrenceLimit, readInstanceLimit, false};
    const QList<Calendar>& calendars = scan(options);
    records.reserve(m_lastRecordCount);
    for (const Calendar& calendar : calendars) {
        if (!calendarIDs.contains(calendar.info.id))
            continue;
        for (const Item& item : calendar.items) {
            const IcsFile* file = item.outcome.file.get();
            if (!file)
                continue;
            // A file gets its own limit or what the read has left, whichever is less: after 19,700
            // records the next file may add 300, not 1,000.
            IcsFileParser::ExpansionBudget budget{std::min(fileOccurrenceLimit, left.occurrences),
                                                  std::min(fileInstanceLimit, left.instances), false};
            const IcsFileParser::ExpansionBudget given = budget;
            const qsizetype first = records.size();
            // Gathered before any event is expanded, since an override may stand ahead of its
            // series in the file. Cancelled overrides are entered too; that is how a single
            // cancelled instance disappears, as the loop below then passes over the cancelled
            // event itself.
            QHash<QString, QSet<qint64>> overridden;
            for (const IcsEvent& event : file->events)
                if (event.recurrenceID)
                    overridden[event.uid].insert(static_cast<qint64>(*event.recurrenceID));
            for (const IcsEvent& event : file->events) {
                if (event.isCanceled)
                    continue;
                // Only the series gives up the replaced starts; the override stands for itself.
                const QSet<qint64> replaced = event.recurrenceID ? QSet<qint64>() : overridden.value(event.uid);
                const auto found = IcsFileParser::occurrences(event, range, replaced, budget);
                if (budget.isSpent)
                    break;
                for (const IcsFileParser::Occurrence& occurrence : found) {
                    EventRecord record;
                    // An override is told apart by its original start in seconds, as in
                    // "uid/1714554000"; occurrences of the series share the bare UID.
                    record.identifier = event.recurrenceID
                                            ? event.uid + u'/'
                                                  + QString::number(static_cast<qint64>(*event.recurrenceID))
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
                    // The parser looked for a link when it read the file, so this holds also where
                    // meetingLink is empty.
                    record.isLinkSearched = true;
                    record.meetingLink = event.meetingLink;
                    records.append(std::move(record));
                }
            }
            // Generated instances are charged even when the file is left out, because the work was
            // done. Occurrences are charged further down, only for records that stay.
            const qsizetype instances = given.instances - budget.instances;
            m_generatedInstances += instances;
            left.instances -= instances;
            if (budget.isSpent) {
                // Part of a file would be worse than none: left out whole, and told.
                records.resize(first);
                if (!m_toldExpansion.contains(item.path)) {
                    qCWarning(logger()) << "Skipped a calendar item because"
                                        << describe(SkippedItem::Reason::tooManyOccurrences) << ':'
                                        << HubCore::HubLog::privateValue(item.path);
                    m_toldExpansion.insert(item.path);
                }
                m_skipped.append({item.shownPath, SkippedItem::Reason::tooManyOccurrences});
                continue;
            }
            left.occurrences -= records.size() - first;
        }
    }
    m_lastRecordCount = records.size();
    return records;
}

// Compares strictly, so a reminder due exactly at dueBefore is left out, while overdue ones stay
// in without a lower limit. If the root cannot be listed the answer is empty and no scan is made.
QList<ReminderItem> IcsCalendarTree::reminders(const Options& options, double dueBefore)
{
    QList<ReminderItem> items;
    if (status(options.root) != HubCore::PermissionStatus::granted)
        return items;
    for (const Calendar& calendar : scan(options)) {
        for (const Item& item : calendar.items) {
            if (!item.outcome.file)
                continue;
            for (const IcsReminder& reminder : item.outcome.file->reminders) {
                if (reminder.due >= dueBefore)
                    continue;
                items.append(
                    ReminderItem{reminder.uid, reminder.title, reminder.due, reminder.hasDueTime, calendar.info.color});
            }
        }
    }
    return items;
}

} // namespace ModuleCalendar
