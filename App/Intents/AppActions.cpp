/*
 * Passes one catalogue through each feature's add function, then hands it the shortcut list, which
 * replaces any list set before and is matched to actions only when read.
 */
#include <App/Intents/AppActions.h>

#include <App/Intents/AppShortcuts.h>
#include <App/Intents/AutomationCatalogue.h>
#include <App/Intents/IslandFocusFilter.h>
#include <App/Intents/OpenIslandAction.h>
#include <App/Intents/StatusActions.h>

namespace Brimvale {

void addAppActions(AutomationCatalogue& catalogue, const NotchKit::AppServices& services, StatusBoardBridge& bridge)
{
    addStatusActions(catalogue, bridge);
    addOpenIslandAction(catalogue, services);
    setIslandFocusFilter(catalogue, services);
    catalogue.setShortcuts(appShortcuts());
}

} // namespace Brimvale
