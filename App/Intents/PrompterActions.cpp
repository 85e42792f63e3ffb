/*
 * Adds the start, pause and stop actions of the prompter. The module answers these commands at
 * once, so one helper wraps each of them into the asynchronous form the catalogue expects and
 * sends it through CommandSupport, which deals with a missing, turned-off or still starting
 * module. Script names take another path: they are read straight from the module whenever the
 * choices are asked for, without waiting for a start.
 */
#include <App/Intents/PrompterActions.h>

#include <App/Intents/AutomationCatalogue.h>
#include <App/Intents/CommandSupport.h>

#include <ModulePrompter/PrompterModule.h>

#include <QCoreApplication>

namespace Brimvale {

using ModulePrompter::PrompterModule;

QStringList PrompterScriptOptions::results(const NotchKit::AppServices& services)
{
    // The helper object is gone after this line, but the pointer stays usable because the module
    // comes from the registry, not from the helper.
    const PrompterModule* module = CommandSupport(services).module<PrompterModule>();
    return module ? module->scriptNames() : QStringList();
}

namespace {

using Command = std::function<HubCore::CommandOutcome(PrompterModule& module, const QVariantMap& parameters)>;

// Turns a command that returns its outcome into one that replies with it.
std::function<void(const QVariantMap&, AutomationReply)> performing(const NotchKit::AppServices& services, Command command)
{
    return [support = CommandSupport(services), command = std::move(command)](const QVariantMap& parameters,
                                                                                AutomationReply reply) {
        // The command may run only after the module has started, when the caller's map may be
        // gone, so the command and the parameters are both captured by copy.
        support.run<PrompterModule>(
            [command, parameters](PrompterModule& module, CommandReply done) { done(command(module, parameters)); },
            reply.forOutcome());
    };
}

} // namespace

void addPrompterActions(AutomationCatalogue& catalogue, const NotchKit::AppServices& services)
{
    // The parameter's id and the key read by the command must match, so both come from this one
    // string. The command captures a copy because it outlives this function.
    const QString script = QStringLiteral("script");
    catalogue.addAction({
        .id = QStringLiteral("StartPrompterIntent"),
        .title = {"StartPrompterIntent", QT_TRANSLATE_NOOP("StartPrompterIntent", "Start Prompter")},
        .parameters = {AutomationParameter(script, {"StartPrompterIntent", QT_TRANSLATE_NOOP("StartPrompterIntent", "Script")},
                                           AutomationParameterType::text)
                           .offering([services] { return PrompterScriptOptions::results(services); })},
        .summary = {"StartPrompterIntent", QT_TRANSLATE_NOOP("StartPrompterIntent", "Start the prompter with ${script}")},
        .perform = performing(services,
                              [script](PrompterModule& module, const QVariantMap& parameters) {
                                  // Absent stays absent; the module trims what it is given.
                                  const std::optional<QString> name =
                                      parameters.contains(script) ? std::optional(parameters.value(script).toString())
                                                                  : std::nullopt;
                                  // Empty text arrives as an empty string and not as nullopt, so
                                  // the module can tell it from a script that was not given.
                                  return module.startPrompter(name);
                              }),
    });
    // Pausing takes the same route as starting, so with the prompter turned off the answer is the
    // turned-off one and pausePrompter is not called.
    catalogue.addAction({
        .id = QStringLiteral("PausePrompterIntent"),
        .title = {"PausePrompterIntent", QT_TRANSLATE_NOOP("PausePrompterIntent", "Pause Prompter")},
        .parameters = {},
        .summary = {},
        .perform = performing(services, [](PrompterModule& module, const QVariantMap&) { return module.pausePrompter(); }),
    });
    catalogue.addAction({
        .id = QStringLiteral("StopPrompterIntent"),
        .title = {"StopPrompterIntent", QT_TRANSLATE_NOOP("StopPrompterIntent", "Stop Prompter")},
        .parameters = {},
        .summary = {},
        .perform = performing(services, [](PrompterModule& module, const QVariantMap&) { return module.stopPrompter(); }),
    });
}

} // namespace Brimvale
