#include "Children.h"

#include <ModulePortManager/Scanning/PortScanner.h>

#include <QEventLoop>
#include <QFile>
#include <QObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace ModulePortManager;

namespace {

constexpr int safetyMilliseconds = 20000;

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
    if (!answer)
        loop.exec();
    return answer;
}

QString listenerPath() { return QStringLiteral(BRIMVALE_BINARY_DIR "/bin/port-listener"); }

// The ports of one process in a scan.
std::vector<ListeningPort> portsOf(const PortScanResult& result, pid_t pid)
{
    std::vector<ListeningPort> ports;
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
    EXPECT_EQ(shared.addresses, (QStringList{"127.0.0.1", "::1"}));
    EXPECT_TRUE(shared.isLocalOnly());
    EXPECT_EQ(shared.localHost(), QStringLiteral("localhost"));
    EXPECT_EQ(shared.uid, ::getuid());
    EXPECT_EQ(shared.command, QStringLiteral("port-listener"));
    EXPECT_EQ(find(wildcard).addresses, QStringList{QStringLiteral("*")});
    EXPECT_FALSE(find(wildcard).isLocalOnly());
    EXPECT_EQ(find(v6).addresses, QStringList{QStringLiteral("::1")});
    EXPECT_TRUE(std::ranges::is_sorted(**result, [](const ListeningPort& a, const ListeningPort& b) {
        return a.port != b.port ? a.port < b.port : a.pid < b.pid;
    }));
}

TEST(LsofScanner, withoutLsofOnPathAScanIsALaunchFailure)
{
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
    const auto* error = std::get_if<HubCore::ProcessRunnerError>(&result->error());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, HubCore::ProcessRunnerError::Kind::launchFailed);
}

// Stand-ins for lsof that print what a case needs and note the arguments they were given.
TEST(LsofScanner, exitCodeRulesAndArguments)
{
    QTemporaryDir dir;
    struct Case {
        const char* what;
        const char* script;
        std::optional<QStringList> ports;
        std::optional<PortScanError> error;
    };
    const std::vector<Case> cases{
        {"nothing listens", "exit 1", QStringList{}, {}},
        {"a message and no output", "echo '  lsof: bad option  ' >&2; exit 1", {},
         PortScanError::failed(QStringLiteral("lsof: bad option"))},
        {"output despite a failure", "printf 'p5\\nn*:80\\n'; echo 'lsof: WARNING' >&2; exit 1", QStringList{"5:80"}, {}},
        {"success", "printf 'p5\\nn*:80\\n'; echo noise >&2", QStringList{"5:80"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("lsof"));
        QFile::remove(path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/arguments\"\n" + QByteArray(c.script) + "\n");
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
        EXPECT_EQ(QString::fromUtf8(arguments.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                  (QStringList{"-w", "-nP", "-iTCP", "-sTCP:LISTEN", "-F", "pcun", "+c", "0"}));
    }
}

TEST(LsofScanner, cutOutputIsAFailureNotAShortList)
{
    HubCore::ProcessOutput output;
    output.standardOutput = QStringLiteral("p5\nn*:80\np6\nn*:8");
    output.standardOutputTruncated = true;
    EXPECT_EQ(LsofScanner::interpret(output), (PortScanResult(std::unexpected(PortScanError::outputTruncated()))));
    output.exitCode = 1;
    EXPECT_FALSE(LsofScanner::interpret(output));
}
