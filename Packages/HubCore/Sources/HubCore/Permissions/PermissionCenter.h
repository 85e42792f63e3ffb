#pragma once

#include <HubCore/Module/HubPermission.h>
#include <HubCore/Permissions/CalendarFolder.h>
#include <HubCore/Permissions/PermissionStatus.h>

#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class QObject;

namespace HubCore {

class UserDefaults;

// A desktop's settings program opened on one of its pages.
struct DesktopSettingsPage {
    QString program;
    QStringList arguments;
    friend bool operator==(const DesktopSettingsPage&, const DesktopSettingsPage&) = default;
};

// Reads where each permission stands, asks for it where the system has a request, and opens
// the desktop's settings for it. On Linux: accessibility is an X11 display with an EWMH window
// manager; notifications are a notification server on the session bus; calendars are the
// calendar folder being readable; audio capture and folder access are decided on first use.
namespace PermissionCenter {

using StatusHandler = std::function<void(PermissionStatus)>;

struct Environment {
    // Called on a worker thread, and may block there.
    std::function<bool()> isWindowManagerReachable;
    std::function<QDBusConnection()> sessionBus;
    // The entries of XDG_CURRENT_DESKTOP, in order.
    std::function<QStringList()> currentDesktops;
    // Starts a settings program that outlives the call; false when it could not be started.
    std::function<bool(const DesktopSettingsPage&)> openPage;
    // Where "calendar.folder" is read, on the caller's thread; without them, the default folder.
    const UserDefaults* defaults = nullptr;
    // Called on a worker thread; CalendarFolder::readability when empty.
    std::function<CalendarFolder::Readability(const QString&)> readFolder{};
    // The calendars' request and "open settings": lets the user choose the folder, stores it and
    // answers the new status once on `context`'s thread. Without it a request only reads.
    std::function<void(QObject* context, StatusHandler done)> chooseCalendarFolder{};

    static Environment live();
};

// Never asks the user and never blocks: what may block is read on a worker thread. `done` runs
// once on a later turn of `context`'s thread (the main thread without one), unless `context` is
// gone by then.
void status(HubPermission permission, QObject* context, StatusHandler done,
            const Environment& environment = Environment::live());
// Nothing on Linux shows a prompt for these permissions, so this answers the status read now;
// for calendars it runs the folder chooser when there is one.
void request(HubPermission permission, QObject* context, StatusHandler done,
             const Environment& environment = Environment::live());

// The System Settings link of each permission, kept as its identity across platforms.
std::optional<QUrl> settingsURL(HubPermission permission);
// The nearest page for `permission` in the first known desktop of `desktops`, if any.
std::optional<DesktopSettingsPage> desktopSettingsPage(HubPermission permission, const QStringList& desktops);
// Opens that page; does nothing when there is none or its program is missing. For calendars it
// runs the folder chooser, when there is one.
void openSystemSettings(HubPermission permission, const Environment& environment = Environment::live());

} // namespace PermissionCenter

} // namespace HubCore
