#pragma once

#include <NotchKit/Automation/Automation.h>

#include <HubCore/Module/CommandOutcome.h>

#include <QPointer>

#include <functional>
#include <type_traits>

namespace HubCore {
class HubModule;
class ModuleRegistry;
} // namespace HubCore

namespace NotchKit {

class ActivityCenter;

// Runs a module's commands for automation actions: answers for the module while it is turned
// off, and waits for one still starting. Main thread only.
class CommandRunner {
public:
    // A command that answers through its reply exactly once.
    using Command = std::function<void(CommandReply reply)>;

    // Both must outlive the runner; replies to a turned-off module are posted to `activityCenter`.
    CommandRunner(HubCore::ModuleRegistry& registry, ActivityCenter* activityCenter)
        : m_registry(registry)
        , m_activityCenter(activityCenter)
    {
    }

    // Runs `command` once `module` is ready and answers with its outcome unchanged. With the
    // module turned off the command does not run and the runner answers itself; that answer is
    // also posted as the module's reply peek. Once the module is gone nothing runs and the
    // answer is notAvailable().
    void run(HubCore::HubModule& module, Command command, CommandReply done) const;
    // The same for a module an action holds: gone already, nothing runs and the answer is
    // notAvailable(); otherwise `command` gets the module once it is ready.
    template <class M>
    void run(const QPointer<M>& module, std::type_identity_t<std::function<void(M& module, CommandReply done)>> command,
             CommandReply done) const
    {
        if (!module) {
            done(notAvailable());
            return;
        }
        run(
            *module,
            [module, command = std::move(command)](CommandReply reply) mutable { command(*module, std::move(reply)); },
            std::move(done));
    }

    static HubCore::CommandOutcome notAvailable();
    // `moduleName` is the module's display name at the time of the call.
    static HubCore::CommandOutcome turnedOff(const QString& moduleName);

private:
    HubCore::ModuleRegistry& m_registry;
    ActivityCenter* m_activityCenter = nullptr;
};

} // namespace NotchKit
