#pragma once

#include <ModuleCalendar/Models/CalendarInfo.h>
#include <ModuleCalendar/Models/EventRecord.h>
#include <ModuleCalendar/Models/ReminderItem.h>
#include <ModuleCalendar/Models/SkippedItem.h>
#include <ModuleCalendar/Schedule/CalendarSchedule.h>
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
// modification time, so a refresh parses only what changed. Not thread-safe: one thread only.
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

    explicit IcsCalendarTree(std::shared_ptr<const VdirReading> reader);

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

    // The item files the latest walk had to leave out, in the order walked.
    const QList<SkippedItem>& skipped() const { return m_skipped; }

    // Files parsed since this tree was made (cache misses), for tests and the benchmark.
    qint64 parsedFiles() const { return m_parsedFiles; }

private:
    struct Calendar {
        CalendarInfo info;
        QList<std::shared_ptr<const IcsFile>> files; // in file-name order
    };
    struct Cached {
        qint64 size = 0;
        qint64 modified = 0;
        std::shared_ptr<const IcsFile> file; // none when it could not be read as iCalendar
        quint64 generation = 0;
        std::optional<SkippedItem::Reason> skipped; // why there is no file
    };

    QList<Calendar> scan(const Options& options);
    void walk(const QString& folder, const QString& id, const QString& parentName, int depth,
              QSet<QPair<quint64, quint64>>& visited, QList<Calendar>& found);
    // `shownPath` names the file below the root, for the list of skipped files.
    std::shared_ptr<const IcsFile> fileAt(const QString& path, const QString& shownPath, const VdirReading::Entry& entry);
    void skip(const QString& path, const QString& shownPath, const VdirReading::Entry& entry,
              SkippedItem::Reason reason, bool remembered);
    std::optional<QString> smallText(const QString& path) const;

    std::shared_ptr<const VdirReading> m_reader;
    QHash<QString, Cached> m_cache;
    QList<SkippedItem> m_skipped;
    QTimeZone m_cacheZone;
    quint64 m_generation = 0;
    qint64 m_parsedFiles = 0;
    std::atomic<bool> m_cancelled{false};
};

} // namespace ModuleCalendar
