/*
 * Starts the built application on a private session bus, sends it one status from a second,
 * short-lived process and checks the lines the application prints. Both tests wait for the ready
 * line before sending, because a status sent earlier would find nobody listening. They then wait
 * for the line saying that the command was answered before reading the others. The tests differ
 * only in whether the application's defaults let the board accept statuses.
 */
#include <TestSupport/RunningApplication.h>
#include <TestSupport/PrivateBus.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr int timeoutMilliseconds = TestSupport::RunningApplication::timeoutMilliseconds;
const QString executable = TestSupport::RunningApplication::executable();
const QString readyLine = QStringLiteral("Listening for statuses as com.tessmerrow.brimvale");

using TestSupport::RunningApplication;

// The status board on, accepting statuses or not.
QByteArray boardDefaults(bool accepting)
{
    // The placeholder takes a bare true or false without quotes, so the setting arrives as a JSON
    // boolean and not as a string.
    return QStringLiteral(R"({"module.statusBoard.enabled": true, "statusBoard.acceptsStatuses": %1})")
        .arg(accepting ? QStringLiteral("true") : QStringLiteral("false"))
        .toUtf8();
}

// Returns the command's exit code, or -1 when it did not start, ran past the timeout or crashed.
// No normal exit gives -1, so comparing with 0 also catches these cases.
int runStatus(const QStringList& arguments, const QString& busAddress)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Replaces the address of the session bus inherited from the machine, so the command talks to
    // the application under test and not to one on the user's own session.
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
    RunningApplication app(bus.address(), boardDefaults(true));
    ASSERT_TRUE(app.waitForLine(readyLine)) << app.lines().join('\n').toStdString();

    ASSERT_EQ(runStatus(testsPassed, bus.address()), 0);
    // The command and the application are separate processes, so exit code 0 does not yet mean
    // that the application has handled the status. The checks below read the lines once without
    // waiting and rely on this line coming last.
    ASSERT_TRUE(app.waitForLine(QStringLiteral("Answered a status command from the command line")))
        << app.lines().join('\n').toStdString();
    // Comparing the whole list also checks the count: a status shown twice would give two entries
    // and fail.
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
    RunningApplication app(bus.address(), boardDefaults(false));
    ASSERT_TRUE(app.waitForLine(readyLine)) << app.lines().join('\n').toStdString();

    EXPECT_EQ(runStatus(testsPassed, bus.address()), 0) << "the command line never learns of the refusal";
    // Without this wait the three checks for missing lines could pass merely because the
    // application had not handled the command yet.
    ASSERT_TRUE(app.waitForLine(QStringLiteral("Answered a status command from the command line")));
    EXPECT_TRUE(app.linesStartingWith(QStringLiteral("Status from ")).isEmpty());
    EXPECT_TRUE(app.linesStartingWith(QStringLiteral("The board holds ")).isEmpty());
    EXPECT_TRUE(app.linesStartingWith(QStringLiteral("Peek for ")).isEmpty());
    EXPECT_EQ(app.quit(), 0);
}
