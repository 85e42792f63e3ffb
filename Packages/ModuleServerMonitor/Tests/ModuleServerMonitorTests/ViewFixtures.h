#pragma once

#include "MonitorFixtures.h"

#include <ModuleServerMonitor/Monitoring/ServerMonitor.h>
#include <ModuleServerMonitor/Storage/ServerStore.h>

#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/FakeServerChecker.h>
#include <TestSupport/ManualScheduler.h>

#include <HubCore/Platform/InMemoryDefaults.h>

#include <QApplication>

namespace ViewFixtures {

// A monitor over a scripted checker in virtual time, for the views to read.
struct MonitorWorld {
    MonitorWorld() : monitor(store, QStringLiteral("serverMonitor"), checker, poster, scheduler, nullptr) {}

    ModuleServerMonitor::Server add(const QString& name, const QString& host = QStringLiteral("box.example"))
    {
        ModuleServerMonitor::Server made = MonitorFixtures::server(name, host);
        store.add(made);
        return made;
    }
    // Starts the monitor if needed and lets every due check answer.
    void settle()
    {
        if (!monitor.isRunning())
            monitor.start();
        scheduler.advance(ModuleServerMonitor::ServerMonitor::restartCoalescing + 0.1);
        scheduler.advance(0.1);
        QApplication::processEvents();
    }

    TestSupport::ManualScheduler scheduler;
    HubCore::InMemoryDefaults defaults;
    ModuleServerMonitor::ServerStore store{defaults};
    TestSupport::FakeServerChecker checker{scheduler};
    TestSupport::FakeActivityPoster poster;
    ModuleServerMonitor::ServerMonitor monitor;
};

} // namespace ViewFixtures
