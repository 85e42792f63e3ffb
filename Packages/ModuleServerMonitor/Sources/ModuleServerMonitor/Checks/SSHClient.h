#pragma once

#include <ModuleServerMonitor/Models/Server.h>
#include <ModuleServerMonitor/Models/ServerFailure.h>
#include <ModuleServerMonitor/Models/ServerMetrics.h>

#include <HubCore/Process/ProcessRunner.h>

#include <QString>
#include <QStringList>
#include <QStringView>

#include <chrono>
#include <expected>
#include <functional>
#include <memory>

class QObject;

namespace ModuleServerMonitor {

class LocalNetworkProbing;

// Reads a server's metrics by running the system's ssh with the fixed remote command. ssh runs
// non-interactively (BatchMode): only the user's own keys, agent and ssh configuration log in;
// a password prompt or a host key ssh does not already trust fails instead of asking. The
// application's environment is kept, so SSH_AUTH_SOCK reaches the agent.
class SSHClient {
public:
    using MetricsResult = std::expected<ServerMetrics, ServerFailure>;
    using MetricsDone = std::function<void(MetricsResult)>;

    static constexpr std::chrono::milliseconds runLimit{20'000};
    // Seconds ssh waits for a connection.
    static constexpr int connectTimeout = 5;
    // Characters kept of a line of ssh's errors shown as `other`.
    static constexpr qsizetype messageLimit = 300;

    struct Options {
        // The ssh program; `defaultSSHPath()` when empty.
        QString sshPath;
        std::chrono::milliseconds timeout = runLimit;
    };

    // `ssh` on PATH; empty when there is none.
    static QString defaultSSHPath();

    // Make, use and destroy it on one thread; `runner` and `probe` outlive it.
    SSHClient(HubCore::ProcessRunner& runner, LocalNetworkProbing& probe);
    SSHClient(HubCore::ProcessRunner& runner, LocalNetworkProbing& probe, Options options);
    ~SSHClient();
    SSHClient(const SSHClient&) = delete;
    SSHClient& operator=(const SSHClient&) = delete;

    // Runs ssh within the time limit and answers `done` once, on a later turn of this client's
    // thread: ssh's own failure (status 255) as the class of its errors, with the probe asked
    // when they name a missing route; any other status as what the parser makes of the output;
    // a time-out as `unreachable`; a launch failure or output cut at the runner's bound as
    // `other`. Cancelling the handle, or destroying the client, ends ssh and `done` never runs.
    // An invalid address is answered with `invalidAddress` without starting ssh; its handle is
    // empty, so only destroying the client holds that answer back.
    [[nodiscard]] HubCore::ProcessRun fetchMetrics(const Server& server, MetricsDone done) const;

    // The argument list after the program name: fixed options, "-p" unless the port is 22,
    // "-l" for a user, then "--", the host and `command`. Host and user are trimmed first.
    static std::expected<QStringList, ServerFailure> arguments(const Server& server, const QString& command);
    static bool isValidHost(QStringView host);
    static bool isValidUser(QStringView user);

    // What ssh's errors (exit status 255) describe. Matched on the text as received; an
    // unrecognised message gives `other` with its last line, cleaned of control and
    // direction-changing characters and cut to `messageLimit` characters.
    static ServerFailure classify(QStringView standardError);

private:
    HubCore::ProcessRunner& m_runner;
    LocalNetworkProbing& m_probe;
    Options m_options;
    std::unique_ptr<QObject> m_context;
};

} // namespace ModuleServerMonitor
