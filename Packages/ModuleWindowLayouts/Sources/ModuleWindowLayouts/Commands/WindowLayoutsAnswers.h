#pragma once

#include <ModuleWindowLayouts/Monitoring/LayoutManager.h>

#include <HubCore/Module/CommandOutcome.h>

#include <QString>

// Every answer the layout commands give. Refusals carry a warning.
namespace ModuleWindowLayouts::WindowLayoutsAnswers {

HubCore::CommandOutcome permissionNeeded();
// The manager was busy or lost the windows after the permission check: not a success.
HubCore::CommandOutcome refused(LayoutManager::Refusal refusal);
HubCore::CommandOutcome noneSaved();
HubCore::CommandOutcome otherDisplays(const QString& name);
// `moved` windows of the layout `name` put in place.
HubCore::CommandOutcome restored(const QString& name, int moved);
HubCore::CommandOutcome nothingToSave();
HubCore::CommandOutcome saved(const QString& name, int windowCount);

} // namespace ModuleWindowLayouts::WindowLayoutsAnswers
