#include <TestSupport/PrivateBus.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr int timeoutMilliseconds = 20'000;
const QString executable = QStringLiteral(BRIMVALE_BINARY_DIR "/bin/brimvale");
const QString readyLine = QStringLiteral("Listening for statuses as com.tessmerrow.brimvale");

// The built application on a bus of the test's own, with its settings in a folder of its own and
// the status board's log on its standard error.
class RunningApplication {
public:
    RunningApplication(const QString& busAddress, bool accepting)
    {
        const QString config = m_home.filePath(QStringLiteral("config"));
        QDir().mkpath(config + QStringLiteral("/brimvale"));
        QFile defaults(config + QStringLiteral("/brimvale/defaults.json"));
        if (defaults.open(QIODevice::WriteOnly))
            defaults.write(QStringLiteral(R"({"module.statusBoard.enabled": true, "statusBoard.acceptsStatuses": %1})")
                               .arg(accepting ? QStringLiteral("true") : QStringLiteral("false"))
                               .toUtf8());
        defaults.close();

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                           QStringLiteral("com.tessmerrow.brimvale.statusBoard=true"));
        environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{message}"));
        environment.insert(QStringLiteral("BRIMVALE_LOG_PRIVATE"), QStringLiteral("1"));
        m_process.setProcessEnvironment(environment);
        m_process.setReadChannel(QProcess::StandardError);
        m_process.start(executable, {});
    }

    ~RunningApplication()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(timeoutMilliseconds);
    }

    // Reads the log until a line equal to `line` has arrived (or the time is up).
    bool waitForLine(const QString& line)
    {
        const QDeadlineTimer deadline(timeoutMilliseconds);
        while (!lines().contains(line)) {
            if (deadline.hasExpired() || !m_process.waitForReadyRead(int(deadline.remainingTime())))
                return lines().contains(line);
        }
        return true;
    }

    QStringList lines()
    {
        m_log += QString::fromUtf8(m_process.readAllStandardError());
        return m_log.split(QLatin1Char('\n'));
    }

    // The log lines that begin with `prefix`.
    QStringList linesStartingWith(const QString& prefix)
    {
        QStringList found;
        for (const QString& line : lines()) {
            if (line.startsWith(prefix))
                found << line;
        }
        return found;
    }

    // A quit request (SIGTERM) stops the modules and ends the process cleanly.
    int quit()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(timeoutMilliseconds) || m_process.exitStatus() != QProcess::NormalExit)
            return -1;
        return m_process.exitCode();
    }

private:
    QTemporaryDir m_home;
    QProcess m_process;
    QString m_log;
};

int runStatus(const QStringList& arguments, const QString& busAddress)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(executable, QStringList{QStringLiteral("status")} + arguments);
    if (!process.waitForFinished(timeoutMilliseconds) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

const QStringList testsPassed{"--source", "ci", "--state", "done", "--title", "Tests passed"};

} // namespace

TEST(StatusBoardEndToEnd, showsACommandLineStatusAndPeeksOnce)
{
    TestSupport::PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    RunningApplication app(bus.address(), true);
    ASSERT_TRUE(app.waitForLine(readyLine)) << app.lines().join('\n').toStdString();

    ASSERT_EQ(runStatus(testsPassed, bus.address()), 0);
    ASSERT_TRUE(app.waitForLine(QStringLiteral("Answered a status command from the command line")))
        << app.lines().join('\n').toStdString();
    EXPECT_EQ(app.linesStartingWith(QStringLiteral("Status from ")),
              QStringList{QStringLiteral("Status from Command line \u00B7 ci: done")});
    EXPECT_TRUE(app.lines().contains(QStringLiteral("The board holds 1 of at most 20 statuses")));
    EXPECT_EQ(app.linesStartingWith(QStringLiteral("Peek for ")),
              QStringList{QStringLiteral("Peek for Command line \u00B7 ci: done")});
    EXPECT_EQ(app.quit(), 0);
}

TEST(StatusBoardEndToEnd, leavesTheBoardEmptyWhileNotAccepting)
{
    TestSupport::PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    RunningApplication app(bus.address(), false);
    ASSERT_TRUE(app.waitForLine(readyLine)) << app.lines().join('\n').toStdString();

    EXPECT_EQ(runStatus(testsPassed, bus.address()), 0) << "the command line never learns of the refusal";
    ASSERT_TRUE(app.waitForLine(QStringLiteral("Answered a status command from the command line")));
    EXPECT_TRUE(app.linesStartingWith(QStringLiteral("Status from ")).isEmpty());
    EXPECT_TRUE(app.linesStartingWith(QStringLiteral("The board holds ")).isEmpty());
    EXPECT_TRUE(app.linesStartingWith(QStringLiteral("Peek for ")).isEmpty());
    EXPECT_EQ(app.quit(), 0);
}
