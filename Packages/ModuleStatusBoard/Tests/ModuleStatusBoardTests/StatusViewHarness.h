#pragma once

#include "StatusFixtures.h"

#include <ModuleStatusBoard/StatusBoardModule.h>
#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/ManualScheduler.h>

#include <HubCore/Module/ModuleRegistry.h>
#include <HubCore/Platform/InMemoryDefaults.h>

#include <QLocale>

#include <memory>
#include <vector>

namespace StatusFixtures {

// An enabled, accepting module on virtual time, for building its views. It is switched as in
// the application, by a registry that owns it.
struct StatusViewHarness {
    TestSupport::ManualScheduler scheduler;
    HubCore::InMemoryDefaults defaults;
    TestSupport::FakeActivityPoster poster;
    // The registry's stored switch, apart from the module's own settings.
    HubCore::InMemoryDefaults switches;
    std::unique_ptr<HubCore::ModuleRegistry> registry;
    ModuleStatusBoard::StatusBoardModule* module = nullptr;

    StatusViewHarness()
    {
        using ModuleStatusBoard::StatusBoardModule;
        switches.setBool(HubCore::ModuleRegistry::defaultsKey(QString(StatusBoardModule::moduleID)), true);
        auto owned = std::make_unique<StatusBoardModule>(environment());
        module = owned.get();
        std::vector<std::unique_ptr<HubCore::HubModule>> modules;
        modules.push_back(std::move(owned));
        registry = std::make_unique<HubCore::ModuleRegistry>(std::move(modules), switches);
        registry->startEnabledModules();
        module->settings().setAcceptsStatuses(true);
    }

    // A module over the harness's defaults, poster and scheduler.
    ModuleStatusBoard::StatusBoardModule::Environment environment()
    {
        return {.defaults = &defaults, .poster = &poster, .scheduler = &scheduler};
    }

    // Through the registry, which also stops or starts the module.
    void setEnabled(bool on) { registry->setEnabled(on, module->id()); }

    void send(const QString& source, const QString& title, State state, std::optional<QString> detail = {},
              ModuleStatusBoard::StatusChannel channel = ModuleStatusBoard::StatusChannel::commandLine)
    {
        module->commands().receive(status(source, title, state, std::move(detail)), channel);
    }

    ModuleStatusBoard::StatusBoard& board() { return module->board(); }
};

// English list and number formats for the duration of a test.
struct EnglishLocale {
    QLocale previous;
    EnglishLocale() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~EnglishLocale() { QLocale::setDefault(previous); }
};

} // namespace StatusFixtures
