#pragma once

#include <HubCore/Platform/Scheduler.h>

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace HubCore {
class TimeNotices;
}

namespace ModuleCalendar {

class CalendarChanges;

// Everything outside that can make the calendar's state stale: the calendar store changed, or
// the system's time notices (wake, clock set, zone, day). Reported only between start() and
// stop(). Main thread.
class CalendarSystemEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Begins reporting; does nothing while reporting.
    virtual void start() = 0;
    // Ends reporting and drops every watch and timer; does nothing while stopped.
    virtual void stop() = 0;

Q_SIGNALS:
    void storeChanged();
    void didWake();
    void clockSet();
    void timeZoneChanged();
    void dayChanged();
};

// The calendar folder's tree watched with inotify, one watch per folder (the root, every folder
// below it and the root's parent, which sees the root itself replaced), beside the system's time
// notices. A file written in place, created, renamed in or out or removed is a store change, and
// is noted by name in `changes`, so the store reads only that file; a folder coming or going, or
// lost events, note that anything may have changed. The watches are laid again shortly after
// folders change, and on every day change and wake; when the kernel's watch limit refuses some,
// changes there are read at the next day change or wake, and every read lists the tree.
class LinuxCalendarSystemEvents final : public CalendarSystemEvents {
    Q_OBJECT
public:
    // Folders below the root watched at most; deeper or further ones are read on the next
    // notice only.
    static constexpr qsizetype folderLimit = 1024;
    static constexpr double rearmDelay = 0.3;

    // `notices` and `scheduler` must outlive this; `rootFolder` is asked at every re-arm.
    LinuxCalendarSystemEvents(HubCore::TimeNotices& notices, HubCore::Scheduler& scheduler,
                              std::function<QString()> rootFolder, std::shared_ptr<CalendarChanges> changes = {},
                              QObject* parent = nullptr);
    ~LinuxCalendarSystemEvents() override;

    void start() override;
    void stop() override;

    bool isStarted() const { return m_started; }
    // The folders watched now (the root's parent included), sorted.
    QStringList watchedFolders() const;
    // Whether the last re-arm could watch every folder it wanted.
    bool watchesEverything() const { return m_complete; }

private:
    // The root's identity: a folder swapped for a link, or a new folder, is another root.
    struct RootIdentity {
        bool exists = false;
        quint64 device = 0;
        quint64 inode = 0;
        quint64 linkInode = 0;
        QString path;
        friend bool operator==(const RootIdentity&, const RootIdentity&) = default;
    };
    static RootIdentity identify(const QString& root);
    static QStringList foldersBelow(const QString& root);

    void onReadable();
    void scheduleRearm();
    // Lays the watches for the tree as it is now; true when the root is another one than before
    // or folders are watched that were not, whose files nobody has heard of.
    bool rearm();
    void unwatch(const QString& folder);
    void onRetryNotice();
    void noteEverything();

    HubCore::TimeNotices& m_notices;
    HubCore::Scheduler& m_scheduler;
    std::function<QString()> m_rootFolder;
    std::shared_ptr<CalendarChanges> m_changes;
    int m_inotify = -1;
    QSocketNotifier* m_notifier = nullptr;
    QHash<int, QString> m_folderOf; // watch -> folder
    QHash<QString, int> m_watchOf;  // folder -> watch
    QList<QMetaObject::Connection> m_connections;
    HubCore::ScheduledTask m_rearmTask;
    RootIdentity m_root;
    QString m_parent;
    bool m_started = false;
    bool m_complete = true;
};

} // namespace ModuleCalendar
