/*
 * Registers the start, pause and stop actions of the prompter in the automation catalogue. An
 * invoked action goes through the shared command runner, which is handed a guarded pointer to the
 * module, and the module's commands object does the work. The outcome then travels back through
 * the automation reply. The script parameter draws its choices from the module at the moment they
 * are asked for.
 */
#include <ModulePrompter/Commands/PrompterActions.h>

#include <ModulePrompter/Commands/PrompterCommands.h>
#include <ModulePrompter/PrompterModule.h>

#include <NotchKit/Automation/AutomationCataloguing.h>
#include <NotchKit/Automation/CommandRunner.h>

#include <QCoreApplication>
#include <QPointer>

namespace ModulePrompter {

// A null module gives an empty list, so the choices can still be requested after the module has
// been destroyed.
QStringList PrompterScriptOptions::results(const PrompterModule* module)
{
    return module ? module->commands().scriptNames() : QStringList();
}

namespace {

using NotchKit::AutomationParameter;
using NotchKit::AutomationParameterType;
using NotchKit::AutomationReply;
using NotchKit::CommandReply;
using NotchKit::CommandRunner;

using Command = std::function<HubCore::CommandOutcome(PrompterCommands& commands, const QVariantMap& parameters)>;

// Wraps a prompter command as the function an action performs, so the three actions differ only in
// the command they pass in.
std::function<void(const QVariantMap&, AutomationReply)>
performing(const CommandRunner& runner, const QPointer<PrompterModule>& module, Command command)
{
    // The runner is captured by reference and must outlive the returned function. The module is
    // held by QPointer, which turns null when the module is destroyed. The command and parameters
    // are copied into the inner function, so it does not depend on this call's locals.
    return [&runner, module, command = std::move(command)](const QVariantMap& parameters, AutomationReply reply) {
        runner.run(
            module,
            [command, parameters](PrompterModule& held, CommandReply done) {
                // The command returns its outcome directly, so the reply is given within the same
                // call.
                done(command(held.commands(), parameters));
            },
            reply.forOutcome());
    };
}

} // namespace

void addPrompterActions(NotchKit::AutomationCataloguing& catalogue, const CommandRunner& runner, PrompterModule& module)
{
    // Copied into the functions below in place of the reference, which would dangle if the
    // catalogue outlived the module.
    const QPointer<PrompterModule> guard(&module);
    // The same key declares the parameter and reads its value back; the ${script} placeholder in
    // the summary has to match it.
    const QString script = QStringLiteral("script");
    catalogue.addAction({
        .id = QStringLiteral("StartPrompterIntent"),
        .title = {"StartPrompterIntent", QT_TRANSLATE_NOOP("StartPrompterIntent", "Start Prompter")},
        .parameters = {AutomationParameter(script,
                                           {"StartPrompterIntent", QT_TRANSLATE_NOOP("StartPrompterIntent", "Script")},
                                           AutomationParameterType::text)
                           .offering([guard] { return PrompterScriptOptions::results(guard.data()); })},
        .summary = {"StartPrompterIntent",
                    QT_TRANSLATE_NOOP("StartPrompterIntent", "Start the prompter with ${script}")},
        .perform = performing(runner, guard,
                              [script](PrompterCommands& commands, const QVariantMap& parameters) {
                                  // Absent stays absent; the module trims what it is given.
                                  const std::optional<QString> name = parameters.contains(script) ? std::optional(
                                                                          parameters.value(script).toString())
                                                                                                  : std::nullopt;
                                  // An empty or blank name is passed on as given, and
                                  // startPrompter treats it like an absent one.
                                  return commands.startPrompter(name);
                              }),
    });
    // Takes no parameters, since pausing acts on whatever script is loaded.
    catalogue.addAction({
        .id = QStringLiteral("PausePrompterIntent"),
        .title = {"PausePrompterIntent", QT_TRANSLATE_NOOP("PausePrompterIntent", "Pause Prompter")},
        .parameters = {},
        .summary = {},
        .perform = performing(runner, guard,
                              [](PrompterCommands& commands, const QVariantMap&) { return commands.pausePrompter(); }),
    });
    catalogue.addAction({
        .id = QStringLiteral("StopPrompterIntent"),
        .title = {"StopPrompterIntent", QT_TRANSLATE_NOOP("StopPrompterIntent", "Stop Prompter")},
        .parameters = {},
        .summary = {},
        .perform = performing(runner, guard,
                              [](PrompterCommands& commands, const QVariantMap&) { return commands.stopPrompter(); }),
    });
}

} // namespace ModulePrompter
