#pragma once

#include <App/Intents/AutomationCatalogue.h>

#include <NotchKit/App/AppServices.h>

namespace Brimvale {

// The Focus peek levels ("Island Notifications"), raw values the levels' own names.
AutomationOptionList focusPeekOption();

// "Set Island Notifications": writes the island settings' Focus peek level and whether the
// indicators hide, from `services`' island settings (which must outlive the catalogue's use).
// Applying it with its defaults lifts it. Its display title is "Island: " and the level's title.
void setIslandFocusFilter(AutomationCatalogue& catalogue, const NotchKit::AppServices& services);

} // namespace Brimvale
