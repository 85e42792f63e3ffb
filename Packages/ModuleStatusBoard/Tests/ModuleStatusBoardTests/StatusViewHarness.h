#pragma once

#include "StatusFixtures.h"

#include <ModuleStatusBoard/StatusBoardModule.h>
#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/ManualScheduler.h>

#include <HubCore/Platform/InMemoryDefaults.h>

#include <QLocale>

#include <memory>

namespace StatusFixtures {

// An enabled, accepting module on virtual time, for building its views.
struct StatusViewHarness {
    TestSupport::ManualScheduler scheduler;
    HubCore::InMemoryDefaults defaults;
    TestSupport::FakeActivityPoster poster;
    std::unique_ptr<ModuleStatusBoard::StatusBoardModule> module;

    StatusViewHarness()
        : module(std::make_unique<ModuleStatusBoard::StatusBoardModule>(
              std::make_unique<ModuleStatusBoard::StatusBoardSettings>(defaults), poster, scheduler))
    {
        module->setEnabled(true);
        module->settings().setAcceptsStatuses(true);
    }

    void send(const QString& source, const QString& title, State state, std::optional<QString> detail = {},
              ModuleStatusBoard::StatusChannel channel = ModuleStatusBoard::StatusChannel::commandLine)
    {
        module->receive(status(source, title, state, std::move(detail)), channel);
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
