#pragma once

#include <App/Intents/AutomationCatalogue.h>

namespace Brimvale {

// The thirteen feature modules ("Module"), raw values their ids, in the registry's order.
AutomationOptionList moduleOption();

// "Open Island" (OpenIslandIntent): opens the island through CommandSupport::island, on the
// chosen module's page when it has one; answers no dialog, whatever happens.
void addOpenIslandAction(AutomationCatalogue& catalogue);

} // namespace Brimvale
