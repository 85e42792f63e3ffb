/*
 * Creates the application's feature modules, each with a live environment made from the shared
 * services, and returns them in one owning vector. The order of the push_back calls is the order
 * in the result. The status board is also given out as a plain pointer, for callers that need its
 * concrete type; the vector remains its owner.
 */
#include <App/ModuleList.h>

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

// A new module belongs at the position it should have in the registry's order, not simply at the
// end. The result is returned by value; only the owning pointers move, never the modules, so
// statusBoard stays valid for as long as the vector holds that module.
ApplicationModules makeApplicationModules(const NotchKit::AppServices& services)
{
    // This order is the registry's, which the menu and the settings follow.
    ApplicationModules made;
    std::vector<std::unique_ptr<NotchKit::FeatureModule>>& modules = made.modules;
    modules.push_back(std::make_unique<ModuleServerMonitor::ServerMonitorModule>(
        ModuleServerMonitor::ServerMonitorModule::Environment::live(services)));
    modules.push_back(std::make_unique<ModulePortManager::PortManagerModule>(
        ModulePortManager::PortManagerModule::Environment::live(services)));
    modules.push_back(std::make_unique<ModuleScreenshots::ScreenshotsModule>(
        ModuleScreenshots::ScreenshotsModule::Environment::live(services)));
    modules.push_back(std::make_unique<ModuleWindowLayouts::WindowLayoutsModule>(
        ModuleWindowLayouts::WindowLayoutsModule::Environment::live(services)));
    modules.push_back(std::make_unique<ModuleAudioMixer::AudioMixerModule>(
        ModuleAudioMixer::AudioMixerModule::Environment::live(services)));
    modules.push_back(std::make_unique<ModuleShipments::ShipmentsModule>(
        ModuleShipments::ShipmentsModule::Environment::live(services)));
    modules.push_back(
        std::make_unique<ModuleTools::ToolsModule>(ModuleTools::ToolsModule::Environment::live(services)));
    modules.push_back(
        std::make_unique<ModuleCalendar::CalendarModule>(ModuleCalendar::CalendarModule::Environment::live(services)));
    modules.push_back(
        std::make_unique<ModuleDevices::DevicesModule>(ModuleDevices::DevicesModule::Environment::live(services)));
    modules.push_back(
        std::make_unique<ModuleShelf::ShelfModule>(ModuleShelf::ShelfModule::Environment::live(services)));
    auto statusBoard = std::make_unique<ModuleStatusBoard::StatusBoardModule>(
        ModuleStatusBoard::StatusBoardModule::Environment::live(services));
    // The address has to be taken before the move on the next line, which leaves the local pointer
    // empty.
    made.statusBoard = statusBoard.get();
    modules.push_back(std::move(statusBoard));
    modules.push_back(
        std::make_unique<ModulePrompter::PrompterModule>(ModulePrompter::PrompterModule::Environment::live(services)));
    modules.push_back(
        std::make_unique<ModuleTurkey::TurkeyModule>(ModuleTurkey::TurkeyModule::Environment::live(services)));
    return made;
}

// The vector is moved out of the temporary result, as its unique pointers can't be copied. The
// plain status board pointer is dropped with the rest; a caller that needs it uses
// makeApplicationModules() instead.
std::vector<std::unique_ptr<NotchKit::FeatureModule>> makeAllModules(const NotchKit::AppServices& services)
{
    return makeApplicationModules(services).modules;
}

} // namespace Brimvale
