#pragma once

#include <App/Intents/AutomationCatalogue.h>

#include <NotchKit/App/AppServices.h>

#include <QString>

#include <optional>

namespace Brimvale {

// The thirteen feature modules ("Module"), raw values their ids, in the registry's order.
AutomationOptionList moduleOption();

// "Open Island" (OpenIslandIntent): opens the island through the services' opener, on the
// chosen module's page when it has one, for an action's answer (below); answers no dialog,
// whatever happens.
void addOpenIslandAction(AutomationCatalogue& catalogue, const NotchKit::AppServices& services);

// Opens the island through the services' opener for an action's answer, on `tab` when it is
// one of its pages. An island opened this way has had no pointer over it, so nothing would ever
// close it: it stays open for as long as a command's reply shows and then follows its usual
// rules again, closing at once unless the pointer is on it (and then when the pointer leaves).
// Nothing happens without an island. Uses the scheduler and pointer of `services`.
void openIslandForAnswer(const NotchKit::AppServices& services, const std::optional<QString>& tab);

} // namespace Brimvale
