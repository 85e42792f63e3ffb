#pragma once

#include <ModuleServerMonitor/ServerMonitorModule.h>

#include <TestSupport/FakeServerChecker.h>

#include <memory>

namespace ModuleFixtures {

// The module over the given fakes; `checker` is pointed at the scripted checker it makes.
inline ModuleServerMonitor::ServerMonitorModule::Environment
environment(HubCore::UserDefaults& defaults, HubCore::Scheduler& scheduler, NotchKit::ActivityPosting& poster,
            HubCore::SleepWakeSource* sleepWake, TestSupport::FakeServerChecker*& checker)
{
    return {
        .defaults = &defaults,
        .scheduler = &scheduler,
        .activityCenter = &poster,
        .sleepWake = sleepWake,
        .makeChecker =
            [&scheduler, &checker](ModuleServerMonitor::ServerStore&) {
                auto made = std::make_unique<TestSupport::FakeServerChecker>(scheduler);
                checker = made.get();
                return made;
            },
    };
}

} // namespace ModuleFixtures
