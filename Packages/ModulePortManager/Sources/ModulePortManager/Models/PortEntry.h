#pragma once

#include <ModulePortManager/Models/ListeningPort.h>
#include <ModulePortManager/Processes/ProcessInspector.h>

#include <QIcon>
#include <QString>

#include <optional>

namespace ModulePortManager {

// One row of the port list: a listening port with what was learned about its process.
struct PortEntry {
    ListeningPort port;
    // None when the process could not be read; such an entry can never be stopped.
    std::optional<ProcessIdentity> identity;
    bool isProtected = true;
    std::optional<QString> appName;
    // Null when there is no owning application or it has no icon.
    QIcon icon;

    QString id() const { return port.id(); }
};

// The progress of stopping one entry's process; no state means no stop under way.
enum class StopState {
    // SIGTERM was delivered; the grace period runs.
    stopping,
    // The grace period ended with the process alive: the user may force it or cancel.
    needsForce,
    // A signal was refused while the process lives.
    failed,
};

} // namespace ModulePortManager
