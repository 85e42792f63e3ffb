#pragma once

#include "FakeSleepBlocker.h"

#include <ModuleTools/ToolsModule.h>

#include <NotchKit/App/AppServices.h>
#include <NotchKit/State/ActivityCenter.h>

#include <memory>

namespace ModuleToolsTests {

// The module's environment over a test's services: a fake blocker unless one is given, and the
// end sound as given.
inline ModuleTools::ToolsModule::Environment
toolsEnvironment(const NotchKit::AppServices& services,
                 std::unique_ptr<ModuleTools::SleepBlocking> blocker = std::make_unique<FakeSleepBlocker>(),
                 ModuleTools::FocusTimer::PlaySound playSound = {})
{
    ModuleTools::ToolsModule::Environment made;
    made.defaults = services.defaults;
    made.poster = services.activityCenter;
    made.scheduler = services.scheduler;
    made.blocker = std::move(blocker);
    made.playSound = std::move(playSound);
    return made;
}

} // namespace ModuleToolsTests
