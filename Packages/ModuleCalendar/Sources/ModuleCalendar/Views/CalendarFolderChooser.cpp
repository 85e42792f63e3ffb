/*
 * Makes the callable that asks for the calendar folder and puts it into the permission
 * environment. Once called, it waits for a turn of the event loop, runs the picker, stores a
 * chosen path and then has PermissionCenter report the status to the handler. The picker's result
 * reaches that status read only through the stored setting.
 */
#include <ModuleCalendar/Views/CalendarFolderChooser.h>

#include <HubCore/Permissions/CalendarFolder.h>
#include <HubCore/Platform/UserDefaults.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QTimer>

namespace ModuleCalendar::CalendarFolderChooser {

PickFolder livePicker()
{
    return [](const QString& start) {
        return QFileDialog::getExistingDirectory(
            nullptr, QCoreApplication::translate("CalendarFolderChooser", "Choose Your Calendar Folder"), start);
    };
}

std::function<void(QObject*, HubCore::PermissionCenter::StatusHandler)>
hook(HubCore::UserDefaults& defaults, PickFolder pick,
     std::function<HubCore::CalendarFolder::Readability(const QString&)> readFolder)
{
    return [&defaults, pick = std::move(pick),
            readFolder = std::move(readFolder)](QObject* context, HubCore::PermissionCenter::StatusHandler done) {
        // Without a context the application object receives the timer. If the receiver is
        // destroyed before the timer fires, Qt drops the call and `done` is not run.
        QObject* receiver = context ? context : QCoreApplication::instance();
        // The dialog runs its own loop, so never inside the caller's call.
        QTimer::singleShot(0, receiver, [&defaults, pick, readFolder, context, done = std::move(done)] {
            const HubCore::CalendarFolder::Location current = HubCore::CalendarFolder::location(&defaults);
            const QString start = QDir(current.path).exists() ? current.path : QDir::homePath();
            const QString chosen = pick ? pick(start) : QString();
            // Cleaning resolves redundant parts, so "/data/old/../events" is stored as
            // "/data/events".
            if (!chosen.isEmpty())
                defaults.setString(HubCore::CalendarFolder::settingKey(), QDir::cleanPath(chosen));
            // Reached after a cancelled choice too, so the handler is still passed on and the
            // status reflects the unchanged setting.
            HubCore::PermissionCenter::Environment reading;
            reading.defaults = &defaults;
            reading.readFolder = readFolder;
            HubCore::PermissionCenter::status(HubCore::HubPermission::calendars, context, done, reading);
        });
    };
}

void install(HubCore::PermissionCenter::Environment& permissions, HubCore::UserDefaults& defaults)
{
    permissions.defaults = &defaults;
    // The reader is copied at this point; one assigned to `permissions` later would not reach the
    // hook.
    permissions.chooseCalendarFolder = hook(defaults, livePicker(), permissions.readFolder);
}

} // namespace ModuleCalendar::CalendarFolderChooser
