#pragma once

#include <ModuleStatusBoard/Board/StatusBoard.h>

#include <HubCore/Module/CommandOutcome.h>

#include <QString>

// Every answer the status board gives to a status command. Refusals carry a warning.
namespace ModuleStatusBoard::StatusAnswers {

HubCore::CommandOutcome moduleOff();
HubCore::CommandOutcome notAccepting();
HubCore::CommandOutcome invalid();
HubCore::CommandOutcome tooManyUpdates(const QString& senderKey);
HubCore::CommandOutcome tooManyUpdatesOverall();
HubCore::CommandOutcome shown(const StatusRow& row, StatusBoard::Change change);
HubCore::CommandOutcome cleared(int count);

} // namespace ModuleStatusBoard::StatusAnswers
