/*
 * Runs the built application as a child process and tells from its log and its defaults file which
 * language it started in. A run has a private D-Bus bus, temporary XDG folders and Qt's offscreen
 * platform, which keep it apart from the session that runs the tests. The helper writes the stored
 * settings, starts the process, waits for the line that says it listens, asks it to quit and reads
 * the file back; the test compares that result for pairs of stored and system language.
 */
#include <TestSupport/PrivateBus.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Start, quit and kill are each given this long, so a stuck run can take up to three times as
// much.
constexpr int timeoutMilliseconds = 20'000;
const QString executable = QStringLiteral(BRIMVALE_BINARY_DIR "/bin/brimvale");
// Compared with whole log lines, so a change to this message in the application makes every run
// time out as not ready.
const QString readyLine = QStringLiteral("Listening for statuses as com.tessmerrow.brimvale");
const QString turkishLine = QStringLiteral("Using the Turkish catalogue");

// Starts the built application with `defaults` as its stored settings, on a bus of its own,
// waits until it listens, quits it, and answers its log and its defaults file afterwards.
struct StartedRun {
    QStringList log;
    QJsonObject storedAfterQuit;
    // Stays false if the process fails to start, ends early or does not print the line in time.
    bool ready = false;
    bool quitCleanly = false;
};

StartedRun runApplication(const QByteArray& defaults, const QString& systemLanguage)
{
    TestSupport::PrivateBus bus;
    // ASSERT macros need a function that returns void, so a failed setup step is recorded here and
    // the run goes on.
    EXPECT_TRUE(bus.isValid());
    // The folder is deleted on return, so the defaults file has to be read before that.
    QTemporaryDir home;
    const QString config = home.filePath(QStringLiteral("config"));
    QDir().mkpath(config + QStringLiteral("/brimvale"));
    const QString defaultsPath = config + QStringLiteral("/brimvale/defaults.json");
    QFile file(defaultsPath);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(defaults);
    file.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LANGUAGE, LC_ALL and LC_MESSAGES take precedence over LANG, so an inherited one would hide
    // the system language under test.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("LANG"), systemLanguage);
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("com.tessmerrow.brimvale.statusBoard=true\n"
                                                                          "com.tessmerrow.brimvale.localization=true"));
    environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{message}"));
    QProcess process;
    process.setProcessEnvironment(environment);
    // waitForReadyRead reacts only to the current read channel, and the log arrives on standard
    // error.
    process.setReadChannel(QProcess::StandardError);
    process.start(executable, {});

    StartedRun run;
    QString text;
    const QDeadlineTimer deadline(timeoutMilliseconds);
    // The deadline is shared by all rounds, so steady output cannot stretch the wait.
    while (!run.ready && !deadline.hasExpired() && process.waitForReadyRead(int(deadline.remainingTime()))) {
        text += QString::fromUtf8(process.readAllStandardError());
        // The whole text is split again each time, because a read can end in the middle of a line.
        run.ready = text.split(QLatin1Char('\n')).contains(readyLine);
    }
    // On Unix this sends SIGTERM. A process that leaves it unhandled counts as crashed, so
    // quitCleanly also needs the application to handle the signal.
    process.terminate();
    run.quitCleanly = process.waitForFinished(timeoutMilliseconds) && process.exitStatus() == QProcess::NormalExit
                      && process.exitCode() == 0;
    // A process that did not quit must be gone before its file is read.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(timeoutMilliseconds);
    }
    text += QString::fromUtf8(process.readAllStandardError());
    run.log = text.split(QLatin1Char('\n'));
    QFile stored(defaultsPath);
    if (stored.open(QIODevice::ReadOnly))
        run.storedAfterQuit = QJsonDocument::fromJson(stored.readAll()).object();
    return run;
}

TEST(LanguageAtStart, TheApplicationStartsInTheStoredLanguageAndKeepsTheChoice)
{
    struct Case {
        const char* name;
        QByteArray defaults;
        QString systemLanguage;
        bool turkish;
    };
    const Case cases[] = {
        {"Turkish chosen on an English system", R"({"AppleLanguages": ["tr"]})", "en_US.UTF-8", true},
        {"English chosen on a Turkish system", R"({"AppleLanguages": ["en"]})", "tr_TR.UTF-8", false},
        {"the system's language, Turkish", "{}", "tr_TR.UTF-8", true},
        {"the system's language, English", "{}", "en_US.UTF-8", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StartedRun run = runApplication(c.defaults, c.systemLanguage);
        // Checked first, as a missing Turkish line means something only if the application got as
        // far as listening.
        ASSERT_TRUE(run.ready) << run.log.join('\n').toStdString();
        EXPECT_EQ(run.log.contains(turkishLine), c.turkish) << run.log.join('\n').toStdString();
        EXPECT_TRUE(run.quitCleanly);
        // For "{}" both sides are undefined, so the key must still be absent after the run.
        EXPECT_EQ(run.storedAfterQuit.value(QStringLiteral("AppleLanguages")),
                  QJsonDocument::fromJson(c.defaults).object().value(QStringLiteral("AppleLanguages")))
            << "the application never writes the choice itself";
    }
}

} // namespace
