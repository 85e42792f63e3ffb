/*
 * Builds the outcomes with which the prompter's commands answer: a full sentence, a title, a short
 * detail and sometimes a status. Answers about a script share one helper that puts the script's
 * title into the sentence, while the others carry the prompter's own name as title. The functions
 * keep no state and are translated when called.
 */
#include <ModulePrompter/Commands/PrompterAnswers.h>

#include <QCoreApplication>

namespace ModulePrompter::PrompterAnswers {

namespace {

// Looks the text up at run time. Literals that reach it through a variable must be marked with
// QT_TRANSLATE_NOOP in the same context, or the translation tools will not collect them.
QString tr(const char* text) { return QCoreApplication::translate("PrompterAnswers", text); }

// The sentence is translated before the title is filled in, because the lookup key is the text
// with %1 still in it. A script titled Intro turns "Resumed “%1”." into "Resumed “Intro”.". The
// detail takes no title, and the status stays unset unless given.
HubCore::CommandOutcome forScript(const PrompterScript& script, const char* sentence, const char* detail,
                                  std::optional<HubCore::HubStatus> status = std::nullopt)
{
    return {tr(sentence).arg(script.title()), script.title(), tr(detail), status};
}

QString prompterTitle() { return QCoreApplication::translate("PrompterAnswers", "Prompter"); }

} // namespace

HubCore::CommandOutcome started(const PrompterScript& script)
{
    return forScript(
        script, QT_TRANSLATE_NOOP("PrompterAnswers", "Scrolling “%1” under the camera. Click the island to pause."),
        QT_TRANSLATE_NOOP("PrompterAnswers", "Scrolling"));
}

HubCore::CommandOutcome resumed(const PrompterScript& script)
{
    return forScript(script, QT_TRANSLATE_NOOP("PrompterAnswers", "Resumed “%1”."),
                     QT_TRANSLATE_NOOP("PrompterAnswers", "Resumed"));
}

// Asking for what is already so is no failure, so this answer carries no warning.
HubCore::CommandOutcome alreadyPlaying(const PrompterScript& script)
{
    return forScript(script, QT_TRANSLATE_NOOP("PrompterAnswers", "“%1” is already scrolling."),
                     QT_TRANSLATE_NOOP("PrompterAnswers", "Already scrolling"));
}

HubCore::CommandOutcome paused(const PrompterScript& script)
{
    return forScript(script, QT_TRANSLATE_NOOP("PrompterAnswers", "Paused “%1”. Click the island to carry on."),
                     QT_TRANSLATE_NOOP("PrompterAnswers", "Paused"));
}

HubCore::CommandOutcome alreadyPaused(const PrompterScript& script)
{
    return forScript(script, QT_TRANSLATE_NOOP("PrompterAnswers", "“%1” is already paused."),
                     QT_TRANSLATE_NOOP("PrompterAnswers", "Already paused"));
}

HubCore::CommandOutcome stopped(const PrompterScript& script)
{
    return forScript(script, QT_TRANSLATE_NOOP("PrompterAnswers", "Stopped “%1”."),
                     QT_TRANSLATE_NOOP("PrompterAnswers", "Stopped"));
}

// Names no script, as none is loaded, and sets no status, unlike the answers below.
HubCore::CommandOutcome notRunning()
{
    return {QCoreApplication::translate("PrompterAnswers", "The prompter is not running."), prompterTitle(),
            QCoreApplication::translate("PrompterAnswers", "Not running")};
}

// A warning, because the command could not do what was asked until the user adds a script.
HubCore::CommandOutcome noScripts()
{
    return {QCoreApplication::translate("PrompterAnswers", "You have no scripts yet. Add one in Brimvale settings."),
            prompterTitle(), QCoreApplication::translate("PrompterAnswers", "No scripts"), HubCore::HubStatus::warning};
}

// The title is the prompter's, since there is no script to name; the requested name appears only
// in the sentence.
HubCore::CommandOutcome notFound(const QString& name)
{
    return {QCoreApplication::translate("PrompterAnswers", "There is no script named “%1”.").arg(name), prompterTitle(),
            QCoreApplication::translate("PrompterAnswers", "Not found"), HubCore::HubStatus::warning};
}

// The script exists, so its title is used, but with a warning because playback did not start.
HubCore::CommandOutcome empty(const PrompterScript& script)
{
    return forScript(script,
                     QT_TRANSLATE_NOOP("PrompterAnswers", "“%1” is empty. Write something in Brimvale settings first."),
                     QT_TRANSLATE_NOOP("PrompterAnswers", "Empty"), HubCore::HubStatus::warning);
}

} // namespace ModulePrompter::PrompterAnswers
