#pragma once

#include <ModuleServerMonitor/Checks/CheckCall.h>
#include <ModuleServerMonitor/Checks/ServerChecking.h>
#include <ModuleServerMonitor/Models/Server.h>
#include <ModuleServerMonitor/Models/ServerCheckResult.h>

#include <functional>
#include <variant>

namespace ModuleServerMonitor {

// Runs the checks of one server into one result. The ssh metrics, the health URLs and, when
// asked for, the certificates and the registrations of its domains run side by side; the
// health URLs all at once, coming back in stored order, the domains one after another in each
// of the two daily parts. It never fails: each part carries its failures inside the result.
//
// The answer comes once, on a later turn. Cancelling or dropping the returned call stops every
// part (the ssh run, the requests, the sockets) and the callback never runs. The checker must
// answer on a later turn, never inside its own call, and outlive the run.
class ServerCheckRunner {
public:
    using Metrics = std::variant<ServerMetrics, ServerFailure>;
    using Done = std::function<void(ServerCheckResult)>;
    using MetricsDone = std::function<void(Metrics)>;

    ServerCheckRunner() = delete;

    [[nodiscard]] static CheckCall run(const Server& server, bool includingDailyChecks, ServerChecking& checker,
                                       Done done);
    // The metrics part alone, as the server editor's connection test uses it.
    [[nodiscard]] static CheckCall fetchMetrics(const Server& server, ServerChecking& checker, MetricsDone done);
};

} // namespace ModuleServerMonitor
