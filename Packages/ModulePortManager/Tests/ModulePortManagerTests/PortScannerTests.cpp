/*
 * Runs the lsof scanner against real child listeners and small shell scripts, and feeds literal
 * data straight to the steps that interpret lsof's output and join it with the kernel's sockets.
 * Where a scan is run, scanNow turns the asynchronous call into a blocking one. A child's ready
 * line must be read before scanning, because it shows that the child is up and tells which ports
 * it got.
 */
#include "Children.h"

#include <ModulePortManager/Scanning/NetlinkListeningProbe.h>
#include <ModulePortManager/Scanning/PortScanner.h>

#include <QEventLoop>
#include <QFile>
#include <QObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace ModulePortManager;

namespace {

// Upper limit for one scan. Past it scanNow returns an empty optional, so the test fails instead
// of hanging.
constexpr int safetyMilliseconds = 20000;

// The result has two layers: the outer optional is empty when no answer came in time, and the
// PortScanResult inside holds either the ports or the error. Callers therefore check both before
// they read ports.
std::optional<PortScanResult> scanNow(PortScanning& scanner)
{
    QObject context;
    QEventLoop loop;
    std::optional<PortScanResult> answer;
    auto run = scanner.scan(&context, [&](PortScanResult result) {
        answer = std::move(result);
        loop.quit();
    });
    QTimer::singleShot(safetyMilliseconds, &loop, &QEventLoop::quit);
    // The answer may already have arrived inside scan(). Its quit() then hit a loop that was not
    // running, which has no effect, so entering exec() would wait for the timer.
    if (!answer)
        loop.exec();
    return answer;
}

QString listenerPath() { return QStringLiteral(BRIMVALE_BINARY_DIR "/bin/port-listener"); }

// The ports of one process in a scan.
std::vector<ListeningPort> portsOf(const PortScanResult& result, pid_t pid)
{
    std::vector<ListeningPort> ports;
    // The result is dereferenced without a check, so callers first assert that the scan succeeded.
    for (const ListeningPort& port : *result) {
        if (port.pid == pid)
            ports.push_back(port);
    }
    return ports;
}

} // namespace

TEST(LsofScanner, findsTheListenersOfAChildThroughTheRealLsof)
{
    const QString lsof = LsofScanner::installedExecutable();
    ASSERT_FALSE(lsof.isEmpty()) << "lsof is installed by scripts/packages.txt";
    PortTests::Child listener({QFile::encodeName(listenerPath()), "127.0.0.1+::1", "*", "::1"}, {true, true});
    const QList<QByteArray> ready = listener.readLine().split(' ');
    // The line holds one word and then one port for each address argument, so three arguments give
    // four fields.
    ASSERT_EQ(ready.size(), 4) << "listener did not start";
    const std::int64_t both = ready[1].toLongLong();
    const std::int64_t wildcard = ready[2].toLongLong();
    const std::int64_t v6 = ready[3].toLongLong();

    HubCore::ProcessRunner runner;
    LsofScanner scanner(runner);
    const auto result = scanNow(scanner);
    ASSERT_TRUE(result && *result);
    const auto ports = portsOf(*result, listener.pid());
    ASSERT_EQ(ports.size(), 3u);
    const auto find = [&](std::int64_t number) {
        return *std::ranges::find_if(ports, [&](const ListeningPort& p) { return p.port == number; });
    };
    const ListeningPort shared = find(both);
    // The child listens on this port with two sockets, one for IPv4 and one for IPv6. They come
    // back as one entry with two addresses, which is why the size above is 3 and not 4.
    EXPECT_EQ(shared.addresses, (QStringList{"127.0.0.1", "::1"}));
    EXPECT_TRUE(shared.isLocalOnly());
    EXPECT_EQ(shared.localHost(), QStringLiteral("localhost"));
    EXPECT_EQ(shared.uid, ::getuid());
    EXPECT_EQ(shared.command, QStringLiteral("port-listener"));
    EXPECT_EQ(find(wildcard).addresses, QStringList{QStringLiteral("*")});
    EXPECT_FALSE(find(wildcard).isLocalOnly());
    EXPECT_EQ(find(v6).addresses, QStringList{QStringLiteral("::1")});
    // The whole scan is checked, not just the child's ports: ascending by port, and by pid where
    // ports are equal.
    EXPECT_TRUE(std::ranges::is_sorted(**result, [](const ListeningPort& a, const ListeningPort& b) {
        return a.port != b.port ? a.port < b.port : a.pid < b.pid;
    }));
}

