#pragma once

#include <HubCore/Platform/Scheduler.h>

#include <functional>

class QWidget;

namespace ModulePrompter {

class PrompterPlayer;

// Keeps one pending refresh of a prompter view's live texts: `refresh` runs each progress
// interval while `view` is shown and `player` runs; otherwise `task` holds no delay.
void scheduleProgressRefresh(HubCore::ScheduledTask& task, const QWidget& view, PrompterPlayer* player,
                             std::function<void()> refresh);

} // namespace ModulePrompter
