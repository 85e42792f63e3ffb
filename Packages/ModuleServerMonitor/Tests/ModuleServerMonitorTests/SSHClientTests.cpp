/*
 * Tests the ssh client without a server: first the parts that need no process, which build
 * arguments, check addresses and sort error text, then whole runs, then kept logins. For the runs
 * a shell script takes the place of ssh; it prints what a test wants and leaves files beside
 * itself that show what was started and how. The free function fetch makes a new client for one
 * check, while KeepingClient holds one client over several, as kept logins depend on its state and
 * its folder. Answers come through Qt's event loop, so a test has to let it run before it looks at
 * them.
 */
#include <ModuleServerMonitor/Checks/SSHClient.h>

#include <ModuleServerMonitor/Parsing/MetricsParser.h>

#include <HubCore/Process/ProcessRunner.h>
#include <TestSupport/FakeLocalNetworkProbe.h>
#include <TestSupport/LoopbackHttpServer.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>

#include <signal.h>
#include <unistd.h>

using namespace ModuleServerMonitor;
using namespace std::chrono_literals;
using Kind = ServerFailure::Kind;

namespace {

const QString option = QStringLiteral("-o");

// Host and user are stored as given, blanks included, so the rows can show what the client trims
// and refuses.
Server serverAt(const QString& host, std::int64_t port = 22, const QString& user = {})
{
    Server server;
    server.host = host;
    server.port = port;
    server.user = user;
    return server;
}

// There is no default case, so a compiler can warn here when a kind is added.
const char* kindName(Kind kind)
{
    switch (kind) {
    case Kind::authenticationFailed: return "authenticationFailed";
    case Kind::hostKeyNotTrusted: return "hostKeyNotTrusted";
    case Kind::hostNotFound: return "hostNotFound";
    case Kind::unreachable: return "unreachable";
    case Kind::unsupportedSystem: return "unsupportedSystem";
    case Kind::invalidAddress: return "invalidAddress";
    case Kind::localNetworkDenied: return "localNetworkDenied";
    case Kind::other: return "other";
    }
    return "?";
}

std::string describe(const SSHClient::MetricsResult& result)
{
    if (result)
        return "metrics";
    return std::string(kindName(result.error().kind())) + " \"" + result.error().message().toStdString() + '"';
}

// A stand-in for ssh: a shell script in the test's folder.
class FakeSSH {
public:
    // The file is closed before it is run, since Linux refuses to execute a file that is still
    // open for writing. If it can't be written, the test sees a launch failure.
    explicit FakeSSH(const QByteArray& script)
    {
        QFile file(path());
        if (file.open(QIODevice::WriteOnly)) {
            file.write("#!/bin/sh\n" + script + '\n');
            file.close();
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }

    QString path() const { return m_dir.filePath(QStringLiteral("ssh")); }
    // A file beside the script. The script reaches the same place through $(dirname "$0").
    QString file(const QString& name) const { return m_dir.filePath(name); }

private:
    // Deleted with this object, script and records included, so a FakeSSH has to outlive the runs
    // that use it.
    QTemporaryDir m_dir;
};

// Waiting here is on a real child; the timer only keeps a broken run from hanging the suite.
struct Fetch {
    // Empty when no answer came before the timer.
    std::optional<SSHClient::MetricsResult> result;
    // Counted, so that a second answer to one check would show.
    int answers = 0;
    // True when the callback ran inside fetchMetrics, which callers must not have to expect.
    bool answeredBeforeReturning = false;
};

// One check with a client of its own and no folder for kept logins. A short timeout makes the
// client's own limit strike long before the 15 seconds here.
Fetch fetch(const QString& sshPath, const Server& server, LocalNetworkProbing& probe,
            std::chrono::milliseconds timeout = SSHClient::runLimit)
{
    HubCore::ProcessRunner runner(300ms);
    SSHClient client(runner, probe, {sshPath, timeout, {}});
    Fetch fetch;
    QEventLoop loop;
    bool returned = false;
    HubCore::ProcessRun run = client.fetchMetrics(server, [&](SSHClient::MetricsResult result) {
        // `returned` is set only after fetchMetrics is back, so a callback that still sees false
        // was called from inside it.
        fetch.answeredBeforeReturning = !returned;
        ++fetch.answers;
        fetch.result = std::move(result);
        loop.quit();
    });
    returned = true;
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    // An answer that is already here has used up its quit(), and the loop would then run until the
    // timer.
    if (!fetch.result)
        loop.exec();
    return fetch;
}

// A load average, memory and processor count, with no disks, which is enough for the parser: it
// reads 2 processors and 400 available. The command has no closing semicolon, so a script can add
// "; exit 0" or a new line.
QByteArray metricsOutput()
{
    return "printf '#loadavg\\n0.5 0.25 0.125 1/2 3\\n#free\\ntotal available\\nMem: 1000 400\\n#nproc\\n2\\n'";
}

} // namespace

TEST(SSHClient, buildsTheFixedOptionsThenPortUserAndHostAfterTheEndOfOptions)
{
    // BatchMode makes ssh fail where it would ask for a password, which nobody could type here.
    // Two unanswered alive messages 5 seconds apart end a dead connection after about 10 seconds.
    const QStringList fixed{option, "BatchMode=yes",         option, "ConnectTimeout=5",
                            option, "ServerAliveInterval=5", option, "ServerAliveCountMax=2"};
    // Port 22 and a blank user add no option at all. The "--" stands right before the host, so
    // nothing after it is read as an option of ssh, and the remote command comes last.
    const struct {
        const char* name;
        Server server;
        QStringList expected;
    } rows[] = {
        {"port 22, no user", serverAt("box.example"), fixed + QStringList{"--", "box.example", "uptime"}},
        {"other port", serverAt("box.example", 2222), fixed + QStringList{"-p", "2222", "--", "box.example", "uptime"}},
        {"port and user", serverAt("box.example", 65535, "deploy"),
         fixed + QStringList{"-p", "65535", "-l", "deploy", "--", "box.example", "uptime"}},
        {"trimmed host and user", serverAt(" \tbox.example\n", 22, "  deploy "),
         fixed + QStringList{"-l", "deploy", "--", "box.example", "uptime"}},
        {"blank user is none", serverAt("::1", 22, "  "), fixed + QStringList{"--", "::1", "uptime"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto arguments = SSHClient::arguments(row.server, QStringLiteral("uptime"));
        ASSERT_TRUE(arguments.has_value());
        EXPECT_EQ(*arguments, row.expected);
    }
}

TEST(SSHClient, refusesAddressesThatCouldBeReadAsSomethingElse)
{
    // The longest values allowed; the rows add one character to each to show that the next length
    // is refused.
    const QString longestHost = QString(255, QLatin1Char('h'));
    const QString longestUser = QString(64, QLatin1Char('u'));
    // Hosts may hold ASCII letters, digits and the punctuation in the fourth row, but no leading
    // dash, even one that appears only after trimming. A host such as "-oProxyCommand=..." would
    // otherwise be an option that makes ssh run a command. The user has a narrower set, without
    // the colon, and the port goes from 1 to 65535. The last row shows that a huge port is refused
    // and not wrapped into the range.
    const struct {
        const char* name;
        Server server;
        bool valid;
    } rows[] = {
        {"host of 255", serverAt(longestHost), true},
        {"host of 256", serverAt(longestHost + "h"), false},
        {"IPv6 address", serverAt("fe80::1:2"), true},
        {"all allowed punctuation", serverAt("a-b_c.d:e"), true},
        {"empty host", serverAt(""), false},
        {"blank host", serverAt("   "), false},
        {"option as host", serverAt("-oProxyCommand=touch /tmp/x"), false},
        {"dash after trimming", serverAt(" -v"), false},
        {"space inside", serverAt("box example"), false},
        {"at sign", serverAt("root@box"), false},
        {"slash", serverAt("box/x"), false},
        {"brackets", serverAt("[::1]"), false},
        {"non-ASCII letter", serverAt(QStringLiteral("b\u00F6x")), false},
        {"fullwidth letter", serverAt(QStringLiteral("\uFF42ox")), false},
        {"user of 64", serverAt("box", 22, longestUser), true},
        {"user of 65", serverAt("box", 22, longestUser + "u"), false},
        {"user with dot and dash", serverAt("box", 22, "a.b_c-d"), true},
        {"option as user", serverAt("box", 22, "-oX"), false},
        {"user with at sign", serverAt("box", 22, "a@b"), false},
        {"user with colon", serverAt("box", 22, "a:b"), false},
        {"user with space", serverAt("box", 22, "a b"), false},
        {"non-ASCII user", serverAt("box", 22, QStringLiteral("j\u00F6rg")), false},
        {"port 1", serverAt("box", 1), true},
        {"port 0", serverAt("box", 0), false},
        {"port 65536", serverAt("box", 65536), false},
        {"negative port", serverAt("box", -22), false},
        {"port near 2^63", serverAt("box", std::numeric_limits<std::int64_t>::max()), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto arguments = SSHClient::arguments(row.server, QStringLiteral("uptime"));
        EXPECT_EQ(arguments.has_value(), row.valid);
        // error() may only be read when there is no value. An address that was wrongly accepted
        // has already been reported by the line above.
        if (!row.valid && !arguments) {
            EXPECT_EQ(arguments.error(), ServerFailure(Kind::invalidAddress));
        }
    }
}

TEST(SSHClient, countsLengthsInCharactersAndChecksEveryScalar)
{
    // One character of two scalars: refused for its scalars although short.
    EXPECT_FALSE(SSHClient::isValidHost(QStringLiteral("e\u0301")));
    // A lone surrogate half is no ASCII.
    EXPECT_FALSE(SSHClient::isValidUser(QString(QChar(0xD800))));
    // An empty user is not a valid name, yet arguments() accepts a blank one: it takes it as no
    // user and leaves out "-l".
    EXPECT_TRUE(SSHClient::isValidUser(QStringLiteral("_")));
    EXPECT_FALSE(SSHClient::isValidUser(QString()));
}

// The rules are tried in a fixed order over the whole text, whatever the letter case. With
// "Permission denied" on the first line and "Host key verification failed." on the second, the
// host key still wins, because its rule comes earlier. Text without any line counts as
// unreachable. If no rule matches, the last line that isn't empty becomes the message, with its
// blanks and letter case kept.
TEST(SSHClient, classifiesSSHErrorsInTheTablesOrder)
{
    const struct {
        const char* name;
        QString standardError;
        ServerFailure expected;
    } rows[] = {
        {"unknown host key",
         "No ED25519 host key is known for [127.0.0.1]:2222 and you have requested strict checking.\r\n"
         "Host key verification failed.\r\n",
         Kind::hostKeyNotTrusted},
        {"changed host key", "@    WARNING: REMOTE HOST IDENTIFICATION HAS CHANGED!     @", Kind::hostKeyNotTrusted},
        {"earlier rule wins", "Permission denied\nHost key verification failed.", Kind::hostKeyNotTrusted},
        {"refused key", "deploy@box: Permission denied (publickey).", Kind::authenticationFailed},
        {"any letter case", "PERMISSION DENIED", Kind::authenticationFailed},
        {"too many keys", "Received disconnect from 10.0.0.2 port 22:2: Too many authentication failures",
         Kind::authenticationFailed},
        {"name that does not resolve", "ssh: Could not resolve hostname nowhere.invalid: Name or service not known",
         Kind::hostNotFound},
        {"unknown service", "getaddrinfo: Name or service not known", Kind::hostNotFound},
        {"time-out", "ssh: connect to host 10.0.0.2 port 22: Connection timed out", Kind::unreachable},
        {"refused", "ssh: connect to host 127.0.0.1 port 1: Connection refused", Kind::unreachable},
        {"no route", "ssh: connect to host 10.0.0.2 port 22: No route to host", Kind::unreachable},
        {"no network", "ssh: connect to host 10.0.0.2 port 22: Network is unreachable", Kind::unreachable},
        {"closed", "Connection closed by 10.0.0.2 port 22", Kind::unreachable},
        {"reset", "Read from socket failed: Connection reset by peer", Kind::unreachable},
        {"session cut by the server", "Connection to 127.0.0.1 closed by remote host.\r\n", Kind::unreachable},
        {"cut while sending", "client_loop: send disconnect: Broken pipe\r\n", Kind::unreachable},
        {"cut while writing", "packet_write_wait: Connection to 10.0.0.2 port 22: Broken pipe", Kind::unreachable},
        {"empty", "", Kind::unreachable},
        {"only line breaks", "\n\r\n\n", Kind::unreachable},
        {"unrecognised, last line kept as it is", "first line\n  Second Line  ",
         ServerFailure::other("  Second Line  ")},
        {"trailing empty lines", "kex_exchange_identification: read: bad\n\n\r\n",
         ServerFailure::other("kex_exchange_identification: read: bad")},
        {"CRLF banner", "Authorised use only\r\nbye\r\n", ServerFailure::other("bye")},
        {"line separator", QStringLiteral("one\u2028two"), ServerFailure::other("two")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SSHClient::classify(row.standardError), row.expected);
    }
}

TEST(SSHClient, keepsServerTextOnlyCleanedAndCut)
{
    // One character of two code units: 400 of them are cut to 300 characters, which are 600 units.
    const QString decomposed = QStringLiteral("e\u0301");
    // One character stored as a surrogate pair. A cut by code units could split a pair; counting
    // characters cannot.
    const QString emoji = QStringLiteral("\U0001F600");
    // In the second row U+0085 ends a line, so "a" belongs to the line before; U+009B, DEL and NUL
    // are dropped from the rest, which leaves "bcd". The rules look at the raw text: a bidi mark
    // inside "Permission denied" keeps the rule from matching, although the cleaned message then
    // reads just like it. Cleaning comes before the cut, so 2000 escape bytes take nothing from
    // the 300 characters.
    const struct {
        const char* name;
        QString standardError;
        QString expected;
    } rows[] = {
        {"escape sequences", "\x1b[2J\x1b[31mYou have been \x07warned\x1b[0m", "[2J[31mYou have been warned[0m"},
        {"C1 controls, DEL and NUL", QStringLiteral("a\u0085\u009Bb\u007Fc\u0000d"), "bcd"},
        {"bidi overrides and isolates", QStringLiteral("\u202Eevil\u202C \u2066txt\u2069 \u202Ax\u202B\u2067\u2068"),
         "evil txt x"},
        {"matched on the raw text", QStringLiteral("Permission\u202E denied"), "Permission denied"},
        {"a line of controls only falls back to the one before", "useful\n\x1b\x07\x01", "useful"},
        {"long line", QString(1000, QLatin1Char('x')), QString(300, QLatin1Char('x'))},
        {"characters, not code units", decomposed.repeated(400), decomposed.repeated(300)},
        {"no half surrogate pair", emoji.repeated(400), emoji.repeated(300)},
        {"controls do not count", QString(2000, QChar(0x1b)) + QString(400, QLatin1Char('y')),
         QString(300, QLatin1Char('y'))},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SSHClient::classify(row.standardError), ServerFailure::other(row.expected));
    }
}

TEST(SSHClient, runsSSHWithTheArgumentsAndReadsWhatItPrinted)
{
    // Each argument is written with a zero byte after it, the one byte an argument can't contain,
    // so blanks and line breaks survive. The script ends with status 1, and the metrics must be
    // read all the same.
    FakeSSH ssh("for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$(dirname \"$0\")/arguments\"\n" + metricsOutput()
                + "\nexit 1");
    TestSupport::FakeLocalNetworkProbe probe;
    const Server server = serverAt(" box.example ", 2200, "deploy");
    const Fetch fetched = fetch(ssh.path(), server, probe);
    ASSERT_TRUE(fetched.result.has_value());
    ASSERT_TRUE(fetched.result->has_value()) << describe(*fetched.result);
    EXPECT_EQ((*fetched.result)->cpuCount, 2);
    EXPECT_EQ((*fetched.result)->memoryAvailable, 400u);
    EXPECT_EQ(fetched.answers, 1);
    EXPECT_FALSE(fetched.answeredBeforeReturning);

    QFile recorded(ssh.file("arguments"));
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    QStringList received = QString::fromUtf8(recorded.readAll()).split(QChar(0));
    // The last argument also ends in a zero byte, so the split leaves an empty item at the end.
    received.removeLast();
    // This shows that the arguments reach ssh unchanged and in order; what they should be is
    // checked against literal lists in the first test.
    EXPECT_EQ(received, *SSHClient::arguments(server, MetricsParser::command()));
    EXPECT_TRUE(probe.asked.isEmpty());
}

TEST(SSHClient, turnsEachWayARunEndsIntoItsAnswer)
{
    // `probeDenies` is what the probe would say, `probed` whether it may be asked at all. It is
    // asked only after "No route to host" or "Network is unreachable", which can also mean that
    // the system blocks the local network. Rows with a denying probe that is not asked show that a
    // denial can't change their answer. In the two rows past the bound, the start of the output
    // alone would parse or match a rule, but output that was cut off must not be used.
    const struct {
        const char* name;
        QByteArray script;
        bool probeDenies;
        ServerFailure expected;
        bool probed;
    } rows[] = {
        {"refused key", "echo 'deploy@box: Permission denied (publickey).' >&2; exit 255", true,
         Kind::authenticationFailed, false},
        {"missing route, system denies",
         "echo 'ssh: connect to host 192.168.1.9 port 22: No route to host' >&2; exit 255", true,
         Kind::localNetworkDenied, true},
        {"missing route, system allows", "echo 'connect: Network is unreachable' >&2; exit 255", false,
         Kind::unreachable, true},
        {"refused connection is never probed", "echo 'Connection refused' >&2; exit 255", true, Kind::unreachable,
         false},
        {"silent failure", "exit 255", true, Kind::unreachable, false},
        {"status 0 without load averages", "printf '#free\\ntotal available\\nMem: 1 1\\n'; exit 0", false,
         Kind::unsupportedSystem, false},
        {"standard output past the bound is never parsed",
         metricsOutput() + "; head -c 70000000 /dev/zero | tr '\\0' ' '; exit 0", false,
         ServerFailure::other(QStringLiteral("ssh printed more than can be read; the output was cut off.")), false},
        {"standard error past the bound is never classified",
         "echo 'Permission denied' >&2; head -c 70000000 /dev/zero >&2; exit 255", false,
         ServerFailure::other(QStringLiteral("ssh printed more than can be read; the output was cut off.")), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FakeSSH ssh(row.script);
        TestSupport::FakeLocalNetworkProbe probe(row.probeDenies);
        const Fetch fetched = fetch(ssh.path(), serverAt(" 192.168.1.9", 2022), probe);
        ASSERT_TRUE(fetched.result.has_value());
        ASSERT_FALSE(fetched.result->has_value());
        EXPECT_EQ(fetched.result->error(), row.expected) << describe(*fetched.result);
        // The probe gets the host as it is stored, leading blank included, together with the port.
        if (row.probed)
            EXPECT_EQ(probe.asked, (QList<QPair<QString, std::int64_t>>{{" 192.168.1.9", 2022}}));
        else
            EXPECT_TRUE(probe.asked.isEmpty());
    }
}

TEST(SSHClient, neverStartsSSHForAnInvalidAddressAndStillAnswersLater)
{
    // The script's only act is to leave a file, so the missing file at the end proves that it
    // never ran.
    FakeSSH ssh("touch \"$(dirname \"$0\")/started\"");
    TestSupport::FakeLocalNetworkProbe probe;
    // One bad host, one bad port and one bad user.
    for (const Server& server : {serverAt("-oProxyCommand=x"), serverAt("box", 0), serverAt("box", 22, "@")}) {
        const Fetch fetched = fetch(ssh.path(), server, probe);
        ASSERT_TRUE(fetched.result.has_value());
        EXPECT_EQ(*fetched.result, std::unexpected(ServerFailure(Kind::invalidAddress)));
        // The refusal is known at once but still delivered later, so a caller sees the same order
        // as with a real run.
        EXPECT_FALSE(fetched.answeredBeforeReturning);
    }
    EXPECT_FALSE(QFile::exists(ssh.file("started")));
}

TEST(SSHClient, reportsALaunchFailureAndATimeOut)
{
    TestSupport::FakeLocalNetworkProbe probe;
    QTemporaryDir dir;
    const Fetch missing = fetch(dir.filePath("no-ssh"), serverAt("box"), probe);
    ASSERT_TRUE(missing.result.has_value());
    // The system's own text for ENOENT is asked for here, so the expectation doesn't depend on the
    // language.
    EXPECT_EQ(*missing.result,
              std::unexpected(ServerFailure::other("launchFailed(\"" + qt_error_string(ENOENT) + "\")")));

    // exec puts sleep in the place of the shell, so ending the process leaves no sleeping child
    // behind.
    FakeSSH slow("exec sleep 30");
    const Fetch late = fetch(slow.path(), serverAt("box"), probe, 200ms);
    ASSERT_TRUE(late.result.has_value());
    EXPECT_EQ(*late.result, std::unexpected(ServerFailure(Kind::unreachable)));
}

TEST(SSHClient, cancellingEndsSSHAndNeverAnswers)
{
    // The id is written to another name and then moved, so the file is complete as soon as it can
    // be seen. exec keeps the process id, so the number stays right for sleep.
    FakeSSH slow("echo $$ > \"$(dirname \"$0\")/pid.tmp\"; mv \"$(dirname \"$0\")/pid.tmp\" \"$(dirname \"$0\")/pid\"; "
                 "exec sleep 30");
    TestSupport::FakeLocalNetworkProbe probe;
    HubCore::ProcessRunner runner(300ms);
    int answers = 0;
    pid_t pid = -1;
    {
        SSHClient client(runner, probe, {slow.path(), SSHClient::runLimit, {}});
        HubCore::ProcessRun run = client.fetchMetrics(serverAt("box"), [&](SSHClient::MetricsResult) { ++answers; });
        // Wait (on real events) until ssh has said who it is.
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (QFile::exists(slow.file("pid")))
                loop.quit();
        });
        poll.start(10);
        QTimer::singleShot(15000, &loop, &QEventLoop::quit);
        loop.exec();
        QFile file(slow.file("pid"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        pid = pid_t(file.readAll().trimmed().toInt());
        // Unreadable text would give 0, and kill() with 0 means the whole process group of the
        // test.
        ASSERT_GT(pid, 1);
        run.cancel();
        // The runner reaps the child once it has ended.
        runner.shutdown();
    }
    // Gives an answer that was already queued its chance to arrive, so that it would be counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(answers, 0);
    // Signal 0 sends nothing and only asks whether the process exists. A child that ended but
    // wasn't reaped would still be found, so this needs the shutdown above.
    EXPECT_NE(::kill(pid, 0), 0);
}

namespace {

// Each run's arguments, one run a line, separated by U+001F; a ControlPath is made as a file, as
// a master's socket would be, and "-O exit" removes it.
QByteArray recordingSSH(const QByteArray& rest)
{
    // The search for "exit" goes through all arguments first, because ControlPath comes before "-O
    // exit" on the command line and the script must know by then whether to make or remove the
    // file. ${a#ControlPath=} cuts the prefix and leaves the path. `rest` runs after that in each
    // run, also in one that closes a master.
    return "log=\"$(dirname \"$0\")/runs\"; for a in \"$@\"; do printf '%s\\037' \"$a\" >> \"$log\"; done; echo >> \"$log\"\n"
           "exiting=; for a in \"$@\"; do [ \"$a\" = exit ] && exiting=1; done\n"
           "for a in \"$@\"; do case \"$a\" in ControlPath=*) p=\"${a#ControlPath=}\"; "
           "if [ -n \"$exiting\" ]; then rm -f \"$p\"; else : > \"$p\"; fi;; esac; done\n"
           + rest;
}

// No file means that nothing has run yet and gives an empty list, so a test can poll this while it
// waits.
QList<QStringList> recordedRuns(const FakeSSH& ssh)
{
    QFile file(ssh.file("runs"));
    QList<QStringList> runs;
    if (!file.open(QIODevice::ReadOnly))
        return runs;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        QStringList run = QString::fromUtf8(line).split(QChar(0x1F));
        // Each argument is followed by the separator, so "a", "b" splits into "a", "b" and an
        // empty item.
        run.removeLast();
        runs.append(run);
    }
    return runs;
}

// A client kept over several runs, with logins kept in a private folder of the test.
struct KeepingClient {
    // Without `at` the logins go to the helper's own folder. A test passes a path when it wants
    // one that doesn't exist yet.
    explicit KeepingClient(const FakeSSH& ssh, const QString& at = {})
        : folder(at.isEmpty() ? dir.path() : at)
        , client(runner, probe, {ssh.path(), SSHClient::runLimit, this->folder})
    {
    }

    // Empty when no answer came within 15 seconds. The client stays, so the next call can use the
    // login this one left.
    std::optional<SSHClient::MetricsResult> fetch(const Server& server)
    {
        std::optional<SSHClient::MetricsResult> answer;
        HubCore::ProcessRun run = client.fetchMetrics(
            server, [&](SSHClient::MetricsResult result) { answer = std::move(result); });
        TestSupport::waitUntil([&] { return answer.has_value(); }, 15000);
        return answer;
    }

    // The order of these members matters: they are made from top to bottom, the folder needs
    // `dir`, and the client needs the runner, the probe and the folder. The client is also the
    // first to be destroyed, while the others still exist.
    QTemporaryDir dir;
    QString folder;
    HubCore::ProcessRunner runner{300ms};
    TestSupport::FakeLocalNetworkProbe probe;
    SSHClient client;
};

} // namespace

TEST(SSHClientKeptLogins, addsOneMasterPerUserHostAndPortInThePrivateFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(SSHClient::isPrivateFolder(dir.path()));
    HubCore::ProcessRunner runner(300ms);
    TestSupport::FakeLocalNetworkProbe probe;
    // The program is never started here; the test looks only at options and paths.
    SSHClient client(runner, probe, {QStringLiteral("/bin/false"), SSHClient::runLimit, dir.path()});
    const Server server = serverAt(" box.example ", 2200, " deploy");
    const QString path = SSHClient::controlPath(dir.path(), server);
    // The options for kept logins stand between the fixed ones and the destination.
    // ControlMaster=auto uses a master that is there and becomes one if not, and ControlPersist
    // keeps it that many seconds after its last session.
    const QStringList expected{option,  "BatchMode=yes",
                               option,  "ConnectTimeout=5",
                               option,  "ServerAliveInterval=5",
                               option,  "ServerAliveCountMax=2",
                               option,  "ControlMaster=auto",
                               option,  "ControlPath=" + path,
                               option,  "ControlPersist=120",
                               "-p",    "2200",
                               "-l",    "deploy",
                               "--",    "box.example",
                               "uptime"};
    EXPECT_EQ(SSHClient::arguments(server, "uptime", client.connectionOptions(server)), expected);

    SCOPED_TRACE("the path: one per trimmed user, host and port, short whatever the host");
    EXPECT_EQ(SSHClient::controlPath(dir.path(), serverAt("box.example", 2200, "deploy")), path);
    // The longest host and user give a path no longer than a short one, so the length of the
    // folder alone decides whether a socket fits.
    const QString longHost = SSHClient::controlPath(dir.path(), serverAt(QString(255, 'h'), 65535, QString(64, 'u')));
    EXPECT_EQ(longHost.size(), path.size());
    // A socket path on Linux has 108 bytes with its closing zero, which leaves 107.
    EXPECT_LE(SSHClient::longestControlFolder + 1 + 16 + 17, 107);
    // Each of these differs from `server` in just one of port, user and host, and that has to be
    // enough for a login of its own.
    for (const Server& other : {serverAt("box.example", 22, "deploy"), serverAt("box.example", 2200),
                                serverAt("box.example", 2200, "root"), serverAt("box2.example", 2200, "deploy")})
        EXPECT_NE(SSHClient::controlPath(dir.path(), other), path) << other.host.toStdString();

    SCOPED_TRACE("kept past the check interval, a week at most");
    // The interval plus 60 seconds, rounded up: 4.2 gives 64.2 and so 65. A master thus outlasts
    // the wait for the next check. The cap is 7 * 86400 = 604800, which also holds for 1e300, a
    // value no integer type could take.
    const struct {
        double interval;
        QString persist;
    } rows[] = {{30, "ControlPersist=90"},
                {900, "ControlPersist=960"},
                {4.2, "ControlPersist=65"},
                {86'400, "ControlPersist=86460"},
                {1e300, "ControlPersist=604800"}};
    for (const auto& row : rows) {
        client.setCheckInterval(row.interval);
        // ControlPersist is the last of the options, so last() is enough to read it.
        EXPECT_EQ(client.connectionOptions(server).last(), row.persist) << row.interval;
    }

    SCOPED_TRACE("without a folder, or with one that cannot be used, every check logs in afresh");
    SSHClient fresh(runner, probe, {QStringLiteral("/bin/false"), SSHClient::runLimit, {}});
    EXPECT_TRUE(fresh.connectionOptions(server).isEmpty());
    // A plain file stands where the parent folder should be, so "file/sockets" can't be made.
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    SSHClient blocked(runner, probe, {QStringLiteral("/bin/false"), SSHClient::runLimit, dir.filePath("file/sockets")});
    EXPECT_TRUE(blocked.connectionOptions(server).isEmpty());
}

TEST(SSHClientKeptLogins, usesOnlyAFolderOfItsOwnThatNobodyElseCanEnter)
{
    QTemporaryDir dir;
    const QString base = dir.path();
    ASSERT_TRUE(QDir(base).mkdir("open"));
    ASSERT_TRUE(QFile::setPermissions(base + "/open", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                          | QFile::ReadGroup | QFile::ExeGroup));
    ASSERT_TRUE(QDir(base).mkdir("real"));
    // The target would be usable by itself; it is refused because it is reached through a link.
    ASSERT_TRUE(QFile::link(base + "/real", base + "/link"));
    ASSERT_TRUE(QDir(base).mkdir("other"));
    // Giving a folder away normally takes root, so the check for another owner runs only where
    // this worked.
    const bool canChown = ::chown(QFile::encodeName(base + "/other").constData(), 65534, 65534) == 0;
    // The rows depend on their order: the first makes "new" and the second finds it there. ssh
    // splits a ControlPath at blanks and expands percent signs, so a folder with either would not
    // be the one ssh uses. The last row cuts its path to exactly the longest length allowed.
    const struct {
        const char* name;
        QString folder;
        bool usable;
    } rows[] = {
        {"made when missing", base + "/new", true},
        {"already there", base + "/new", true},
        {"open to the group", base + "/open", false},
        {"a link", base + "/link", false},
        {"relative", "relative/folder", false},
        {"a space ssh would split at", base + "/with space", false},
        {"a percent sign ssh would expand", base + "/100%", false},
        {"too long for a socket path", base + '/' + QString(SSHClient::longestControlFolder, 'x'), false},
        {"longest that fits",
         QString(base + "/" + QString(SSHClient::longestControlFolder, 'y')).left(SSHClient::longestControlFolder),
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SSHClient::isPrivateFolder(row.folder), row.usable);
    }
    // Qt reports the owner's rights a second time as those of the current user, so mode 0700 shows
    // up as both sets.
    EXPECT_EQ(QFileInfo(base + "/new").permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                          | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    if (canChown) {
        EXPECT_FALSE(SSHClient::isPrivateFolder(base + "/other"));
    }

    SCOPED_TRACE("under the runtime folder when there is one, else in the temporary folder");
    // The environment is put back however the test ends.
    struct Restore {
        ~Restore()
        {
            // qgetenv gives a null array for a variable that isn't set and an empty one for a
            // variable set to nothing, so each goes back to exactly what it was.
            runtime.isNull() ? qunsetenv("XDG_RUNTIME_DIR") : qputenv("XDG_RUNTIME_DIR", runtime);
            tmp.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", tmp);
        }
        // Read when `restore` is made, so that has to come before the first change to the
        // environment.
        QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        QByteArray tmp = qgetenv("TMPDIR");
    } restore;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(base + "/run"));
    ASSERT_TRUE(QDir(base).mkdir("run"));
    EXPECT_EQ(SSHClient::privateControlFolder(), base + "/run/brimvale-ssh");
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(base));
    // The temporary folder can be shared by several users, so the name carries the user's id.
    const QString perUser = QStringLiteral("brimvale-ssh-%1").arg(::geteuid());
    EXPECT_EQ(SSHClient::privateControlFolder(), base + '/' + perUser);
    SCOPED_TRACE("a temporary folder with a planted folder of that name is passed over");
    // The folder made a moment ago can now be entered by others, which is enough for it to be
    // refused.
    ASSERT_TRUE(QFile::setPermissions(base + '/' + perUser,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther));
    EXPECT_NE(SSHClient::privateControlFolder(), base + '/' + perUser);
}

TEST(SSHClientKeptLogins, runsOverTheMasterAndClosesItWithTheSameDestination)
{
    FakeSSH ssh(recordingSSH(metricsOutput()));
    KeepingClient keeping(ssh);
    const Server web = serverAt("web.example", 2222, "deploy");
    const Server db = serverAt("db.example");
    // Three checks over two logins: the third goes to the first server again and must use the same
    // options, and so the same path.
    for (const Server& server : {web, db, web}) {
        const auto answer = keeping.fetch(server);
        ASSERT_TRUE(answer && answer->has_value()) << (answer ? describe(*answer) : "no answer");
    }
    QList<QStringList> runs = recordedRuns(ssh);
    ASSERT_EQ(runs.size(), 3);
    EXPECT_EQ(runs[0], *SSHClient::arguments(web, MetricsParser::command(), keeping.client.connectionOptions(web)));
    EXPECT_EQ(runs[2], runs[0]);
    const QString webPath = SSHClient::controlPath(keeping.folder, web);
    const QString dbPath = SSHClient::controlPath(keeping.folder, db);
    ASSERT_TRUE(QFile::exists(webPath));
    ASSERT_TRUE(QFile::exists(dbPath));

    SCOPED_TRACE("closing one: ssh -O exit with the same destination options");
    keeping.client.closeConnection(web);
    // The close runs in the background, so the test waits for the fourth recorded run.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return recordedRuns(ssh).size() == 4; }, 15000));
    const QStringList fixed{option, "BatchMode=yes",         option, "ConnectTimeout=5",
                            option, "ServerAliveInterval=5", option, "ServerAliveCountMax=2"};
    // Closing names the socket but neither ControlMaster nor ControlPersist, so it can't open a
    // new login, and it sends no remote command.
    const QStringList closeWeb = fixed + QStringList{option, "ControlPath=" + webPath,
                                                     "-O",   "exit",
                                                     "-p",   "2222",
                                                     "-l",   "deploy",
                                                     "--",   "web.example"};
    EXPECT_EQ(recordedRuns(ssh)[3], closeWeb);
    SCOPED_TRACE("a server without a kept login starts nothing");
    // The first was never checked and the second has an invalid address. That neither starts ssh
    // shows in the count of runs further down.
    keeping.client.closeConnection(serverAt("never.example"));
    keeping.client.closeConnection(serverAt("-oProxyCommand=x"));

    SCOPED_TRACE("closing every one: the others, then done");
    bool done = false;
    keeping.client.closeConnections([&] { done = true; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return done; }, 15000));
    runs = recordedRuns(ssh);
    // Three checks, the close of the first server and the close of the second. The first isn't
    // closed again, as its login was already given up.
    ASSERT_EQ(runs.size(), 5);
    const QStringList closeDB = fixed + QStringList{option, "ControlPath=" + dbPath, "-O", "exit", "--", "db.example"};
    EXPECT_EQ(runs[4], closeDB);
    EXPECT_FALSE(QFile::exists(dbPath));
    bool again = false;
    keeping.client.closeConnections([&] { again = true; });
    // Read without letting the event loop run, so the callback must have come from inside the
    // call.
    EXPECT_TRUE(again) << "nothing left to close answers at once";
    EXPECT_EQ(recordedRuns(ssh).size(), 5);
}

TEST(SSHClientKeptLogins, makesAFolderRemovedMeanwhileAgainAndLogsInAfreshWithoutOne)
{
    FakeSSH ssh(recordingSSH(metricsOutput()));
    QTemporaryDir parent;
    // The folder doesn't exist yet; the client has to make it on the first check.
    KeepingClient keeping(ssh, parent.filePath("sockets"));
    const Server server = serverAt("box.example");
    // value() throws when no answer came, which fails the test here.
    ASSERT_TRUE(keeping.fetch(server).value().has_value());
    ASSERT_TRUE(QDir(keeping.folder).removeRecursively());
    ASSERT_TRUE(keeping.fetch(server).value().has_value());
    EXPECT_TRUE(SSHClient::isPrivateFolder(keeping.folder));

    SCOPED_TRACE("a folder that cannot be made again: a fresh login, not a failing ssh");
    ASSERT_TRUE(QDir(keeping.folder).removeRecursively());
    // A file under the folder's name keeps the client from making the folder again.
    QFile squatter(keeping.folder);
    ASSERT_TRUE(squatter.open(QIODevice::WriteOnly));
    squatter.close();
    ASSERT_TRUE(keeping.fetch(server).value().has_value());
    const QList<QStringList> runs = recordedRuns(ssh);
    ASSERT_EQ(runs.size(), 3);
    // The folder was made again under the same path, so the options are the same as before.
    EXPECT_EQ(runs[1], runs[0]);
    // No options for kept logins at all: pointing ssh at a folder that isn't there would make the
    // check fail.
    EXPECT_EQ(runs[2], *SSHClient::arguments(server, MetricsParser::command()));
}
