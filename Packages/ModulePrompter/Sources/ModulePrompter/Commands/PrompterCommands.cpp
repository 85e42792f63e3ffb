/*
 * Carries out the start, pause and stop commands by joining the script store to the player. A
 * command first looks at what is loaded, then acts, and finally returns its answer through one
 * shared helper. That helper also posts the answer when no timeline is left to show it, so it has
 * to run after the player has changed.
 */
#include <ModulePrompter/Commands/PrompterCommands.h>

#include <ModulePrompter/Commands/PrompterAnswers.h>
#include <ModulePrompter/Models/PrompterScriptStore.h>
#include <ModulePrompter/Playback/PrompterPlayer.h>
#include <ModulePrompter/PrompterModule.h>

#include <NotchKit/State/PostReply.h>

namespace ModulePrompter {

PrompterCommands::PrompterCommands(PrompterScriptStore& store, PrompterPlayer& player,
                                   NotchKit::ActivityPosting& replies)
    : m_store(store)
    , m_player(player)
    , m_replies(replies)
{
}

// Keeps the store's order and does not merge scripts with equal titles.
QStringList PrompterCommands::scriptNames() const
{
    QStringList names;
    for (const PrompterScript& script : m_store.scripts())
        names.append(script.title());
    return names;
}

HubCore::CommandOutcome PrompterCommands::reply(const HubCore::CommandOutcome& outcome, bool postsWhileStopped)
{
    // Looked at after the command acted: with a script loaded the island already shows it.
    if (postsWhileStopped && !m_player.timeline())
        NotchKit::postReply(m_replies, outcome, QString(PrompterModule::moduleID));
    return outcome;
}

HubCore::CommandOutcome PrompterCommands::startPrompter(const std::optional<QString>& scriptName)
{
    // An absent name and one of only spaces both end up empty and mean "no particular script".
    const QString wanted = scriptName.value_or(QString()).trimmed();
    std::optional<PrompterScript> chosen;
    if (!wanted.isEmpty()) {
        chosen = m_store.script(wanted);
        if (!chosen)
            return reply(PrompterAnswers::notFound(wanted), true);
    } else {
        // Without a name the selected script wins, then the first in the store; only an empty
        // store leaves nothing to play.
        chosen = m_store.selected();
        if (!chosen && !m_store.scripts().isEmpty())
            chosen = m_store.scripts().first();
        if (!chosen)
            return reply(PrompterAnswers::noScripts(), true);
    }

    // Comes before the empty-text check, so a loaded script can be resumed even if its stored text
    // has since been cleared. A different loaded script falls through and is replaced.
    if (m_player.script() && m_player.script()->id == chosen->id && m_player.timeline()) {
        if (m_player.timeline()->isPaused()) {
            m_player.resume();
            return reply(PrompterAnswers::resumed(*chosen), false);
        }
        return reply(PrompterAnswers::alreadyPlaying(*chosen), false);
    }
    if (chosen->text.trimmed().isEmpty())
        return reply(PrompterAnswers::empty(*chosen), true);
    // Selecting it makes a later start without a name choose the same script.
    m_store.select(chosen->id);
    m_player.play(*chosen);
    return reply(PrompterAnswers::started(*chosen), false);
}

HubCore::CommandOutcome PrompterCommands::pausePrompter()
{
    // Held locally so that the answer can name the script after the player has acted.
    const std::optional<PrompterScript> script = m_player.script();
    if (!script || !m_player.timeline())
        return reply(PrompterAnswers::notRunning(), true);
    if (m_player.timeline()->isPaused())
        return reply(PrompterAnswers::alreadyPaused(*script), false);
    m_player.pause();
    return reply(PrompterAnswers::paused(*script), false);
}

HubCore::CommandOutcome PrompterCommands::stopPrompter()
{
    const std::optional<PrompterScript> script = m_player.script();
    if (!script || !m_player.timeline())
        return reply(PrompterAnswers::notRunning(), true);
    m_player.stop();
    // Allowed to post, since stopping may leave no timeline to show the result.
    return reply(PrompterAnswers::stopped(*script), true);
}

} // namespace ModulePrompter
