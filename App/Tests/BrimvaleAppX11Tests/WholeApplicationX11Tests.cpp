// The built application with every module on, on this test's X server, a session bus and a
// system bus of its own, beside the services its modules talk to: a local sshd, the sound server
// scripts/test starts, a stand-in music player, dbusmock's BlueZ, a calendar folder and a stand-in
// tray host. It is seen from outside only: its automation interface through gdbus, the pointer
// through xdotool, the tray menu over the bus, and the view report it writes on SIGUSR1.

#include <TestSupport/AutomationCall.h>
#include <TestSupport/RunningApplication.h>
#include <StandInTrayHost.h>

#include <ModuleServerMonitor/Models/ServerJson.h>
#include <ModuleShelf/Models/ShelfItem.h>
#include <TestSupport/FakeMprisPlayer.h>
#include <TestSupport/LocalSshServer.h>
#include <TestSupport/MockBlueZ.h>
#include <TestSupport/PrivateBus.h>

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <functional>
#include <memory>

// Readable failures: gtest finds this by the value's namespace, the global one.
[[maybe_unused]] static void PrintTo(const QJsonValue& value, std::ostream* out)
{
    *out << QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
}

namespace {

using TestSupport::firstString;
using TestSupport::gdbus;
using TestSupport::GdbusAnswer;
using TestSupport::RunningApplication;

const QString serviceName = QStringLiteral("com.tessmerrow.brimvale");
// Longer than one case's wait: a peek waits its turn behind the others, 5 s each.
constexpr int timeoutMilliseconds = 60'000;

// In registry order.
const QStringList allModules{"serverMonitor", "portManager", "screenshots", "windowLayouts", "audioMixer",
                             "shipments",     "tools",       "calendar",    "devices",       "shelf",
                             "statusBoard",   "prompter",    "turkey"};

using TestSupport::ok;

QString soundServer() { return qEnvironmentVariable("BRIMVALE_TEST_PULSE_SERVER"); }

int run(const QString& program, const QStringList& arguments, QString* output = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(RunningApplication::timeoutMilliseconds)
        || process.exitStatus() != QProcess::NormalExit)
        return -1;
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput());
    return process.exitCode();
}

// A child process ended by the test.
struct Child {
    ~Child()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.kill();
        process.waitForFinished(5000);
    }
    QProcess process;
};

struct RigOptions {
    // A tone on the sound server's first null sink, which the mixer shows as playing.
    bool playsATone = false;
};

// Everything the application meets, and the application itself.
class WholeApplication {
public:
    // Why the case cannot run here; empty when it can. Missing components skip the case, except
    // on CI, which installs them all.
    QString missing() const
    {
        if (!sshd.isInstalled())
            return QStringLiteral("no sshd here");
        if (soundServer().isEmpty())
            return QStringLiteral("no sound server (scripts/test starts one)");
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            return QStringLiteral("no xdotool here");
        return {};
    }

