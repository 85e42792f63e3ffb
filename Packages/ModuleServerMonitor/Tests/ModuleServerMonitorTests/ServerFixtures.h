#pragma once

#include <ModuleServerMonitor/Models/Server.h>

#include <QDateTime>
#include <QTimeZone>
#include <QUuid>

namespace ServerFixtures {

inline QUuid uuid(const char* text) { return QUuid::fromString(QLatin1String(text)); }

// A server with one of everything, and a health URL that carries a password.
inline ModuleServerMonitor::Server fullServer()
{
    using namespace ModuleServerMonitor;
    Server server;
    server.id = uuid("3f2504e0-4f89-11d3-9a0c-0305e82c3301");
    server.name = QStringLiteral("Build box");
    server.host = QStringLiteral("build.secret-host.example");
    server.port = 2222;
    server.user = QStringLiteral("deploy");
    server.domains = {
        {uuid("a1b2c3d4-0000-4000-8000-000000000001"), QStringLiteral("https://Shop.Example.com/cart"),
         QDateTime(QDate(2027, 3, 1), QTime(12, 0, 0, 250), QTimeZone::utc())},
        {uuid("a1b2c3d4-0000-4000-8000-000000000002"), QStringLiteral("example.org"), std::nullopt},
    };
    server.httpChecks = {
        {uuid("b1b2c3d4-0000-4000-8000-000000000001"),
         QStringLiteral("https://admin:hunter2@status.secret-host.example/health"), 204},
    };
    return server;
}

} // namespace ServerFixtures
