/*
 * Declares the answers to the prompter's commands, one function for each result, so that the
 * command code picks a result and leaves the wording to them.
 */
#pragma once

#include <ModulePrompter/Models/PrompterScript.h>

#include <HubCore/Module/CommandOutcome.h>

namespace ModulePrompter::PrompterAnswers {

HubCore::CommandOutcome started(const PrompterScript& script);
HubCore::CommandOutcome resumed(const PrompterScript& script);
HubCore::CommandOutcome alreadyPlaying(const PrompterScript& script);
HubCore::CommandOutcome paused(const PrompterScript& script);
HubCore::CommandOutcome alreadyPaused(const PrompterScript& script);
HubCore::CommandOutcome stopped(const PrompterScript& script);
// Takes no script because there is none loaded to name.
HubCore::CommandOutcome notRunning();
HubCore::CommandOutcome noScripts();
// `name` as it was asked, trimmed.
HubCore::CommandOutcome notFound(const QString& name);
HubCore::CommandOutcome empty(const PrompterScript& script);

} // namespace ModulePrompter::PrompterAnswers
