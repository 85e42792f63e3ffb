/*
 * Gives view tests a server monitor that runs in virtual time, either on its own or inside the
 * whole module. Each world owns the fakes its subject runs on, and the subject reads them for as
 * long as it lives. A test adds servers to the store and then settles the world, which starts the
 * monitor if needed, moves the clock forward and drains Qt's events, so a view finds results
 * without real waiting.
 */
#pragma once

#include "ModuleFixtures.h"
#include "MonitorFixtures.h"

#include <ModuleServerMonitor/Monitoring/ServerMonitor.h>
#include <ModuleServerMonitor/Storage/ServerStore.h>

#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/FakeServerChecker.h>
#include <TestSupport/ManualScheduler.h>

#include <HubCore/Platform/InMemoryDefaults.h>

#include <QApplication>

namespace ViewFixtures {

// Starts the monitor if needed and lets every due check answer.
inline void settle(ModuleServerMonitor::ServerMonitor& monitor, TestSupport::ManualScheduler& scheduler)
{
    if (!monitor.isRunning())
        monitor.start();
    // The first step passes the coalescing delay by 0.1, so a restart held back by it comes due;
    // the second gives time to work scheduled during the first.
    scheduler.advance(ModuleServerMonitor::ServerMonitor::restartCoalescing + 0.1);
    scheduler.advance(0.1);
    QApplication::processEvents();
}

// A monitor over a scripted checker in virtual time, for the views to read.
struct MonitorWorld {
    MonitorWorld() : monitor(store, QStringLiteral("serverMonitor"), checker, poster, scheduler, nullptr) {}

    ModuleServerMonitor::Server add(const QString& name, const QString& host = QStringLiteral("box.example"))
    {
        ModuleServerMonitor::Server made = MonitorFixtures::server(name, host);
        store.add(made);
        return made;
    }
    void settle() { ViewFixtures::settle(monitor, scheduler); }

    // Members are built in this order and destroyed in reverse, so the monitor, which is handed
    // the others, must stay last.
    TestSupport::ManualScheduler scheduler;
    HubCore::InMemoryDefaults defaults;
    ModuleServerMonitor::ServerStore store{defaults};
    TestSupport::FakeServerChecker checker{scheduler};
    TestSupport::FakeActivityPoster poster;
    ModuleServerMonitor::ServerMonitor monitor;
};

// The module itself over a scripted checker in virtual time.
struct ModuleWorld {
    ModuleServerMonitor::ServerStore& store() { return module.monitor().store(); }
    void add(const QString& name) { store().add(MonitorFixtures::server(name)); }
    void settle() { ViewFixtures::settle(module.monitor(), scheduler); }

    TestSupport::ManualScheduler scheduler;
    HubCore::InMemoryDefaults defaults;
    TestSupport::FakeActivityPoster poster;
    // Stands before the module so that its null is set first; declared later, that null would
    // overwrite a pointer stored here while the module is built.
    TestSupport::FakeServerChecker* checker = nullptr;
    ModuleServerMonitor::ServerMonitorModule module{
        ModuleFixtures::environment(defaults, scheduler, poster, nullptr, checker)};
};

} // namespace ViewFixtures
