#pragma once

#include <NotchKit/App/AppServices.h>
#include <NotchKit/Automation/Automation.h>
#include <NotchKit/State/ActivityCenter.h>
#include <NotchKit/State/PostReply.h>

#include <HubCore/Module/CommandOutcome.h>
#include <HubCore/Module/HubModule.h>
#include <HubCore/Module/ModuleRegistry.h>

#include <QPointer>

#include <concepts>
#include <functional>
#include <memory>

namespace Brimvale {

using NotchKit::CommandReply;

// Turns automation actions into module commands: finds the module, answers for it while it is
// missing or turned off, and waits for one still starting. Main thread only.
class CommandSupport {
public:
    // An asynchronous command: it answers through `reply` exactly once.
    template <class M>
    using Command = std::function<void(M& module, CommandReply reply)>;

    // `services` must hold the registry and the activity center, which must outlive the support.
    explicit CommandSupport(NotchKit::AppServices services) : m_services(services) {}

    // The first registered module that is an M, whether on or off; none without one.
    template <class M>
    M* module() const
    {
        if (!m_services.registry)
            return nullptr;
        for (HubCore::HubModule* candidate : m_services.registry->modules()) {
            if (auto* found = dynamic_cast<M*>(candidate))
                return found;
        }
        return nullptr;
    }

    // Runs `command` on the M module once it is ready and answers with its outcome unchanged.
    // Without such a module, or with it turned off, the command does not run and the runner
    // answers itself; the turned-off answer is also posted as the module's reply peek.
    template <class M>
    void run(Command<M> command, CommandReply done) const
    {
        M* found = module<M>();
        if (!found) {
            done(notAvailable());
            return;
        }
        const QString moduleID = found->id();
        if (!m_services.registry->isEnabled(moduleID)) {
            const HubCore::CommandOutcome outcome = turnedOff(found->displayName());
            if (m_services.activityCenter)
                NotchKit::postReply(*m_services.activityCenter, outcome, moduleID);
            done(outcome);
            return;
        }
        QPointer<M> guard(found);
        m_services.registry->waitUntilReady(
            moduleID, [guard, command = std::move(command), done = std::move(done)]() mutable {
                // Whoever asked has stopped waiting: running it now would be a second run after a retry.
                if (!done.isWaiting())
                    return;
                if (!guard) {
                    done(notAvailable());
                    return;
                }
                command(*guard, std::move(done));
            });
    }

    static HubCore::CommandOutcome notAvailable();
    // `moduleName` is the module's display name at the time of the call.
    static HubCore::CommandOutcome turnedOff(const QString& moduleName);

private:
    NotchKit::AppServices m_services;
};

} // namespace Brimvale
