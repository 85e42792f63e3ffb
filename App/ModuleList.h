#pragma once

#include <HubCore/Module/HubModule.h>

#include <memory>
#include <vector>

namespace HubCore {
class ModuleRegistry;
}

namespace Brimvale {

// The application's modules in their fixed registry order, each made with its own defaults.
// Modules still to come take their places in that order.
std::vector<std::unique_ptr<HubCore::HubModule>> makeAllModules();

// The application's one registry over makeAllModules() and the standard defaults, made on first
// use (main thread only) and kept until the process ends.
HubCore::ModuleRegistry& sharedModuleRegistry();

} // namespace Brimvale
