#pragma once

#include <HubCore/Module/HubPermission.h>
#include <HubCore/Permissions/PermissionStatus.h>

#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class QObject;

namespace HubCore {

// A desktop's settings program opened on one of its pages.
struct DesktopSettingsPage {
    QString program;
    QStringList arguments;
    friend bool operator==(const DesktopSettingsPage&, const DesktopSettingsPage&) = default;
};

// Reads where each permission stands, asks for it where the system has a request, and opens
// the desktop's settings for it. On Linux: accessibility is an X11 display with an EWMH window
// manager; notifications are a notification server on the session bus; calendars are plain
// files nothing guards; audio capture and folder access are decided on first use.
namespace PermissionCenter {

struct Environment {
    // Called on a worker thread, and may block there.
    std::function<bool()> isWindowManagerReachable;
    std::function<QDBusConnection()> sessionBus;
    // The entries of XDG_CURRENT_DESKTOP, in order.
    std::function<QStringList()> currentDesktops;
    // Starts a settings program that outlives the call; false when it could not be started.
    std::function<bool(const DesktopSettingsPage&)> openPage;

    static Environment live();
};

using StatusHandler = std::function<void(PermissionStatus)>;

// Never asks the user and never blocks: what may block is read on a worker thread. `done` runs
// once on a later turn of `context`'s thread (the main thread without one), unless `context` is
// gone by then.
void status(HubPermission permission, QObject* context, StatusHandler done,
            const Environment& environment = Environment::live());
// Nothing on Linux shows a prompt for these permissions, so this answers the status read now.
void request(HubPermission permission, QObject* context, StatusHandler done,
             const Environment& environment = Environment::live());

// The System Settings link of each permission, kept as its identity across platforms.
std::optional<QUrl> settingsURL(HubPermission permission);
// The nearest page for `permission` in the first known desktop of `desktops`, if any.
std::optional<DesktopSettingsPage> desktopSettingsPage(HubPermission permission, const QStringList& desktops);
// Opens that page; does nothing when there is none or its program is missing.
void openSystemSettings(HubPermission permission, const Environment& environment = Environment::live());

} // namespace PermissionCenter

} // namespace HubCore
