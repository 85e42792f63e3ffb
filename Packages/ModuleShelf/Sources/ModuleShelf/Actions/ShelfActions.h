#pragma once

#include <QDBusConnection>
#include <QList>
#include <QUrl>

#include <functional>

namespace HubCore {
class ProcessRunner;
}

namespace ModuleShelf {

// What the shelf does to files outside itself. Nothing here runs a shelf file: opening hands
// the URL to the desktop's opener.
struct ShelfActions {
    // Opens the file with the user's default application.
    std::function<void(const QUrl&)> open;
    // Shows the files that still exist selected together in the file manager, in one request
    // (or one folder when none exists or no file manager answers).
    std::function<void(const QList<QUrl>&)> reveal;
    // Hands the files to the device chooser of the phone link service.
    std::function<void(const QList<QUrl>&)> airDrop;
    // Whether that service runs and has a reachable paired device; false hides every control.
    std::function<bool(const QList<QUrl>&)> canAirDrop;

    // Over the session bus and the process runner, which must outlive the actions.
    static ShelfActions live(HubCore::ProcessRunner& runner, QDBusConnection sessionBus = QDBusConnection::sessionBus());

    // The KDE Connect daemon's reachable paired devices on `bus`; empty when it is not there.
    static QStringList reachableDevices(const QDBusConnection& bus);
};

} // namespace ModuleShelf
