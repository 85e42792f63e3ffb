#pragma once

#include <ModuleServerMonitor/Models/Server.h>
#include <ModuleServerMonitor/Models/ServerFailure.h>
#include <ModuleServerMonitor/Models/ServerMetrics.h>

#include <HubCore/Process/ProcessRunner.h>

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>

class QObject;

namespace ModuleServerMonitor {

class LocalNetworkProbing;

// Reads a server's metrics by running the system's ssh with the fixed remote command. ssh runs
// non-interactively (BatchMode): only the user's own keys, agent and ssh configuration log in;
// a password prompt or a host key ssh does not already trust fails instead of asking. The
// application's environment is kept, so SSH_AUTH_SOCK reaches the agent.
//
// With a control folder, logins are kept: the first check of a user, host and port leaves an
// ssh master behind (ControlMaster=auto, its socket in that folder) and later checks run over
// it until it has been idle past the check interval and a margin. ssh itself replaces a socket
// whose master is gone with a fresh login. Masters end on `closeConnection(s)` or on their own;
// they are not the runner's children, so destroying the client leaves them to their time-out.
class SSHClient {
public:
    using MetricsResult = std::expected<ServerMetrics, ServerFailure>;
    using MetricsDone = std::function<void(MetricsResult)>;

    static constexpr std::chrono::milliseconds runLimit{20'000};
    // Seconds ssh waits for a connection.
    static constexpr int connectTimeout = 5;
    // Characters kept of a line of ssh's errors shown as `other`.
    static constexpr qsizetype messageLimit = 300;
    // Seconds a kept connection stays open past the check interval, and at most.
    static constexpr int keptConnectionMargin = 60;
    static constexpr int longestKeptConnection = 7 * 86'400;
    // How long closing a kept connection may take.
    static constexpr std::chrono::milliseconds closeLimit{5'000};
    // Characters of a control folder's path: a socket path has room for 107 bytes, and ssh
    // binds at the path plus 17 characters before renaming it into place.
    static constexpr qsizetype longestControlFolder = 107 - 17 - 1 - 16;

    struct Options {
        // The ssh program; `defaultSSHPath()` when empty.
        QString sshPath;
        std::chrono::milliseconds timeout = runLimit;
        // Where kept connections have their sockets (see `privateControlFolder`); empty: every
        // check logs in afresh.
        QString controlFolder;
    };

    // `ssh` on PATH; empty when there is none.
    static QString defaultSSHPath();

    // A folder only this user may enter, made when missing: "brimvale-ssh" in $XDG_RUNTIME_DIR,
    // else "brimvale-ssh-<uid>" in the temporary folder, else in /tmp. Empty when none is
    // usable: not a directory of this user, open to others, too long, or with characters ssh
    // would read as more than a path.
    static QString privateControlFolder();
    // Whether `folder` is such a folder, made first when missing (its parent is not).
    static bool isPrivateFolder(const QString& folder);
    // The socket of the kept connection to the server's trimmed user, host and port.
    static QString controlPath(const QString& folder, const Server& server);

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
    // A run goes over the kept connection while the control folder is usable, else logs in
    // afresh.
    [[nodiscard]] HubCore::ProcessRun fetchMetrics(const Server& server, MetricsDone done);

    // Kept connections outlive this interval (seconds) by the margin, up to the longest.
    void setCheckInterval(double seconds);
    // The options that keep connections for the server: empty without a usable control folder.
    QStringList connectionOptions(const Server& server) const;

    // Ends the kept connection to the server's user, host and port (`ssh -O exit` with the
    // same options), when this client used one or its socket is there; checks still on it end
    // with it. An invalid address has none.
    void closeConnection(const Server& server);
    // Ends every kept connection this client used; `done` runs once each has ended or failed
    // to, at once when there is none.
    void closeConnections(std::function<void()> done);

    // The argument list after the program name: fixed options, `extraOptions`, "-p" unless the
    // port is 22, "-l" for a user, then "--", the host and `command`. Host and user are
    // trimmed first.
    static std::expected<QStringList, ServerFailure> arguments(const Server& server, const QString& command,
                                                               const QStringList& extraOptions = {});
    static bool isValidHost(QStringView host);
    static bool isValidUser(QStringView user);

    // What ssh's errors (exit status 255) describe. Matched on the text as received; an
    // unrecognised message gives `other` with its last line, cleaned of control and
    // direction-changing characters and cut to `messageLimit` characters.
    static ServerFailure classify(QStringView standardError);

private:
    void runClose(const QString& path, const Server& server, std::function<void()> done);

    HubCore::ProcessRunner& m_runner;
    LocalNetworkProbing& m_probe;
    Options m_options;
    int m_keptSeconds = 0;
    // Socket path → the server it was first used for, to address its master when closing.
    QHash<QString, Server> m_connections;
    std::map<std::uint64_t, HubCore::ProcessRun> m_closing;
    std::uint64_t m_nextClose = 0;
    // Declared last: destroyed first, so no answer reaches the members above once they go.
    std::unique_ptr<QObject> m_context;
};

} // namespace ModuleServerMonitor
