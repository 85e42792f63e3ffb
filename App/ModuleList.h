#pragma once

#include <NotchKit/Module/FeatureModule.h>

#include <memory>
#include <vector>

namespace NotchKit {
struct AppServices;
}

namespace Brimvale {

// The application's modules in their fixed registry order, each made over `services`, which
// outlive them.
std::vector<std::unique_ptr<NotchKit::FeatureModule>> makeAllModules(const NotchKit::AppServices& services);

} // namespace Brimvale
