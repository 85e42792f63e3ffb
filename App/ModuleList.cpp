#include <App/ModuleList.h>

#include <ModuleStatusBoard/StatusBoardModule.h>

#include <NotchKit/App/AppServices.h>

namespace Brimvale {

std::vector<std::unique_ptr<HubCore::HubModule>> makeAllModules(const NotchKit::AppServices& services)
{
    std::vector<std::unique_ptr<HubCore::HubModule>> modules;
    modules.push_back(std::make_unique<ModuleStatusBoard::StatusBoardModule>(services));
    return modules;
}

} // namespace Brimvale