    // The whole rig up, the application launched and owning its name; a failure says which part.
    QString start(RigOptions options = {})
    {
        if (!session.isValid() || !system.isValid() || !home.isValid())
            return QStringLiteral("no private bus or folder");
        if (!sshd.isRunning())
            return QStringLiteral("sshd: ") + sshd.problem();
        if (!tray.start())
            return QStringLiteral("the stand-in tray host did not start");
        if (!startBluez())
            return QStringLiteral("dbusmock's BlueZ did not start");
        player = std::make_unique<TestSupport::FakeMprisPlayer>(session,
                                                                QStringLiteral("org.mpris.MediaPlayer2.rhythmbox"));
        if (!player->isReady())
            return QStringLiteral("the stand-in player did not start");
        if (options.playsATone && !playTone())
            return QStringLiteral("pacat did not play");

        QProcessEnvironment extra;
        extra.insert(QStringLiteral("HOME"), home.filePath(QStringLiteral("home")));
        extra.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), system.address());
        extra.insert(QStringLiteral("PULSE_SERVER"), soundServer());
        // The application runs "ssh" from its PATH; the server's wrapper there carries its keys.
        extra.insert(QStringLiteral("PATH"),
                     QFileInfo(sshd.sshPath()).absolutePath() + QLatin1Char(':') + qEnvironmentVariable("PATH"));
        extra.insert(QStringLiteral("BRIMVALE_VIEW_REPORT_FILE"), reportPath());
        QDir().mkpath(home.filePath(QStringLiteral("home")));
        initialDefaults = defaults();
        app = std::make_unique<RunningApplication>(session.address(), initialDefaults, qgetenv("DISPLAY"), extra);
        if (!session.waitForOwner(serviceName, true))
            return QStringLiteral("the application did not claim its name:\n") + app->lines().join(QLatin1Char('\n'));
        return {};
    }

    // Every module on, with what each needs to show something at rest.
    QByteArray defaults()
    {
        ModuleServerMonitor::Server server;
        server.id = QUuid::createUuid();
        server.name = QStringLiteral("Local");
        server.host = QStringLiteral("127.0.0.1");
        server.port = sshd.port();
        server.user = sshd.user();

        const QString shelved = home.filePath(QStringLiteral("notes.txt"));
        QFile note(shelved);
        note.open(QIODevice::WriteOnly);
        note.write("On the shelf\n");
        note.close();
        ModuleShelf::ShelfItem item;
        item.id = QUuid::createUuid();
        item.path = shelved;
        item.addedAt = QDateTime::currentDateTimeUtc();

        QJsonObject stored{
            {"onboarding.completed", true},
            {"serverMonitor.servers",
             QJsonObject{{"data", QString::fromLatin1(ModuleServerMonitor::ServerJson::encode({server}).toBase64())}}},
            // Whatever this machine's own disk and memory hold, the server reads as checked.
            {"serverMonitor.diskThreshold", 1.0},
            {"serverMonitor.memoryThreshold", 1.0},
            {"calendar.folder", writeCalendar()},
            {"calendar.remindsEventsWithoutLink", true},
            {"devices.showsHeadphonesNextToNotch", true},
            {"shelf.items",
             QJsonObject{
                 {"data", QString::fromLatin1(
                              QJsonDocument(QJsonArray{item.toJson()}).toJson(QJsonDocument::Compact).toBase64())}}},
            {"statusBoard.acceptsStatuses", true},
            {"turkey.islandRowItem", "nextPrayer"},
            {"audioMixer.showsNowPlaying", true},
            {"audioMixer.announcesTrackChanges", true},
        };
        for (const QString& id : allModules)
            stored.insert(QStringLiteral("module.%1.enabled").arg(id), true);
        return QJsonDocument(stored).toJson();
    }

    QString reportPath() const { return home.filePath(QStringLiteral("view-report.json")); }

    // A fresh report, asked for with SIGUSR1; empty when none came.
    QJsonObject report()
    {
        const int before = m_serial;
        // A process that has ended has no id: kill(0) would signal the test's whole group.
        const pid_t pid = app ? pid_t(app->processId()) : 0;
        if (pid <= 0 || ::kill(pid, SIGUSR1) != 0)
            return {};
        QJsonObject read;
        (void)QTest::qWaitFor(
            [&] {
                QFile file(reportPath());
                if (!file.open(QIODevice::ReadOnly))
                    return false;
                read = QJsonDocument::fromJson(file.readAll()).object();
                return read.value("serial").toInt() > before;
            },
            RunningApplication::timeoutMilliseconds);
        m_serial = read.value("serial").toInt();
        return read.value("serial").toInt() > before ? read : QJsonObject();
    }

    // Asks for reports until `done` holds for one (or the time is up); the last one.
    QJsonObject waitForReport(const std::function<bool(const QJsonObject&)>& done,
                              int milliseconds = timeoutMilliseconds)
    {
        const QDeadlineTimer deadline(milliseconds);
        QJsonObject last = report();
        while (!done(last) && !deadline.hasExpired()) {
            QTest::qWait(100);
            last = report();
        }
        return last;
    }

    static QJsonObject island(const QJsonObject& report)
    {
        return report.value("islands").toArray().first().toObject();
    }

    static QStringList peekModules(const QJsonObject& report)
    {
        QStringList modules;
        for (const QJsonValue& peek : report.value("peeksShown").toArray())
            modules << peek.toObject().value("module").toString();
        return modules;
    }

    GdbusAnswer perform(const QString& action, const QString& parameters = QStringLiteral("{}"))
    {
        return gdbus(session.address(), QStringLiteral("Perform"), {action, parameters});
    }

    // The real pointer, as the user moves and clicks it.
    bool xdotool(const QStringList& arguments) { return run(QStringLiteral("xdotool"), arguments) == 0; }

    // Moves the pointer onto the middle of `rect` and clicks once the application says the
    // pointer is over what it should press.
    bool click(const QJsonArray& rect, const std::function<bool(const QJsonObject& report)>& underPointer)
    {
        const int x = rect.at(0).toInt() + rect.at(2).toInt() / 2;
        const int y = rect.at(1).toInt() + rect.at(3).toInt() / 2;
        if (!xdotool({"mousemove", QString::number(x), QString::number(y)}))
            return false;
        return underPointer(waitForReport(underPointer)) && xdotool({"click", "1"});
    }

    static QJsonObject content(const QJsonObject& report) { return island(report).value("content").toObject(); }

    static QJsonObject button(const QJsonObject& report, const QString& text)
    {
        for (const QJsonValue& button : content(report).value("buttons").toArray())
            if (button.toObject().value("text") == QJsonValue(text))
                return button.toObject();
        return {};
    }

    bool setHeadsetConnected(bool connected) { return TestSupport::MockBlueZ(system).setConnected(connected); }
    bool connectHeadset() { return setHeadsetConnected(true); }

    std::string log() { return app ? app->lines().join(QLatin1Char('\n')).toStdString() : std::string(); }

    TestSupport::PrivateBus session;
    TestSupport::PrivateBus system;
    QTemporaryDir home;
    TestSupport::LocalSshServer sshd;
    TestSupport::StandInTrayHost tray{session};
    std::unique_ptr<TestSupport::FakeMprisPlayer> player;
    Child tone;
    QByteArray initialDefaults;
    std::unique_ptr<RunningApplication> app;

