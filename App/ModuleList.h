#pragma once

#include <HubCore/Module/HubModule.h>

#include <memory>
#include <vector>

namespace NotchKit {
struct AppServices;
}

namespace Brimvale {

// The application's modules in their fixed registry order, each made over `services`, which
// outlive them.
std::vector<std::unique_ptr<HubCore::HubModule>> makeAllModules(const NotchKit::AppServices& services);

} // namespace Brimvale
