#pragma once

// Header only: TestSupport itself does not link NotchKit; the tests that include this do.

#include <TestSupport/FakePointerEventSource.h>
#include <TestSupport/ManualScheduler.h>

#include <NotchKit/App/AppServices.h>
#include <NotchKit/State/ActivityCenter.h>
#include <NotchKit/State/NotchSettings.h>

#include <HubCore/Module/ModuleRegistry.h>
#include <HubCore/Platform/HttpSession.h>
#include <HubCore/Permissions/PermissionCenter.h>
#include <HubCore/Platform/InMemoryDefaults.h>
#include <HubCore/Presence/UserPresence.h>
#include <HubCore/Process/ProcessRunner.h>

#include <HubDesign/Tokens/HubTiming.h>

#include <QDBusConnection>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace TestSupport {

// The application's services for a test: defaults in memory, virtual time (the network session's
// limits too), a presence without
// sources (the user is always there), a fake pointer, no compositor watch, and permissions that
// reach nothing outside. The registry exists once makeRegistry() has made it.
struct TestServices {
    HubCore::InMemoryDefaults defaults;
    NotchKit::NotchSettings islandSettings{&defaults};
    ManualScheduler scheduler;
    HubCore::UserPresence presence{{}};
    NotchKit::ActivityCenter activityCenter{scheduler, HubDesign::HubTiming::peekMergeWindow};
    HubCore::PermissionCenter::Environment permissions{
        .isWindowManagerReachable = [] { return false; },
        .sessionBus = [] { return QDBusConnection(QString()); },
        .currentDesktops = [] { return QStringList(); },
        .openPage = [](const HubCore::DesktopSettingsPage&) { return false; },
    };
    HubCore::ProcessRunner processRunner;
    HubCore::HttpSession http{scheduler};
    FakePointerEventSource pointer;
    std::unique_ptr<HubCore::ModuleRegistry> registry;
    // The system's version the registry compares requirements with; none meets every one.
    std::optional<HubCore::OperatingSystemVersion> runningSystem;

    NotchKit::AppServices services()
    {
        NotchKit::AppServices made;
        made.defaults = &defaults;
        made.islandSettings = &islandSettings;
        made.clock = &scheduler.clock();
        made.scheduler = &scheduler;
        made.presence = &presence;
        made.activityCenter = &activityCenter;
        made.permissions = &permissions;
        made.processRunner = &processRunner;
        made.http = &http;
        made.pointer = &pointer;
        made.registry = registry.get();
        return made;
    }

    // The modules are made over these services, as the application makes its own.
    // `makeModules` gives a vector of modules of any one HubModule type.
    template <class Make>
    HubCore::ModuleRegistry& makeRegistry(const Make& makeModules)
    {
        std::vector<std::unique_ptr<HubCore::HubModule>> modules;
        for (auto& module : makeModules(services()))
            modules.push_back(std::move(module));
        registry = std::make_unique<HubCore::ModuleRegistry>(std::move(modules), defaults, runningSystem);
        return *registry;
    }
};

} // namespace TestSupport
