#pragma once

#include <App/Intents/AutomationCatalogue.h>

#include <NotchKit/App/AppServices.h>

#include <QString>

#include <optional>

namespace Brimvale {

// The thirteen feature modules ("Module"), raw values their ids, in the registry's order.
AutomationOptionList moduleOption();

// "Open Island" (OpenIslandIntent): opens the island through the services' opener, on the
// chosen module's page when it has one, as for an action's answer (NotchKit::openIslandForAnswer); answers no dialog,
// whatever happens.
void addOpenIslandAction(AutomationCatalogue& catalogue, const NotchKit::AppServices& services);

} // namespace Brimvale
