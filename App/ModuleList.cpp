#include <App/ModuleList.h>

#include <App/Intents/OpenIslandAction.h>

#include <ModuleAudioMixer/AudioMixerModule.h>
#include <ModuleCalendar/CalendarModule.h>
#include <ModuleDevices/DevicesModule.h>
#include <ModulePortManager/PortManagerModule.h>
#include <ModulePrompter/PrompterModule.h>
#include <ModuleScreenshots/ScreenshotsModule.h>
#include <ModuleServerMonitor/ServerMonitorModule.h>
#include <ModuleShelf/ShelfModule.h>
#include <ModuleShipments/ShipmentsModule.h>
#include <ModuleStatusBoard/StatusBoardModule.h>
#include <ModuleTools/ToolsModule.h>
#include <ModuleTurkey/TurkeyModule.h>
#include <ModuleWindowLayouts/WindowLayoutsModule.h>

#include <NotchKit/App/AppServices.h>

namespace Brimvale {

std::vector<std::unique_ptr<NotchKit::FeatureModule>> makeAllModules(const NotchKit::AppServices& services)
{
    // This order is the registry's, which the menu and the settings follow.
    std::vector<std::unique_ptr<NotchKit::FeatureModule>> modules;
    modules.push_back(std::make_unique<ModuleServerMonitor::ServerMonitorModule>(
        ModuleServerMonitor::ServerMonitorModule::Environment::live(services)));
    auto portManager = ModulePortManager::PortManagerModule::Environment::live(services);
    // The port list's answer opens the island the way every action's answer does.
    portManager.openIslandForAnswer = [services](const QString& tab) { openIslandForAnswer(services, tab); };
    modules.push_back(std::make_unique<ModulePortManager::PortManagerModule>(std::move(portManager)));
    auto screenshots = ModuleScreenshots::ScreenshotsModule::Environment::live(services);
    // The search's answer opens the island the way every action's answer does.
    screenshots.openIsland = [services](const QString& tab) { openIslandForAnswer(services, tab); };
    modules.push_back(std::make_unique<ModuleScreenshots::ScreenshotsModule>(std::move(screenshots)));
    modules.push_back(std::make_unique<ModuleWindowLayouts::WindowLayoutsModule>(
        ModuleWindowLayouts::WindowLayoutsModule::Environment::live(services)));
    modules.push_back(std::make_unique<ModuleAudioMixer::AudioMixerModule>(
        ModuleAudioMixer::AudioMixerModule::Environment::live(services)));
    modules.push_back(std::make_unique<ModuleShipments::ShipmentsModule>(
        ModuleShipments::ShipmentsModule::Environment::live(services)));
    modules.push_back(
        std::make_unique<ModuleTools::ToolsModule>(ModuleTools::ToolsModule::Environment::live(services)));
    modules.push_back(std::make_unique<ModuleCalendar::CalendarModule>(
        ModuleCalendar::CalendarModule::Environment::live(services)));
    modules.push_back(
        std::make_unique<ModuleDevices::DevicesModule>(ModuleDevices::DevicesModule::Environment::live(services)));
    modules.push_back(std::make_unique<ModuleShelf::ShelfModule>(ModuleShelf::ShelfModule::Environment::live(services)));
    modules.push_back(std::make_unique<ModuleStatusBoard::StatusBoardModule>(
        ModuleStatusBoard::StatusBoardModule::Environment::live(services)));
    modules.push_back(
        std::make_unique<ModulePrompter::PrompterModule>(ModulePrompter::PrompterModule::Environment::live(services)));
    modules.push_back(
        std::make_unique<ModuleTurkey::TurkeyModule>(ModuleTurkey::TurkeyModule::Environment::live(services)));
    return modules;
}

} // namespace Brimvale
