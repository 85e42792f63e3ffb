#pragma once

#include <QDBusConnection>
#include <QList>
#include <QUrl>

#include <functional>

class QObject;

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
    // Hands the files to the device chooser of the phone link service, once it is found to have
    // a reachable paired device.
    std::function<void(const QList<QUrl>&)> airDrop;
    // Answers whether that service runs and has a reachable paired device (false hides every
    // control) through the callback, on the main thread and only while the context object
    // lives. The live form asks off the main thread: the service is another process.
    using Answer = std::function<void(bool)>;
    std::function<void(const QList<QUrl>&, QObject* context, Answer)> canAirDrop;

    // Over the session bus and the process runner, which must outlive the actions.
    static ShelfActions live(HubCore::ProcessRunner& runner,
                             QDBusConnection sessionBus = QDBusConnection::sessionBus());

    // The KDE Connect daemon's reachable paired devices on `bus`; empty when it is not there or
    // does not answer within half a second. Blocks: call it off the main thread.
    static QStringList reachableDevices(const QDBusConnection& bus);
};

} // namespace ModuleShelf
