/*
 * Stands between an automation action and a module's command. A module that is turned off is
 * answered for at once, and the answer is also posted if there is an activity center. Otherwise
 * the command and its reply wait together in the registry until the module is ready, and the reply
 * is then passed on to the command.
 */
#include <NotchKit/Automation/CommandRunner.h>

#include <NotchKit/State/ActivityCenter.h>
#include <NotchKit/State/PostReply.h>

#include <HubCore/Module/HubModule.h>
#include <HubCore/Module/ModuleRegistry.h>

#include <QCoreApplication>
#include <QPointer>

namespace NotchKit {

void CommandRunner::run(HubCore::HubModule& module, Command command, CommandReply done) const
{
    const QString moduleID = module.id();
    if (!m_registry.isEnabled(moduleID)) {
        const HubCore::CommandOutcome outcome = turnedOff(module.displayName());
        if (m_activityCenter)
            postReply(*m_activityCenter, outcome, moduleID);
        done(outcome);
        return;
    }
    // The wait can outlast the module, so the callback holds a guarded pointer that turns null
    // when the module is destroyed, not the reference.
    QPointer<HubCore::HubModule> guard(&module);
    m_registry.waitUntilReady(moduleID, [guard, command = std::move(command), done = std::move(done)]() mutable {
        // Whoever asked has stopped waiting: running it now would be a second run after a retry.
        if (!done.isWaiting())
            return;
        if (!guard) {
            done(notAvailable());
            return;
        }
        command(std::move(done));
    });
}

HubCore::CommandOutcome CommandRunner::notAvailable()
{
    return {QCoreApplication::translate("CommandRunner", "This action is not available."), QStringLiteral("Brimvale"),
            QCoreApplication::translate("CommandRunner", "Not available"), HubCore::HubStatus::warning};
}

HubCore::CommandOutcome CommandRunner::turnedOff(const QString& moduleName)
{
    return {QCoreApplication::translate("CommandRunner", "%1 is turned off. Turn it on in Brimvale settings.")
                .arg(moduleName),
            moduleName, QCoreApplication::translate("CommandRunner", "Turned off"), HubCore::HubStatus::warning};
}

} // namespace NotchKit
