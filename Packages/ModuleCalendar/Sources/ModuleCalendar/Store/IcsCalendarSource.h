#pragma once

#include <ModuleCalendar/Store/CalendarSource.h>
#include <ModuleCalendar/Store/IcsCalendarTree.h>

#include <HubCore/Permissions/PermissionCenter.h>

#include <QString>
#include <QStringList>
#include <QThread>
#include <QTimeZone>

#include <functional>
#include <memory>

namespace HubCore {
class UserDefaults;
}

namespace ModuleCalendar {

// The calendars and reminders of the calendar folder ("calendar.folder"): iCalendar items in a
// vdir tree, read with libical. Every operation runs in turn on one worker thread of its own;
// the settings are read on the caller's thread when it calls, and the answer is queued back.
class IcsCalendarSource final : public CalendarSource {
public:
    // A string list of the user's own addresses: an attendee at one of them who declined is
    // the user declining.
    static QString ownAddressesKey(); // "calendar.ownAddresses"

    struct Environment {
        // Called on the caller's thread at each operation.
        std::function<QString()> rootFolder;
        std::function<QStringList()> ownAddresses;
        std::function<QTimeZone()> localZone;
        std::shared_ptr<const VdirReading> reader;
        // What the folder watch saw change; without it every read lists the tree.
        std::shared_ptr<CalendarChanges> changes;
        // Lets the user choose the folder and answers the status after (the folder chooser);
        // without it a request only reads the status.
        std::function<void(QObject* context, HubCore::PermissionCenter::StatusHandler done)> requestAccess;

        // Over these defaults, the system's zone and the real file system; requests go through
        // the permissions' calendar folder chooser when `permissions` has one.
        static Environment live(const HubCore::UserDefaults& defaults,
                                const HubCore::PermissionCenter::Environment* permissions = nullptr,
                                std::shared_ptr<CalendarChanges> changes = {});
    };

    explicit IcsCalendarSource(Environment environment);
    // Cuts a read in progress short and waits for the worker to finish.
    ~IcsCalendarSource() override;

    void reset(QObject* context, std::function<void()> done) override;
    void calendars(QObject* context, Answer<QList<CalendarInfo>> done) override;
    void skippedItems(QObject* context, Answer<QList<SkippedItem>> done) override;
    void events(const CalendarSchedule::DateRange& range, const QSet<QString>& calendarIDs, QObject* context,
                Answer<QList<EventRecord>> done) override;
    void remindersStatus(QObject* context, Answer<HubCore::PermissionStatus> done) override;
    void requestRemindersAccess(QObject* context, Answer<HubCore::PermissionStatus> done) override;
    void reminders(double dueBefore, QObject* context, Answer<QList<ReminderItem>> done) override;

    // The worker thread, for tests that check where the work runs.
    const QThread* workerThread() const { return &m_thread; }

private:
    IcsCalendarTree::Options options() const;
    // Runs `work` with the tree on the worker and hands its result to `done` on `context`'s thread.
    template <typename T>
    void run(QObject* context, std::function<T(IcsCalendarTree&)> work, Answer<T> done);

    Environment m_environment;
    QThread m_thread;
    QObject* m_worker;                       // lives on m_thread
    std::shared_ptr<IcsCalendarTree> m_tree; // touched only on m_thread
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

} // namespace ModuleCalendar
