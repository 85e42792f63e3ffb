#pragma once

#include <NotchKit/Module/FeatureModule.h>

#include <memory>
#include <vector>

namespace NotchKit {
struct AppServices;
}

namespace ModuleStatusBoard {
class StatusBoardModule;
}

namespace Brimvale {

struct ApplicationModules {
    // In the fixed registry order.
    std::vector<std::unique_ptr<NotchKit::FeatureModule>> modules;
    // The one of them that the status receiver and the status actions speak to.
    ModuleStatusBoard::StatusBoardModule* statusBoard = nullptr;
};

// The application's modules, each made over `services`, which outlive them.
ApplicationModules makeApplicationModules(const NotchKit::AppServices& services);
// The same modules alone.
std::vector<std::unique_ptr<NotchKit::FeatureModule>> makeAllModules(const NotchKit::AppServices& services);

} // namespace Brimvale
