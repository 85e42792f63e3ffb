/*
 * Runs the built executable's status mode as a child process and checks its exit code, both output
 * streams and what reaches the bus. The fixture gives each test a private bus with a recorder, and
 * the test itself can own the application's service name to play the running application. Tests
 * that expect a signal, or its absence, first wait for the clients to leave the bus. The tests
 * without the fixture use a bus that stays silent or does not exist.
 */
#include "StatusSignalRecorder.h"

#include <ModuleStatusBoard/CommandLine/StatusCommandLine.h>
#include <ModuleStatusBoard/Models/StatusCommand.h>
#include <TestSupport/PrivateBus.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using ModuleStatusBoard::StatusCommand;

namespace {

// Upper limit for one child process and for waiting on departures. It is well above the 6,000 ms
// that the silent bus test allows, so that test can tell the command's own deadline from this one.
constexpr int processTimeoutMilliseconds = 20'000;
const QString executable = QStringLiteral(BRIMVALE_BINARY_DIR "/bin/brimvale");
// Includes the line break, because most tests compare standard error as a whole.
const QByteArray notRunning = "Brimvale is not running. Open it, then try again.\n";

// A default Outcome, with code -1, stands for a process that did not end normally.
struct Outcome {
    int code = -1;
    QByteArray standardOutput;
    QByteArray standardError;
};

// Runs the built executable the way a script would, without any display, so a user interface
// built by mistake would make it fail.
Outcome runExecutable(const QString& program, const QStringList& arguments, const QString& busAddress,
                      const QProcessEnvironment& extra = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LANGUAGE, LC_ALL and LC_MESSAGES take precedence over LANG, so the LANG set below would have
    // no effect if they stayed. QDBUS_DEBUG could add lines to standard error, which the tests
    // compare exactly.
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QDBUS_DEBUG", "LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        environment.remove(QString::fromLatin1(name));
    // English, and no settings file of the machine's user, unless a test says otherwise.
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("/nonexistent/brimvale-test-config"));
    // Goes in after the defaults, so a test can replace LANG or XDG_CONFIG_HOME and bring back a
    // variable removed above. The bus address follows last, so the parameter wins over anything in
    // `extra`.
    environment.insert(extra);
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(processTimeoutMilliseconds) || process.exitStatus() != QProcess::NormalExit) {
        // After a timeout the process is still running, so it is killed and waited for before the
        // QProcess goes out of scope. After a crash there is nothing left to kill.
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

Outcome runStatus(const QStringList& arguments, const QString& busAddress, const QProcessEnvironment& extra = {})
{
    return runExecutable(executable, QStringList{"status"} + arguments, busAddress, extra);
}

// A bus of its own where the test can stand in for the application (owning the name) and
// records what arrives.
struct StatusCommandLineModeEndToEnd : ::testing::Test {
    // Declared before the recorder, so it is destroyed after it and the recorder never outlives
    // its bus.
    TestSupport::PrivateBus bus;
    std::unique_ptr<StatusSignalRecorder> recorder;

    void SetUp() override
    {
        ASSERT_TRUE(bus.isValid());
        // The recorder has to listen before the first client starts, because a bus does not keep
        // signals for late listeners.
        recorder = std::make_unique<StatusSignalRecorder>(bus.connection());
        ASSERT_TRUE(recorder->isListening());
    }

    // Owning the name is what makes the command see a running application. Without it a valid
    // command ends with 69, as isNotRunningWhenNobodyOwnsTheName shows.
    void own() { ASSERT_TRUE(bus.connection().registerService(QString(Brimvale::StatusBusAddress::serviceName))); }

    // Everything a client sent has arrived once the bus reports it gone.
    bool waitUntilClientsLeft(qsizetype count)
    {
        // qWaitFor runs the event loop, which the recorder's slots need to be called. The count
        // covers all departures since the fixture was set up, so after three runs a test waits for
        // 3, not for 1 again.
        return QTest::qWaitFor([&] { return recorder->departed.size() >= count; }, processTimeoutMilliseconds);
    }
};

} // namespace

TEST_F(StatusCommandLineModeEndToEnd, receivesTheStatusAndTheCommandLineExitsQuietly)
{
    own();
    const Outcome outcome = runStatus({"--source", "ci", "--state", "done", "--title", "ok"}, bus.address());
    EXPECT_EQ(outcome.code, 0);
    EXPECT_EQ(outcome.standardOutput, "");
    EXPECT_EQ(outcome.standardError, "");
    // The child has already exited here, but its signal is still to be delivered through this
    // process's event loop.
    ASSERT_TRUE(waitUntilClientsLeft(1));
    // The signal has a single argument, a dictionary from strings to variants.
    EXPECT_EQ(recorder->signatures, QStringList{"a{sv}"});
    const QVariantMap expected{{"action", "show"}, {"source", "ci"}, {"state", "done"}, {"title", "ok"}};
    EXPECT_EQ(recorder->received, QList<QVariantMap>{expected});
}

