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

} // namespace ModulePortManager
