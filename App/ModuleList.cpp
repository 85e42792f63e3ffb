#include <App/ModuleList.h>

#include <ModuleStatusBoard/StatusBoardModule.h>

#include <HubCore/Module/ModuleRegistry.h>
#include <HubCore/Platform/UserDefaults.h>

#include <QCoreApplication>

namespace Brimvale {

std::vector<std::unique_ptr<HubCore::HubModule>> makeAllModules()
{
    std::vector<std::unique_ptr<HubCore::HubModule>> modules;
    modules.push_back(std::make_unique<ModuleStatusBoard::StatusBoardModule>());
    return modules;
}

HubCore::ModuleRegistry& sharedModuleRegistry()
{
    static auto* registry = new HubCore::ModuleRegistry(makeAllModules(), HubCore::UserDefaults::standard(),
                                                        QCoreApplication::instance());
    return *registry;
}

} // namespace Brimvale
