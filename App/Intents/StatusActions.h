#pragma once

#include <App/Intents/AutomationCatalogue.h>

#include <ModuleStatusBoard/Models/StatusUpdate.h>

#include <optional>

namespace Brimvale {

class StatusBoardBridge;

// The status states offered to callers ("Status"), raw values the states' own names.
AutomationOptionList statusStateOption();
std::optional<ModuleStatusBoard::StatusUpdate::State> statusState(const QString& rawValue);

// "Show Status in Brimvale" (ShowStatusIntent) and "Clear Status in Brimvale"
// (ClearStatusIntent): each maps its parameters, untrimmed, to a status command for the board
// on the Shortcuts channel and answers with the board's sentence. `bridge` outlives the catalogue's use.
void addStatusActions(AutomationCatalogue& catalogue, StatusBoardBridge& bridge);

} // namespace Brimvale
