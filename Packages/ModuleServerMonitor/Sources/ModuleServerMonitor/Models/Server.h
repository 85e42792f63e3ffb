#pragma once

#include <ModuleServerMonitor/Models/HTTPCheck.h>
#include <ModuleServerMonitor/Models/MonitoredDomain.h>

#include <QList>
#include <QString>
#include <QUuid>

#include <cstdint>

namespace ModuleServerMonitor {

// One watched machine as the user described it. Nothing is validated here: an empty host or
// a port outside 1-65535 is kept as entered, and the ssh client decides what it can use.
struct Server {
    static constexpr std::int64_t defaultPort = 22;

    // The key under which the scheduler keeps the server's snapshot and schedule.
    QUuid id;
    // May be empty.
    QString name;
    QString host;
    std::int64_t port = defaultPort;
    // May be empty.
    QString user;
    QList<MonitoredDomain> domains;
    QList<HTTPCheck> httpChecks;

    // The trimmed name, or the host exactly as stored when the name is blank.
    QString displayName() const;

    bool operator==(const Server&) const = default;
};

} // namespace ModuleServerMonitor
