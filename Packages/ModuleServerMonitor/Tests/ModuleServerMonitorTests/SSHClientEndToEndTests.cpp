/*
 * Runs the ssh client against a real sshd on the loopback address and checks the metrics it reads,
 * the failure it names when a login breaks, the cleaning of server text and the reuse of a login.
 * A test starts a LocalSshServer, describes it with serverOf and gets its answer through fetch, or
 * through fetchWith when one client has to last over several checks. Forced commands in the
 * server's options play a remote side that misbehaves or keeps a record. An empty optional means
 * that no answer came in time, which is different from a failure the client reported.
 */
#include "SshdFixtures.h"

#include <ModuleServerMonitor/Checks/SSHClient.h>

#include <HubCore/Process/ProcessRunner.h>
#include <TestSupport/FakeLocalNetworkProbe.h>
#include <TestSupport/LoopbackHttpServer.h>

#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QSet>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace ModuleServerMonitor;
using namespace std::chrono_literals;
using Kind = ServerFailure::Kind;
using TestSupport::LocalSshServer;

namespace {

// The port can be replaced, so a test can aim at one where nobody listens and keep the rest of the
// address.
Server serverOf(const LocalSshServer& sshd, std::optional<std::int64_t> port = {})
{
    Server server;
    server.host = QStringLiteral("127.0.0.1");
    server.port = port.value_or(sshd.port());
    server.user = sshd.user();
    return server;
}

// Waiting here is on real ssh; the timer only keeps a broken run from hanging the suite.
std::optional<SSHClient::MetricsResult> fetchWith(SSHClient& client, const Server& server)
{
    std::optional<SSHClient::MetricsResult> answer;
    QEventLoop loop;
    HubCore::ProcessRun run = client.fetchMetrics(server, [&](SSHClient::MetricsResult result) {
        answer = std::move(result);
        loop.quit();
    });
    // The loop is the timer's context, so a timer still pending is dropped when the loop goes out
    // of scope.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    // A quit() before exec() is lost, so an answer that came during fetchMetrics would otherwise
    // wait for the timer.
    if (!answer)
        loop.exec();
    return answer;
}

// Runner, probe and client are new on each call and no socket folder is given, so no login carries
// over from one fetch to the next.
std::optional<SSHClient::MetricsResult> fetch(const LocalSshServer& sshd, std::optional<std::int64_t> port = {})
{
    HubCore::ProcessRunner runner(300ms);
    TestSupport::FakeLocalNetworkProbe probe;
    SSHClient client(runner, probe, {sshd.sshPath(), SSHClient::runLimit, {}});
    return fetchWith(client, serverOf(sshd, port));
}

// What `ssh -O check` says of the master at `path`.
bool masterAnswers(const LocalSshServer& sshd, const QString& path)
{
    QProcess check;
    // The ControlPath picks the master; the host is there because ssh's command line needs a
    // destination.
    check.start(sshd.sshPath(), {"-o", "ControlPath=" + path, "-O", "check", "--", "127.0.0.1"});
    check.closeWriteChannel();
    // A time-out, a crash and a non-zero status all count as no master.
    return check.waitForFinished(10000) && check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0;
}

// A socket file nobody listens on, as a master killed outright leaves behind.
bool leaveStaleSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // The strict bound leaves room for the closing zero byte, which the zeroed address already
    // holds.
    if (fd < 0 || name.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, name.constData(), name.size());
    // bind() creates the socket file, and closing the descriptor doesn't remove it. As listen()
    // was never called, a later connect finds the file but is refused. bind() fails if the path
    // already exists, so the old socket must be gone first.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

// A program that can't be started gives an empty string, not an error, so a comparison with its
// output has to notice.
QString runHere(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// Labels a result for failure output: "failure" has no message of its own, "other" carries text.
const char* kindName(const SSHClient::MetricsResult& result)
{
    return result ? "metrics" : result.error().message().isEmpty() ? "failure" : "other";
}

} // namespace

// The server is this same machine, so nproc and df run directly here give the expected values.
TEST(SSHClientEndToEnd, readsThisMachinesMetricsFromATrustedHost)
{
    LocalSshServer sshd;
    REQUIRE_RUNNING(sshd);
    const auto answer = fetch(sshd);
    ASSERT_TRUE(answer.has_value());
    ASSERT_TRUE(answer->has_value()) << int(answer->error().kind()) << ' ' << answer->error().message().toStdString();

    const ServerMetrics& metrics = **answer;
    EXPECT_EQ(metrics.cpuCount, runHere("nproc", {}).trimmed().toLongLong());
    EXPECT_GT(metrics.memoryTotal, 0u);
    EXPECT_LE(metrics.memoryAvailable, metrics.memoryTotal);
    EXPECT_GT(metrics.uptime, 0);
    // The same file systems as the same df run here; "/" among them unless it is an overlay.
    QSet<QString> expected;
    const QStringList lines = runHere("df",
                                      {"-B1", "-P", "-x", "tmpfs", "-x", "devtmpfs", "-x", "squashfs", "-x", "overlay"})
                                  .split('\n', Qt::SkipEmptyParts);
    // The first line is df's header. In "/dev/sda1 100 40 60 40% /my disk", fields 2 and 3 are
    // used and available, and the fields from 5 on join to "/my disk". A file system with 0 used
    // and 0 available gives "00" and isn't expected.
    for (const QString& line : lines.mid(1)) {
        const QStringList fields = line.split(' ', Qt::SkipEmptyParts);
        if (fields.size() > 5 && fields[2] + fields[3] != "00")
            expected.insert(fields.mid(5).join(' '));
    }
    QSet<QString> mounted;
    for (const DiskUsage& disk : metrics.disks)
        mounted.insert(disk.mountPoint);
    // Compared as sets, so neither the order nor a mount point listed twice matters.
    EXPECT_EQ(mounted, expected);
    if (runHere("findmnt", {"-n", "-o", "FSTYPE", "/"}).trimmed() != "overlay") {
        EXPECT_TRUE(mounted.contains("/"));
    }
}

TEST(SSHClientEndToEnd, namesEachWayALoginFails)
{
    // Each row breaks one thing and leaves the others in order, so the failure can come from that
    // cause alone.
    const struct {
        const char* name;
        bool trusted;
        bool authorized;
        bool closedPort;
        Kind expected;
    } rows[] = {
        {"host key not known", false, true, false, Kind::hostKeyNotTrusted},
        {"key not authorised", true, false, false, Kind::authenticationFailed},
        {"nobody listening", true, true, true, Kind::unreachable},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A new server for each row, so trust and keys set for one row don't reach the next.
        LocalSshServer sshd;
        REQUIRE_RUNNING(sshd);
        sshd.setHostKeyTrusted(row.trusted);
        sshd.setClientKeyAuthorized(row.authorized);
        std::optional<std::int64_t> port;
        if (row.closedPort) {
            // Port 0 lets the system pick a free port. The listener closes at the end of this
            // block, before the fetch, so a connection to that port is refused.
            QTcpServer probe;
            ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }
        const auto answer = fetch(sshd, port);
        ASSERT_TRUE(answer.has_value());
        ASSERT_FALSE(answer->has_value());
        EXPECT_EQ(answer->error(), ServerFailure(row.expected))
            << kindName(*answer) << ' ' << answer->error().message().toStdString();
    }
}

TEST(SSHClientEndToEnd, showsHostileServerTextOnlyCleanedAndCut)
{
    // What is left of the last line once ESC, U+202E, U+2066 and U+009B are taken out: "[2J",
    // "txt.exe", a space and "ok". The "Welcome" line before it is not shown.
    const QString cleaned = QStringLiteral("[2Jtxt.exe ok");
    // Options hold the banner, then the forced command. Status 255 is what ssh itself returns for
    // an error. In the huge row the escape byte goes, and the 4 characters of "[31m" plus 296
    // letters make the limit of 300.
    const struct {
        const char* name;
        LocalSshServer::Options options;
        // The whole message; or, when `exact` is false, a part of it (ssh escapes a banner itself).
        QString expected;
        bool exact;
    } rows[] = {
        {"banner with controls and bidi",
         {"Authorised use only\r\n\x1b]0;pwned\x07\x1b[2J\xe2\x80\xae"
          "txt.exe\xe2\x81\xa6 \xc2\x9b"
          "ok\r\n",
          "exit 255"},
         "txt.exe",
         false},
        {"error line with controls and bidi",
         {{}, "printf 'Welcome\\r\\n\\033[2J\\342\\200\\256txt.exe\\342\\201\\246 \\302\\233ok\\r\\n' >&2; exit 255"},
         cleaned,
         true},
        {"huge error line",
         {{}, "printf '\\033[31m' >&2; head -c 1000000 /dev/zero | tr '\\0' 'A' >&2; echo >&2; exit 255"},
         "[31m" + QString(296, QLatin1Char('A')),
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LocalSshServer sshd(row.options);
        REQUIRE_RUNNING(sshd);
        const auto answer = fetch(sshd);
        ASSERT_TRUE(answer.has_value());
        ASSERT_FALSE(answer->has_value());
        ASSERT_EQ(answer->error().kind(), Kind::other);
        const QString& message = answer->error().message();
        if (row.exact) {
            EXPECT_EQ(message, row.expected);
        }
        EXPECT_TRUE(message.contains(row.expected)) << message.toStdString();
        EXPECT_LE(message.size(), SSHClient::messageLimit);
        // Checked for the banner row too, where the exact text is up to ssh: no C0 or C1 controls,
        // no DEL, no bidi embeddings, overrides or isolates.
        for (const QChar c : message) {
            const char16_t u = c.unicode();
            EXPECT_FALSE(u < 0x20 || (u >= 0x7F && u <= 0x9F) || (u >= 0x202A && u <= 0x202E)
                         || (u >= 0x2066 && u <= 0x2069))
                << "U+" << std::hex << int(u);
        }
    }
}

// The load average is a million nines, more than a double can hold. Although the command ends with
// status 0, the answer has to be an unsupported system and not metrics with an absurd load.
TEST(SSHClientEndToEnd, aHugeMetricsLineIsNoNumber)
{
    LocalSshServer sshd(
        {{}, "printf '#loadavg\\n'; head -c 1000000 /dev/zero | tr '\\0' '9'; printf ' 1 1\\n'; exit 0"});
    REQUIRE_RUNNING(sshd);
    const auto answer = fetch(sshd);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, std::unexpected(ServerFailure(Kind::unsupportedSystem)));
}

// The forced command climbs from its parent through field 4 of /proc/<pid>/stat, the parent's id,
// until it meets a process called sshd, and kills that one. The loop stops at process 1.
TEST(SSHClientEndToEnd, namesASessionTheServerCutAsAConnectionFailure)
{
    // The session's sshd process goes away under the command, as on a server shutting down.
    LocalSshServer sshd({{},
                         "p=$PPID; while [ \"$p\" -gt 1 ] && [ \"$(cat /proc/$p/comm)\" != sshd ]; do "
                         "p=$(cut -d' ' -f4 /proc/$p/stat); done; kill -9 \"$p\""});
    REQUIRE_RUNNING(sshd);
    const auto answer = fetch(sshd);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, std::unexpected(ServerFailure(Kind::unreachable)))
        << kindName(*answer) << ' ' << (answer->has_value() ? "" : answer->error().message().toStdString());
}

