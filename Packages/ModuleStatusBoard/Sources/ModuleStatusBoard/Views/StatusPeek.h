#pragma once

#include <ModuleStatusBoard/Models/StatusRow.h>

#include <NotchKit/State/NotchActivity.h>

#include <HubDesign/Tokens/HubStatus.h>

#include <optional>

// Builds the island activity that announces one status row; posting it is the module's call.
namespace ModuleStatusBoard::StatusPeek {

NotchKit::NotchActivity activity(const StatusRow& row, const QString& moduleID);

NotchKit::NotchActivity::Priority priority(StatusUpdate::State state);
std::optional<HubDesign::HubStatus> status(StatusUpdate::State state);
// The source label, then ": " and the detail when there is one.
QString message(const StatusRow& row);

} // namespace ModuleStatusBoard::StatusPeek
