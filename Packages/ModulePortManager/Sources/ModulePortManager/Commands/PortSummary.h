#pragma once

#include <ModulePortManager/Commands/PortChoice.h>

#include <HubCore/Module/CommandOutcome.h>

#include <vector>

namespace ModulePortManager {

// The commands' answers, worded once.
namespace PortSummary {

// Names the first three choices in their order and counts the rest.
HubCore::CommandOutcome outcome(const std::vector<PortChoice>& choices);

HubCore::CommandOutcome notInUse(std::int64_t port);
HubCore::CommandOutcome protectedProcess(std::int64_t port, const QString& name);
HubCore::CommandOutcome stillRunning(std::int64_t port, const QString& name);
HubCore::CommandOutcome notStopped(std::int64_t port, const QString& name);
HubCore::CommandOutcome stopped(std::int64_t port, const QString& name);

} // namespace PortSummary

} // namespace ModulePortManager