private:
    // A vdir folder of one calendar holding a meeting that starts in three minutes, inside the
    // lead time: due for its peek at once, and the next event the strip shows.
    QString writeCalendar()
    {
        const QString folder = home.filePath(QStringLiteral("calendars"));
        QDir().mkpath(folder + QStringLiteral("/work"));
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const auto stamp = [](const QDateTime& at) { return at.toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")); };
        QFile file(folder + QStringLiteral("/work/stand-up.ics"));
        file.open(QIODevice::WriteOnly);
        file.write(QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Brimvale tests//EN\r\n"
                                  "BEGIN:VEVENT\r\nUID:stand-up@example.org\r\nDTSTAMP:%1\r\nDTSTART:%2\r\n"
                                  "DTEND:%3\r\nSUMMARY:Stand-up\r\nLOCATION:https://meet.example.org/stand-up\r\n"
                                  "END:VEVENT\r\nEND:VCALENDAR\r\n")
                       .arg(stamp(now), stamp(now.addSecs(180)), stamp(now.addSecs(1980)))
                       .toUtf8());
        file.close();
        return folder;
    }

    // One paired headset at 77 %, not yet connected.
    bool startBluez()
    {
        TestSupport::MockBlueZ blueZ(system);
        return blueZ.start() && system.startTemplate(QStringLiteral("upower"), QStringLiteral("org.freedesktop.UPower"))
               && system.startTemplate(QStringLiteral("logind"), QStringLiteral("org.freedesktop.login1"))
               && blueZ.addHeadset(77);
    }

    // A minute of a quiet sine on the first null sink, looped by pacat until the test ends.
    bool playTone()
    {
        constexpr int rate = 48000;
        const QString path = home.filePath(QStringLiteral("tone.raw"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        std::vector<float> samples(std::size_t(rate) * 2 * 60);
        for (std::size_t k = 0; k < samples.size() / 2; ++k)
            samples[2 * k] = samples[2 * k + 1] = 0.1f * float(std::sin(2 * M_PI * 441.0 * double(k) / rate));
        file.write(reinterpret_cast<const char*>(samples.data()), qint64(samples.size() * sizeof(float)));
        file.close();
        tone.process.start(QStringLiteral("pacat"),
                           {QStringLiteral("--server=") + soundServer(), QStringLiteral("--device=brimvale_test_a"),
                            QStringLiteral("--format=float32le"), QStringLiteral("--channels=2"),
                            QStringLiteral("--rate=%1").arg(rate), QStringLiteral("--raw"),
                            QStringLiteral("--property=application.id=org.example.Tone"), path});
        return tone.process.waitForStarted(5000);
    }

    int m_serial = 0;
};

#define SKIP_OR_START(rig, ...)                                                                                        \
    do {                                                                                                               \
        if (const QString missing = (rig).missing(); !missing.isEmpty()) {                                             \
            if (qEnvironmentVariable("CI") == QStringLiteral("true"))                                                  \
                FAIL() << missing.toStdString();                                                                       \
            GTEST_SKIP() << missing.toStdString();                                                                     \
        }                                                                                                              \
        const QString problem = (rig).start(__VA_ARGS__);                                                              \
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();                                                       \
    } while (false)

} // namespace