TEST(SSHClientEndToEnd, aSecondCheckRunsOverTheLoginTheFirstKept)
{
    // Each session writes where it came from: one client port is one TCP connection, one login.
    QTemporaryDir record;
    const QByteArray clients = QFile::encodeName(record.filePath("clients"));
    LocalSshServer::Options options;
    // sshd puts the command the client asked for in SSH_ORIGINAL_COMMAND. Running it after the
    // record is written lets the metrics arrive as usual.
    options.forceCommand = "echo \"$SSH_CLIENT\" >> '" + clients + "'; exec /bin/sh -c \"$SSH_ORIGINAL_COMMAND\"";
    LocalSshServer sshd(options);
    REQUIRE_RUNNING(sshd);
    QTemporaryDir sockets;
    HubCore::ProcessRunner runner(300ms);
    TestSupport::FakeLocalNetworkProbe probe;
    SSHClient client(runner, probe, {sshd.sshPath(), SSHClient::runLimit, sockets.path()});
    const Server server = serverOf(sshd);
    // The same path the client works out for itself, so the test can question the master from
    // outside.
    const QString path = SSHClient::controlPath(sockets.path(), server);
    // The recorded lines in the order of the sessions; a file that isn't there yet gives none.
    // Removing empty items drops the one after the last line break.
    const auto sessions = [&] {
        QFile file(QFile::decodeName(clients));
        QList<QByteArray> lines = file.open(QIODevice::ReadOnly) ? file.readAll().split('\n') : QList<QByteArray>{};
        lines.removeAll(QByteArray());
        return lines;
    };
    // Closing reports through a callback, so this waits for it and gives false if it doesn't come
    // within 15 seconds.
    const auto closeAll = [&] {
        bool closed = false;
        client.closeConnections([&] { closed = true; });
        return TestSupport::waitUntil([&] { return closed; }, 15000);
    };

    for (int check = 0; check < 2; ++check) {
        const auto answer = fetchWith(client, server);
        ASSERT_TRUE(answer && answer->has_value()) << (answer ? answer->error().message().toStdString() : "no answer");
    }
    QList<QByteArray> seen = sessions();
    ASSERT_EQ(seen.size(), 2);
    // SSH_CLIENT holds the client's address and port and the server's port. A second login would
    // come from another client port, so equal lines mean one connection.
    EXPECT_EQ(seen[0], seen[1]) << "the second check logged in again";
    EXPECT_TRUE(masterAnswers(sshd, path));

    SCOPED_TRACE("closed: the master is gone with its socket");
    ASSERT_TRUE(closeAll());
    EXPECT_FALSE(masterAnswers(sshd, path));
    EXPECT_FALSE(QFile::exists(path));

    SCOPED_TRACE("a socket whose master died: a fresh login that is kept again");
    // This needs the path to be free, which the check just above has established.
    ASSERT_TRUE(leaveStaleSocket(path));
    ASSERT_FALSE(masterAnswers(sshd, path));
    for (int check = 0; check < 2; ++check) {
        const auto answer = fetchWith(client, server);
        ASSERT_TRUE(answer && answer->has_value()) << (answer ? answer->error().message().toStdString() : "no answer");
    }
    seen = sessions();
    ASSERT_EQ(seen.size(), 4);
    // Four sessions over two logins: the first two share one connection, the last two another.
    EXPECT_NE(seen[2], seen[0]);
    EXPECT_EQ(seen[3], seen[2]);
    EXPECT_TRUE(masterAnswers(sshd, path));
    // The new master is closed before the test ends, so it doesn't outlive the folder that holds
    // its socket.
    ASSERT_TRUE(closeAll());
    EXPECT_FALSE(masterAnswers(sshd, path));
}
