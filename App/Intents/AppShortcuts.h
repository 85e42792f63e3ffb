#pragma once

#include <App/Intents/AutomationCatalogue.h>

#include <vector>

namespace Brimvale {

// The ten ready-made shortcuts in their order, each phrase followed by the application's name.
// The catalogue offers those whose action is there.
std::vector<AutomationShortcut> appShortcuts();

} // namespace Brimvale