TEST(LsofScanner, withoutLsofOnPathAScanIsALaunchFailure)
{
    // PATH belongs to the whole process, so it is changed only around the lookup and put back
    // before any check can end the test early.
    const QByteArray path = qgetenv("PATH");
    QTemporaryDir empty;
    qputenv("PATH", QFile::encodeName(empty.path()));
    const QString found = QStandardPaths::findExecutable(QStringLiteral("lsof"));
    qputenv("PATH", path);
    EXPECT_TRUE(found.isEmpty());

    HubCore::ProcessRunner runner;
    LsofScanner scanner(runner, found);
    const auto result = scanNow(scanner);
    ASSERT_TRUE(result);
    ASSERT_FALSE(*result);
    // The error is a variant. A program that cannot be started is reported with the runner's own
    // error type, not as a PortScanError.
    const auto* error = std::get_if<HubCore::ProcessRunnerError>(&result->error());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, HubCore::ProcessRunnerError::Kind::launchFailed);
}

// Stand-ins for lsof that print what a case needs and note the arguments they were given.
TEST(LsofScanner, exitCodeRulesAndArguments)
{
    QTemporaryDir dir;
    // A case sets either ports or error. The presence of ports picks the branch below, and each
    // expected port is written as "pid:port".
    struct Case {
        const char* what;
        const char* script;
        std::optional<QStringList> ports;
        std::optional<PortScanError> error;
    };
    // Exit code 1 alone does not mean failure. With no output at all it means an empty list, with
    // only a message it becomes an error carrying the trimmed message, and with ports on standard
    // output those win over both the code and the message. The lines "p5" and "n*:80" yield
    // "5:80".
    const std::vector<Case> cases{
        {"nothing listens", "exit 1", QStringList{}, {}},
        {"a message and no output",
         "echo '  lsof: bad option  ' >&2; exit 1",
         {},
         PortScanError::failed(QStringLiteral("lsof: bad option"))},
        {"output despite a failure",
         "printf 'p5\\nn*:80\\n'; echo 'lsof: WARNING' >&2; exit 1",
         QStringList{"5:80"},
         {}},
        {"success", "printf 'p5\\nn*:80\\n'; echo noise >&2", QStringList{"5:80"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("lsof"));
        QFile::remove(path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The arguments are noted before the case's own lines run, because those may end the
        // script with exit. They go one per line into a file beside the script.
        file.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/arguments\"\n" + QByteArray(c.script)
                   + "\n");
        // Closing flushes the text and must come before the scan, since Linux refuses to execute a
        // file that is still open for writing.
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        HubCore::ProcessRunner runner;
        LsofScanner scanner(runner, path);
        const auto result = scanNow(scanner);
        ASSERT_TRUE(result);
        if (c.ports) {
            ASSERT_TRUE(*result);
            QStringList got;
            for (const ListeningPort& port : **result)
                got << port.id();
            EXPECT_EQ(got, *c.ports);
        } else {
            ASSERT_FALSE(*result);
            EXPECT_EQ(std::get<PortScanError>(result->error()), *c.error);
        }
        QFile arguments(dir.filePath(QStringLiteral("arguments")));
        ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
        // Splitting leaves an empty piece after the final newline, which SkipEmptyParts drops.
        EXPECT_EQ(QString::fromUtf8(arguments.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                  (QStringList{"-w", "-nP", "-iTCP", "-sTCP:LISTEN", "-F", "pcun", "+c", "0"}));
    }
}

TEST(LsofScanner, cutOutputIsAFailureNotAShortList)
{
    HubCore::ProcessOutput output;
    // The text breaks off inside a port number. Reading it as it stands would report port 8 for
    // process 6, though the full number could have been 80 or 8080.
    output.standardOutput = QStringLiteral("p5\nn*:80\np6\nn*:8");
    output.standardOutputTruncated = true;
    EXPECT_EQ(LsofScanner::interpret(output), (PortScanResult(std::unexpected(PortScanError::outputTruncated()))));
    // Truncation is an error with exit code 0 as well as with 1, although ports were printed.
    output.exitCode = 1;
    EXPECT_FALSE(LsofScanner::interpret(output));
}

// The kernel's table adds what lsof could not name: another account's listeners, one port of
// pid 0 per number with its addresses and owner; what lsof named stays as it named it.
TEST(LsofScanner, joinsTheKernelsSocketsThatLsofDidNotName)
{
    using Socket = ListeningSocketProbing::Socket;
    const std::vector<ListeningPort> named{
        {3000, {"127.0.0.1", "::1"}, 4242, "node", 1000},
        {8080, {"*"}, 77, "web", 1000},
    };
    const std::vector<Socket> kernel{
        {3000, "127.0.0.1", 1000},
        {3000, "::1", 1000},
        {8080, "*", 1000},
        // Another process on lsof's port, at an address lsof did not list for it.
        {8080, "192.168.1.20", 0},
        {9002, "::1", 65534},
        {9002, "127.0.0.1", 65534},
        {22, "*", 0},
        {0, "*", 5},
    };
    // A fixed lookup keeps the expected owners independent of the accounts on the machine.
    const auto accounts = [](std::uint32_t uid) {
        return uid == 0 ? QStringLiteral("root") : uid == 65534 ? QStringLiteral("nobody") : QString::number(uid);
    };
    // Both sockets on 3000 are covered by lsof's entry and add nothing. On 8080 only the address
    // missing from lsof's entry becomes a pid 0 entry, and it sorts before pid 77. The two sockets
    // on 9002 merge with their addresses in order, and the socket with port 0 is dropped.
    const std::vector<ListeningPort> expected{
        {22, {"*"}, 0, {}, 0, "root"},
        named[0],
        {8080, {"192.168.1.20"}, 0, {}, 0, "root"},
        named[1],
        {9002, {"127.0.0.1", "::1"}, 0, {}, 65534, "nobody"},
    };
    EXPECT_EQ(LsofScanner::join(named, kernel, accounts), expected);
    EXPECT_EQ(LsofScanner::join(named, {}, accounts), named);
    EXPECT_EQ(LsofScanner::systemAccountName(0), QStringLiteral("root"));
    // A uid without an account falls back to its decimal digits.
    EXPECT_EQ(LsofScanner::systemAccountName(4'000'000'000u), QStringLiteral("4000000000"));
}

// lsof run as an account that may not read the listener's process names nothing; the kernel's
// table still shows the port, as protected and owned by the listener's account.
TEST(LsofScanner, listsAListenerWhoseProcessLsofCannotRead)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run lsof as another account";
    const QString lsof = LsofScanner::installedExecutable();
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    ASSERT_FALSE(lsof.isEmpty());
    ASSERT_FALSE(setpriv.isEmpty());
    QTemporaryDir dir;
    const QString wrapper = dir.filePath(QStringLiteral("lsof-as-nobody"));
    QFile file(wrapper);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The wrapper drops user, group and supplementary groups, then passes its arguments on
    // unchanged. Because of exec, no shell stays between the runner and lsof.
    file.write("#!/bin/sh\nexec " + QFile::encodeName(setpriv) + " --reuid=65534 --regid=65534 --clear-groups "
               + QFile::encodeName(lsof) + " \"$@\"\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);

    PortTests::Child listener({QFile::encodeName(listenerPath()), "127.0.0.1+::1"}, {true, true});
    const QList<QByteArray> ready = listener.readLine().split(' ');
    ASSERT_EQ(ready.size(), 2) << "listener did not start";
    const std::int64_t port = ready[1].toLongLong();

    HubCore::ProcessRunner runner;
    const auto kernel = std::make_shared<NetlinkListeningProbe>();
    LsofScanner unprivileged(runner, wrapper, kernel);
    const auto seen = scanNow(unprivileged);
    ASSERT_TRUE(seen && *seen);
    // Guards the premise: if lsof could name the child, the entry checked below would prove
    // nothing about the kernel's table.
    EXPECT_TRUE(portsOf(*seen, listener.pid()).empty()) << "lsof could read it after all";
    const auto unnamed = std::ranges::find_if(**seen, [&](const ListeningPort& p) { return p.port == port; });
    ASSERT_NE(unnamed, (*seen)->end());
    // The child was started by this test, which runs as root, so the owner is uid 0. The pid of 0
    // stands for a process that could not be named.
    EXPECT_EQ(*unnamed, (ListeningPort{port, {"127.0.0.1", "::1"}, 0, {}, 0, QStringLiteral("root")}));
    EXPECT_EQ(unnamed->id(), QStringLiteral("0:%1").arg(port));

    // Where lsof names it, it is listed once, by its process.
    LsofScanner privileged(runner, lsof, kernel);
    const auto named = scanNow(privileged);
    ASSERT_TRUE(named && *named);
    EXPECT_EQ(std::ranges::count_if(**named, [&](const ListeningPort& p) { return p.port == port; }), 1);
    EXPECT_EQ(portsOf(*named, listener.pid()).size(), 1u);
}
