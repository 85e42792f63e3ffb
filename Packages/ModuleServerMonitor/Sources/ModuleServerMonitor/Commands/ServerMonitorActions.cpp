/*
 * Adds one action without parameters to the catalogue; performing it goes through the runner to
 * the module's commands, and the outcome comes back through the reply. The runner is captured by
 * reference, so it must outlive the catalogued action.
 */
#include <ModuleServerMonitor/Commands/ServerMonitorActions.h>

#include <ModuleServerMonitor/ServerMonitorModule.h>

#include <NotchKit/Automation/AutomationCataloguing.h>
#include <NotchKit/Automation/CommandRunner.h>

#include <QCoreApplication>
#include <QPointer>

namespace ModuleServerMonitor {

void addServerMonitorActions(NotchKit::AutomationCataloguing& catalogue, const NotchKit::CommandRunner& runner,
                             ServerMonitorModule& module)
{
    catalogue.addAction({
        .id = QStringLiteral("ServerStatusIntent"),
        .title = {"ServerStatusIntent", QT_TRANSLATE_NOOP("ServerStatusIntent", "Server Status")},
        .parameters = {},
        .summary = {},
        .perform =
            [&runner, module = QPointer<ServerMonitorModule>(&module)](const QVariantMap&,
                                                                       NotchKit::AutomationReply reply) {
                // The module is held by a QPointer, which turns null when the module is destroyed,
                // so a late request never carries a dangling pointer.
                runner.run(
                    module,
                    [](ServerMonitorModule& held, NotchKit::CommandReply done) {
                        held.commands().reportStatus(ServerMonitorCommands::automationFirstResultTimeout,
                                                     [done](const HubCore::CommandOutcome& outcome) { done(outcome); });
                    },
                    reply.forOutcome());
            },
    });
}

} // namespace ModuleServerMonitor
