/*
 * Builds servers and metrics for tests with small fixed defaults, so a test states just what it
 * cares about; a server gets a fresh random id, so two with one name still differ.
 */
#pragma once

#include <ModuleServerMonitor/Models/Server.h>
#include <ModuleServerMonitor/Models/ServerMetrics.h>
#include <ModuleServerMonitor/Models/ServerSnapshot.h>

#include <QDateTime>
#include <QUuid>

namespace MonitorFixtures {

inline ModuleServerMonitor::Server server(const QString& name, const QString& host = QStringLiteral("box.example"))
{
    ModuleServerMonitor::Server made;
    made.id = QUuid::createUuid();
    made.name = name;
    made.host = host;
    return made;
}

// Metrics with the given disks (mount point, used fraction) and memory.
inline ModuleServerMonitor::ServerMetrics metrics(QList<std::pair<QString, double>> disks = {}, double memory = 0.2)
{
    ModuleServerMonitor::ServerMetrics made;
    made.cpuCount = 2;
    made.load1 = made.load5 = made.load15 = 0.1;
    made.memoryTotal = 1000;
    // Amounts are parts of 1000: memory 0.2 leaves (1 - 0.2) * 1000 = 800 available.
    made.memoryAvailable = static_cast<std::uint64_t>((1 - memory) * 1000);
    for (const auto& [mount, used] : disks)
        made.disks.append(
            {mount, static_cast<std::uint64_t>(used * 1000), static_cast<std::uint64_t>((1 - used) * 1000)});
    return made;
}

} // namespace MonitorFixtures