// Each module with an indicator for what it holds shows it in the compact strip; each module's
// page opens on its tab, and the gear on that page opens the settings on the module's page.
TEST(WholeApplication, showsEveryIndicatorAndPageAndTheGearOpensEachModulesSettings)
{
    WholeApplication rig;
    SKIP_OR_START(rig, {.playsATone = true});

    // What only a running module shows: a status, a scrolling script, a connected headset.
    EXPECT_EQ(rig.perform("ShowStatusIntent", "{'statusTitle': <'Deploying'>, 'state': <'running'>}").exitCode, 0);
    EXPECT_EQ(rig.perform("StartPrompterIntent").exitCode, 0);
    ASSERT_TRUE(rig.connectHeadset());

    // Modules whose indicator shows in this state; the others have none for it (port manager,
    // screenshots, window layouts and shipments none ever; tools only while a timer or
    // keep-awake runs).
    const QStringList withIndicators{"serverMonitor", "audioMixer",  "calendar", "devices",
                                     "shelf",         "statusBoard", "prompter", "turkey"};
    const QJsonObject compact = rig.waitForReport([&](const QJsonObject& report) {
        const QJsonArray shown = WholeApplication::island(report).value("compactIndicators").toArray();
        for (const QString& id : withIndicators)
            if (!shown.contains(id))
                return false;
        return true;
    });
    const QJsonObject island = WholeApplication::island(compact);
    EXPECT_EQ(island.value("compactIndicators").toArray().toVariantList().size(), withIndicators.size())
        << QJsonDocument(island).toJson().toStdString() << rig.log();
    for (const QString& id : withIndicators)
        EXPECT_TRUE(island.value("compactIndicators").toArray().contains(id)) << id.toStdString();
    // Stop the prompter again: while it scrolls it holds the open island on its own page.
    EXPECT_EQ(rig.perform("StopPrompterIntent").exitCode, 0);

    // The tools show theirs while a focus timer runs: started from their page, as a user does.
    ASSERT_EQ(rig.perform("OpenIslandIntent", "{'module': <'tools'>}").exitCode, 0);
    const QJsonObject toolsPage = rig.waitForReport(
        [&](const QJsonObject& report) { return !WholeApplication::button(report, "Start").isEmpty(); });
    const QJsonObject start = WholeApplication::button(toolsPage, "Start");
    ASSERT_FALSE(start.isEmpty()) << QJsonDocument(toolsPage).toJson().toStdString();
    ASSERT_TRUE(rig.click(start.value("rect").toArray(), [](const QJsonObject& report) {
        return WholeApplication::button(report, "Start").value("underPointer").toBool();
    }));
    const QJsonObject timing = rig.waitForReport([&](const QJsonObject& report) {
        return WholeApplication::island(report).value("compactIndicators").toArray().contains("tools");
    });
    EXPECT_TRUE(WholeApplication::island(timing).value("compactIndicators").toArray().contains("tools"))
        << QJsonDocument(timing).toJson().toStdString();
    ASSERT_TRUE(rig.xdotool({"mousemove", "5", "1900"}));

    for (const QString& id : allModules) {
        SCOPED_TRACE(id.toStdString());
        const GdbusAnswer opened = rig.perform("OpenIslandIntent", "{'module': <'" + id + "'>}");
        ASSERT_EQ(opened.exitCode, 0) << opened.error.toStdString();
        const QJsonObject open = rig.waitForReport([&](const QJsonObject& report) {
            const QJsonObject content = WholeApplication::island(report).value("content").toObject();
            return content.value("page") == QJsonValue(id) && content.value("gear").toArray().size() == 4;
        });
        const QJsonObject content = WholeApplication::island(open).value("content").toObject();
        ASSERT_EQ(content.value("page"), QJsonValue(id)) << QJsonDocument(open).toJson().toStdString();
        EXPECT_EQ(WholeApplication::island(open).value("state"), QJsonValue("expanded"));
        // The module's own page, not a stand-in.
        EXPECT_FALSE(content.value("pageView").toString().isEmpty());
        EXPECT_NE(content.value("pageView").toString(), QStringLiteral("HubDesign::ModulePlaceholderView"));

        ASSERT_TRUE(rig.click(content.value("gear").toArray(), [](const QJsonObject& report) {
            return WholeApplication::content(report).value("gearUnderPointer").toBool();
        })) << QJsonDocument(rig.report()).toJson().toStdString();
        const QJsonObject settings = rig.waitForReport([&](const QJsonObject& report) {
            for (const QJsonValue& window : report.value("windows").toArray())
                if (window.toObject().value("page") == QJsonValue("module:" + id))
                    return true;
            return false;
        });
        QJsonObject window;
        for (const QJsonValue& each : settings.value("windows").toArray())
            if (each.toObject().value("class") == QJsonValue("Brimvale::SettingsWindow"))
                window = each.toObject();
        EXPECT_EQ(window.value("page"), QJsonValue("module:" + id)) << QJsonDocument(settings).toJson().toStdString();
        EXPECT_FALSE(window.value("pageView").toString().isEmpty());
        // Off the island, so the next one opens by the action alone.
        ASSERT_TRUE(rig.xdotool({"mousemove", "5", "1900"}));
    }
    EXPECT_EQ(rig.app->quit(), 0);
}