TEST_F(StatusCommandLineModeEndToEnd, carriesClearsBadBytesAndOverlongTitlesToTheReader)
{
    own();
    // 100,000 ASCII letters take 100,000 bytes, which still fits the 131,072 bytes Linux allows
    // for a single argument.
    const QString longTitle(100'000, QLatin1Char('t'));
    ASSERT_EQ(runStatus({"--clear", "--key=build"}, bus.address()).code, 0);
    ASSERT_EQ(runStatus({"--source", "ci", "--state", "Running", "--title", longTitle}, bus.address()).code, 0);
    // A byte that is no UTF-8 arrives as U+FFFD; the bus would refuse invalid text.
    const QString script = QStringLiteral(
        "exec \"$0\" status --source \"$(printf 'ci\\377')\" --state done --title ok");
    // A QString cannot carry the raw byte, so the shell's printf makes it: octal 377 is 0xFF. The
    // argument after the script becomes $0, here the executable, and exec replaces the shell, so
    // the exit code is the command's own.
    ASSERT_EQ(runExecutable(QStringLiteral("/bin/sh"), {"-c", script, executable}, bus.address()).code, 0);
    ASSERT_TRUE(waitUntilClientsLeft(3));

    ASSERT_EQ(recorder->received.size(), 3);
    // Reading the map back gives a clear without a source, as none was typed, and with the key
    // from the inline --key=build form.
    EXPECT_EQ(StatusCommand::fromUserInfo(recorder->received[0]), StatusCommand::clear(std::nullopt, "build"));
    // Posted whole, refused whole by the application's reader.
    EXPECT_EQ(recorder->received[1].value("title"), longTitle);
    EXPECT_EQ(StatusCommand::fromUserInfo(recorder->received[1]), std::nullopt);
    EXPECT_EQ(recorder->received[2].value("source"), QStringLiteral("ci\uFFFD"));
}

TEST_F(StatusCommandLineModeEndToEnd, isNotRunningWhenNobodyOwnsTheName)
{
    const Outcome outcome = runStatus({"--source", "ci", "--state", "done", "--title", "ok"}, bus.address());
    EXPECT_EQ(outcome.code, 69);
    EXPECT_EQ(outcome.standardOutput, "");
    EXPECT_EQ(outcome.standardError, notRunning);
    // Even a command that posts nothing connects to ask about the name. Waiting for it to leave
    // gives the empty check below its meaning, since a signal sent before would have arrived by
    // now.
    ASSERT_TRUE(waitUntilClientsLeft(1));
    EXPECT_TRUE(recorder->received.isEmpty());
}

TEST_F(StatusCommandLineModeEndToEnd, loadsNoQtAndGivesTheAnswerAsALineOfItsOwn)
{
    // Qt's bus library would print its diagnostics here; the mode no longer loads it.
    QProcessEnvironment debugging;
    // runExecutable removes this variable from the inherited environment, so it has to come back
    // through `extra`.
    debugging.insert(QStringLiteral("QDBUS_DEBUG"), QStringLiteral("1"));
    // Makes the dynamic loader report the libraries it handles on standard error. The answer is
    // therefore one line among many, and the test searches lines instead of comparing the whole
    // stream.
    debugging.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    const Outcome outcome = runStatus({"--clear"}, bus.address(), debugging);
    EXPECT_EQ(outcome.code, 69);
    const QList<QByteArray> lines = outcome.standardError.split('\n');
    // Splitting took the line breaks away, so the expected text loses its own before the
    // comparison.
    EXPECT_EQ(lines.count(notRunning.chopped(1)), 1) << "the answer is a line of its own";
    EXPECT_FALSE(outcome.standardError.contains("libQt6")) << "no Qt library is loaded";
    // Guards the check above, which would also pass if the loader had reported nothing at all.
    EXPECT_TRUE(outcome.standardError.contains("libdbus-1")) << "the loader's report is there to read";
}

TEST_F(StatusCommandLineModeEndToEnd, answersInTheApplicationsLanguage)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("brimvale")));
    // Truncating lets the second call replace the first setting completely. The file closes when
    // the lambda returns, so the text is on disk before the next process starts.
    const auto writeSetting = [&](const QByteArray& json) {
        QFile file(home.filePath(QStringLiteral("brimvale/defaults.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(json), json.size());
    };
    QProcessEnvironment turkishSystem;
    turkishSystem.insert(QStringLiteral("LANG"), QStringLiteral("tr_TR.UTF-8"));
    turkishSystem.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    const QStringList valid{"--source", "ci", "--state", "done", "--title", "ok"};

    // The folder holds no settings file yet, so the system's language decides. Nobody owns the
    // name, which makes even a valid command give a text to compare.
    Outcome outcome = runStatus(valid, bus.address(), turkishSystem);
    EXPECT_EQ(outcome.code, 69);
    EXPECT_EQ(outcome.standardError, "Brimvale çalışmıyor. Açın, sonra yeniden deneyin.\n");
    outcome = runStatus({"--title"}, bus.address(), turkishSystem);
    EXPECT_EQ(outcome.code, 64);
    EXPECT_EQ(outcome.standardError, "--title bir değer gerektirir.\n");

    // The application's own language setting wins over the system's.
    writeSetting(R"({"shelf.items": {"data": "AAAA"}, "AppleLanguages": ["en"]})");
    // LANG is still Turkish here, so the English answer can only come from the settings file.
    outcome = runStatus(valid, bus.address(), turkishSystem);
    EXPECT_EQ(outcome.standardError, notRunning);

    // The reverse case: an English system with Turkish in the settings file. It also shows that
    // the help text follows the setting, not only the error messages.
    QProcessEnvironment englishSystem = turkishSystem;
    englishSystem.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    writeSetting(R"({"AppleLanguages": ["tr"]})");
    outcome = runStatus({"--help"}, bus.address(), englishSystem);
    EXPECT_EQ(outcome.code, 0);
    EXPECT_TRUE(outcome.standardOutput.startsWith("Brimvale'de kısa bir durum gösterir."))
        << outcome.standardOutput.constData();
}

TEST(StatusCommandLineMode, givesUpWithinTheDeadlineOnABusThatNeverAnswers)
{
    // Takes connections and never says a word, as a hung bus does.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QLocalServer silent;
    // A listening socket lets clients connect even though the test accepts nothing and writes
    // nothing, so the command gets past connecting and then waits for a reply.
    ASSERT_TRUE(silent.listen(folder.filePath(QStringLiteral("silent"))));
    QElapsedTimer elapsed;
    elapsed.start();
    const Outcome outcome = runStatus({"--source", "a", "--state", "done", "--title", "x"},
                                      QStringLiteral("unix:path=") + silent.fullServerName());
    // Staying under 6,000 ms shows that the command gave up by itself. Had runExecutable ended it,
    // about 20,000 ms would have passed and the code would be -1.
    EXPECT_LT(elapsed.elapsed(), 6'000);
    EXPECT_EQ(outcome.code, 69);
    EXPECT_EQ(outcome.standardOutput, "");
    EXPECT_EQ(outcome.standardError, notRunning);
}

TEST(StatusCommandLineMode, answersHelpAndMistakesWithoutDisplayOrBus)
{
    const QString noBus = QStringLiteral("unix:path=/nonexistent/brimvale-test-bus");
    // Here -h stands where the value of --title would be, and it still counts as a request for
    // help.
    const Outcome help = runStatus({"--title", "-h"}, noBus);
    EXPECT_EQ(help.code, 0);
    // The usage text has no final line break; the executable adds it when writing.
    EXPECT_EQ(help.standardOutput, QByteArray::fromStdString(ModuleStatusBoard::StatusCommandLine::usage(
                                       ModuleStatusBoard::StatusCommandLineCatalogue::Language::english))
                                       + "\n");
    EXPECT_EQ(help.standardError, "");

    const Outcome mistake = runStatus({"--source", "ci", ""}, noBus);
    // 64 and not 69 shows that the arguments are judged before the bus is tried, as this bus
    // cannot be reached. The empty argument appears in the message as nothing between the colon
    // and the full stop.
    EXPECT_EQ(mistake.code, 64);
    EXPECT_EQ(mistake.standardOutput, "");
    EXPECT_EQ(mistake.standardError,
              "Unexpected argument: . Put text with spaces in quotes, such as --title \"Tests passed\".\n");

    // This command is valid, so it does need the bus. A bus that cannot be reached gives the same
    // answer as a bus where nobody owns the name.
    const Outcome unreachable = runStatus({"--clear"}, noBus);
    EXPECT_EQ(unreachable.code, 69);
    EXPECT_EQ(unreachable.standardError, notRunning);
}
