/*
 * Adds a status action without parameters that hands the whole check to the server monitor.
 * CommandSupport answers in its place while the module is missing or turned off, and otherwise the
 * module's own callback completes the reply.
 */
#include <App/Intents/ServerStatusIntent.h>

#include <App/Intents/AutomationCatalogue.h>
#include <App/Intents/CommandSupport.h>

#include <ModuleServerMonitor/ServerMonitorModule.h>

#include <QCoreApplication>

namespace Brimvale {

void addServerStatusIntent(AutomationCatalogue& catalogue, const NotchKit::AppServices& services)
{
    using ModuleServerMonitor::ServerMonitorModule;
    catalogue.addAction({
        .id = QStringLiteral("ServerStatusIntent"),
        .title = {"ServerStatusIntent", QT_TRANSLATE_NOOP("ServerStatusIntent", "Server Status")},
        .parameters = {},
        .summary = {},
        .perform =
            [support = CommandSupport(services)](const QVariantMap&, AutomationReply reply) {
                support.run<ServerMonitorModule>(
                    [](ServerMonitorModule& module, CommandReply done) {
                        // The time limit is the module's own constant. The callback keeps a copy
                        // of the reply, because the report can arrive after this lambda has
                        // returned.
                        module.reportStatus(ServerMonitorModule::automationFirstResultTimeout,
                                            [done](const HubCore::CommandOutcome& outcome) { done(outcome); });
                    },
                    reply.forOutcome());
            },
    });
}

} // namespace Brimvale