// One peek of each module that answers an action or announces what it sees. The tools (a timer's
// or keep-awake's end, minutes away), the shelf (which posts none) and the Türkiye module (a
// prayer time, hours away) have none to show within a test.
TEST(WholeApplication, showsAPeekOfEachModule)
{
    WholeApplication rig;
    SKIP_OR_START(rig);

    // Announced by the modules themselves: the meeting is due at launch, the track and the
    // headset come once the application follows them (what they were at launch is no news).
    // Polled: the player's call log changes without telling us; its reads after the match on its
    // changes say the mixer follows it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.player->callLog().count(QStringLiteral("GetAll")) >= 2; },
                                timeoutMilliseconds));
    ASSERT_TRUE(rig.player->play(QStringLiteral("/t/1"), QStringLiteral("Harbour Lights"), {QStringLiteral("Ann Vale")},
                                 200'000'000));
    // BlueZ tells nobody when it has been read: a connection the first read already saw is
    // announced by the next change, so the headset comes and goes until one is.
    const auto devicesPeeked = [](const QJsonObject& report) {
        return WholeApplication::peekModules(report).contains(QStringLiteral("devices"));
    };
    ASSERT_TRUE(rig.connectHeadset());
    for (int attempt = 0; attempt < 4 && !devicesPeeked(rig.waitForReport(devicesPeeked, 15'000)); ++attempt)
        ASSERT_TRUE(rig.setHeadsetConnected(attempt % 2 == 1));
    // Replies to actions, each a peek of its module.
    const QList<std::pair<QString, QString>> actions{
        {"ServerStatusIntent", "{}"},
        {"StopPortIntent", "{'port': <'9'>}"},
        {"LatestScreenshotIntent", "{}"},
        {"SaveLayoutIntent", "{'name': <'Desk'>}"},
        {"AddShipmentIntent", "{'number': <'1Z999AA10123456784'>, 'carrier': <'ups'>, 'name': <'Lamp'>}"},
        {"ShowStatusIntent", "{'statusTitle': <'Tests passed'>, 'state': <'done'>}"},
    };
    for (const auto& [action, parameters] : actions) {
        const GdbusAnswer answer = rig.perform(action, parameters);
        EXPECT_EQ(answer.exitCode, 0) << action.toStdString() << ": " << answer.error.toStdString();
    }

    QStringList expected{"serverMonitor", "portManager", "screenshots", "windowLayouts", "audioMixer",
                         "shipments",     "calendar",    "devices",     "statusBoard"};
    const auto allShown = [&](const QJsonObject& report) {
        const QStringList shown = WholeApplication::peekModules(report);
        for (const QString& id : expected)
            if (!shown.contains(id))
                return false;
        return true;
    };
    rig.waitForReport(allShown, 3 * timeoutMilliseconds / 2);
    // Last, as its scrolling script holds the island until it is stopped.
    const GdbusAnswer started = rig.perform("StartPrompterIntent");
    EXPECT_EQ(started.exitCode, 0) << started.error.toStdString();
    expected << QStringLiteral("prompter");
    const QJsonObject last = rig.waitForReport(allShown);
    const QStringList shown = WholeApplication::peekModules(last);
    for (const QString& id : expected)
        EXPECT_TRUE(shown.contains(id)) << id.toStdString() << " not among " << shown.join(' ').toStdString();
    if (HasFailure())
        ADD_FAILURE() << QJsonDocument(last).toJson().toStdString() << rig.log();
    for (const QJsonValue& peek : last.value("peeksShown").toArray())
        EXPECT_EQ(peek.toObject().value("view"), QJsonValue("NotchKit::PeekView"))
            << QJsonDocument(peek.toObject()).toJson().toStdString();
    EXPECT_EQ(rig.app->quit(), 0);
}

// The tray's Quit ends the application, which leaves the settings it was given as they were,
// beside whatever the run itself stored.
TEST(WholeApplication, quittingFromTheTrayKeepsTheDefaultsFile)
{
    WholeApplication rig;
    SKIP_OR_START(rig);
    // Something the run legitimately stores.
    const GdbusAnswer added = rig.perform("AddShipmentIntent",
                                          "{'number': <'1Z999AA10123456784'>, 'carrier': <'ups'>, 'name': <'Lamp'>}");
    EXPECT_EQ(added.exitCode, 0) << added.error.toStdString();

    QStringList items;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(items = rig.tray.registeredItems()).isEmpty(); },
                                RunningApplication::timeoutMilliseconds));
    ASSERT_TRUE(rig.tray.click(items.constFirst(), QStringLiteral("Quit Brimvale"))) << rig.log();
    EXPECT_EQ(rig.app->waitForExit(), 0) << rig.log();

    QFile file(rig.app->defaultsPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray after = file.readAll();
    QJsonParseError error;
    const QJsonObject stored = QJsonDocument::fromJson(after, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << after.toStdString();
    const QJsonObject given = QJsonDocument::fromJson(rig.initialDefaults).object();
    for (auto it = given.begin(); it != given.end(); ++it)
        EXPECT_EQ(stored.value(it.key()), it.value()) << it.key().toStdString();
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        EXPECT_FALSE(it.key().endsWith(QStringLiteral(".unreadable"))) << it.key().toStdString();
        // Whatever the run stored is a module's own key.
        if (!given.contains(it.key())) {
            EXPECT_TRUE(allModules.contains(it.key().section(QLatin1Char('.'), 0, 0)))
                << "written by the run: " << it.key().toStdString();
        }
    }
    EXPECT_FALSE(stored.keys().filter(QStringLiteral("shipments.")).isEmpty()) << "the added shipment was stored";
    EXPECT_FALSE(QFileInfo::exists(rig.app->defaultsPath() + QStringLiteral(".tmp")));
}
