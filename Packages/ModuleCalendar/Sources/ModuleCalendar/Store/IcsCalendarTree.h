#pragma once

#include <ModuleCalendar/Models/CalendarInfo.h>
#include <ModuleCalendar/Models/EventRecord.h>
#include <ModuleCalendar/Models/ReminderItem.h>
#include <ModuleCalendar/Models/SkippedItem.h>
#include <ModuleCalendar/Schedule/CalendarSchedule.h>
#include <ModuleCalendar/Store/CalendarChanges.h>
#include <ModuleCalendar/Store/IcsFile.h>
#include <ModuleCalendar/Store/VdirReading.h>

#include <HubCore/Permissions/PermissionStatus.h>

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <atomic>
#include <memory>
#include <optional>

namespace ModuleCalendar {

// The calendars of one vdir tree, read synchronously. A folder holding items (or a vdir
// "displayname" or "color" file) is a calendar, named by its path below the root; its parent
// folder, when it is not the root, is its account. Parsed files are kept by path, size and
// modification time, so a refresh parses only what changed; with a folder watch's changes it
// reads only the files named there and lists nothing. Not thread-safe: one thread only.
class IcsCalendarTree {
public:
    struct Options {
        QString root;
        QStringList ownAddresses; // matched without case and without "mailto:"
        QTimeZone localZone;      // of all-day dates and floating times
    };

    // An item file is streamed up to this size; what is kept of it (all but long attachments)
    // up to the text limit. Invitations that carry their attachments inline run to megabytes.
    static constexpr qint64 fileSizeLimit = qint64(16) << 20;
    static constexpr qsizetype textSizeLimit = qsizetype(4) << 20;
    static constexpr qsizetype folderEntryLimit = 10'000;
    static constexpr int depthLimit = 8;
    // Occurrences an events read keeps, per file and in all, and recurrence instances it may
    // generate to find them. A file past either is left out whole and told; a calendar people
    // keep has a few dozen events in the two days read, a rule every second has 172,800.
    static constexpr qsizetype fileOccurrenceLimit = 1'000;
    static constexpr qsizetype readOccurrenceLimit = 20'000;
    static constexpr qsizetype fileInstanceLimit = 20'000;
    static constexpr qsizetype readInstanceLimit = 100'000;

    // With `changes`, a read after the first takes what the folder watch noted and reads only
    // those files; without, every read lists the tree.
    explicit IcsCalendarTree(std::shared_ptr<const VdirReading> reader, std::shared_ptr<CalendarChanges> changes = {});

    // Forgets every parsed file.
    void reset();
    // For good (from any thread): a walk in progress stops at its next entry, and later walks
    // find nothing.
    void cancel() { m_cancelled = true; }

    // Granted when the root can be listed, denied when that is refused or it is no folder, not
    // determined when it does not exist.
    HubCore::PermissionStatus status(const QString& root) const;

    QList<CalendarInfo> calendars(const Options& options);
    QList<EventRecord> events(const Options& options, const CalendarSchedule::DateRange& range,
                              const QSet<QString>& calendarIDs);
    QList<ReminderItem> reminders(const Options& options, double dueBefore);

    // The item files the latest read had to leave out, in the order walked; after an events
    // read, followed by those it left out for their occurrences.
    const QList<SkippedItem>& skipped() const { return m_skipped; }

    // For tests and the benchmark: files parsed (cache misses), folders listed and recurrence
    // instances generated since this tree was made.
    qint64 parsedFiles() const { return m_parsedFiles; }
    qint64 listedFolders() const { return m_listedFolders; }
    qint64 generatedInstances() const { return m_generatedInstances; }

private:
    // What reading one item file came to.
    struct Outcome {
        std::shared_ptr<const IcsFile> file;        // none when it could not be read
        std::optional<SkippedItem::Reason> skipped; // why, when that is told
        bool retry = false;                         // read again at the next scan, whatever the watch says
    };
    struct Item {
        QString name;
        QString path; // the folder's path, "/", the name
        QString shownPath;
        Outcome outcome;
    };
    struct Calendar {
        CalendarInfo info; // id and account; title and colour follow the files
        QString folder;
        QString folderTitle; // of a "displayname" file
        std::optional<CalendarColor> folderColor;
        bool hasFolderFiles = false; // a "displayname" or "color" file: a calendar without items
        QList<Item> items;           // every item file, read or not, in name order
    };
    struct Cached {
        qint64 size = 0;
        qint64 modified = 0;
        Outcome outcome;
        quint64 generation = 0;
    };

    const QList<Calendar>& scan(const Options& options);
    void walkTree(const Options& options);
    // Reads only the files `changed` names; false when they tell of more than files of known
    // calendars, so the tree must be walked.
    bool update(const QSet<QString>& changed);
    void walk(const QString& folder, const QString& id, const QString& parentName, int depth,
              QSet<QPair<quint64, quint64>>& visited);
    Outcome fileAt(const Item& item, const VdirReading::Entry& entry, bool force);
    Outcome skip(const Item& item, const VdirReading::Entry& entry, SkippedItem::Reason reason, bool remembered);
    // Title and colour: the folder's files, else the first item that names them, else the folder.
    static void entitle(Calendar& calendar);
    std::optional<QString> smallText(const QString& path) const;

    std::shared_ptr<const VdirReading> m_reader;
    std::shared_ptr<CalendarChanges> m_changes;
    QHash<QString, Cached> m_cache;
    QList<Calendar> m_calendars;            // of the latest scan
    QHash<QString, qsizetype> m_calendarAt; // folder -> index in m_calendars
    QSet<QString> m_walkedFolders;
    bool m_hasWalked = false; // m_calendars is a whole walk of m_walkedRoot in m_cacheZone
    QString m_walkedRoot;
    QList<SkippedItem> m_skipped;
    QSet<QString> m_toldExpansion; // files logged as left out for their occurrences
    QTimeZone m_cacheZone;
    quint64 m_generation = 0;
    qsizetype m_lastRecordCount = 0;
    qint64 m_parsedFiles = 0;
    qint64 m_listedFolders = 0;
    qint64 m_generatedInstances = 0;
    std::atomic<bool> m_cancelled{false};
};

} // namespace ModuleCalendar
