#pragma once

#include <HubCore/Module/CommandOutcome.h>

#include <QString>
#include <QStringList>

#include <optional>

namespace NotchKit {
class ActivityPosting;
}

namespace ModulePrompter {

class PrompterPlayer;
class PrompterScriptStore;

// What the prompter can be asked to do. A command answers as a reply peek too only while no
// script is loaded: with one the island already shows it. Main thread only.
class PrompterCommands {
public:
    // All must outlive the commands.
    PrompterCommands(PrompterScriptStore& store, PrompterPlayer& player, NotchKit::ActivityPosting& replies);

    // The titles of every script, in order; equal titles are all listed.
    QStringList scriptNames() const;
    HubCore::CommandOutcome startPrompter(const std::optional<QString>& scriptName);
    HubCore::CommandOutcome pausePrompter();
    HubCore::CommandOutcome stopPrompter();

private:
    HubCore::CommandOutcome reply(const HubCore::CommandOutcome& outcome, bool postsWhileStopped);

    PrompterScriptStore& m_store;
    PrompterPlayer& m_player;
    NotchKit::ActivityPosting& m_replies;
};

} // namespace ModulePrompter
