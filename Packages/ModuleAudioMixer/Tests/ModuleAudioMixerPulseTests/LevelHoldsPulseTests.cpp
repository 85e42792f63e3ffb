// An app's own level, against a sound server with the restore modules a desktop loads: the
// server remembers the level we set for an app and hands it to the app's next stream, so the
// app's own level must come from our record, and giving it back must reach what the server
// remembers too.
#include <ModuleAudioMixer/CoreAudio/PulseAudioSystem.h>
#include <ModuleAudioMixer/CoreAudio/TapRecords.h>
#include <ModuleAudioMixer/Models/MixerSettings.h>
#include <ModuleAudioMixer/Monitoring/AudioMixer.h>
#include <ModuleAudioMixer/Monitoring/ProcessOwnerResolver.h>

#include "PulseTestSupport.h"

#include <TestSupport/RunningApplication.h>

#include <HubCore/Platform/InMemoryDefaults.h>
#include <HubCore/Platform/SystemClock.h>

#include <TestSupport/PrivateBus.h>
#include <TestSupport/PrivateXServer.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <pulse/volume.h>

#include <csignal>
#include <iostream>

using namespace ModuleAudioMixer;
using namespace PulseTestSupport;

namespace {

const QString own = QStringLiteral("65536 65536");
// Half the loudness: the server's volume is cubic.
const QString half = QString::number(pa_sw_volume_from_linear(0.5)) + QLatin1Char(' ')
                     + QString::number(pa_sw_volume_from_linear(0.5));
constexpr float silence = 0.001f;

// A server as a desktop starts it: the three restore modules, two outputs.
const QStringList desktopModules{QStringLiteral("module-null-sink sink_name=brimvale_own_b"),
                                 QStringLiteral("module-stream-restore"), QStringLiteral("module-device-restore"),
                                 QStringLiteral("module-default-device-restore")};

class RestoringServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("pacat")).isEmpty()) {
            if (qEnvironmentVariable("CI") == QLatin1String("true"))
                FAIL() << "pulseaudio and pacat are needed";
            GTEST_SKIP() << "pulseaudio and pacat are needed";
        }
        ASSERT_TRUE(m_dir.isValid());
        server = std::make_unique<OwnServer>(m_dir.path(), desktopModules);
        ASSERT_TRUE(server->start());
        ASSERT_FALSE(pactl({QStringLiteral("set-default-sink"), QStringLiteral("brimvale_own")}).contains("Failure"));
        recordsPath = m_dir.filePath(QStringLiteral("state/taps.json"));
        writeTone(tonePath());
    }

    void TearDown() override
    {
        mixer.reset();
        settings.reset();
        system.reset();
        for (auto& app : m_apps) {
            app->kill();
            app->waitForFinished(2000);
        }
    }

    QString pactl(const QStringList& arguments) { return PulseTestSupport::pactl(server->address(), arguments); }
    QString volumeOf(std::uint32_t index) { return PulseTestSupport::volumeOf(server->address(), index); }
    QString tonePath() const { return m_dir.filePath(QStringLiteral("tone.raw")); }
    QString folder() const { return m_dir.path(); }

    // Echo's streams as the server lists them now.
    std::vector<std::uint32_t> streamsOf(const QString& client)
    {
        std::vector<std::uint32_t> found;
        const QString list = pactl({QStringLiteral("list"), QStringLiteral("sink-inputs")});
        for (const QString& block : list.split(QStringLiteral("Sink Input #"), Qt::SkipEmptyParts))
            if (block.contains(QStringLiteral("application.name = \"%1\"").arg(client)))
                found.push_back(block.section(QLatin1Char('\n'), 0, 0).toUInt());
        return found;
    }

    // An app named by its client, on the default output; its stream once the server lists it.
    std::optional<std::uint32_t> startApp(const QString& client = QStringLiteral("Echo"))
    {
        const std::vector<std::uint32_t> before = streamsOf(client);
        auto& app = m_apps.emplace_back(std::make_unique<QProcess>());
        QStringList arguments = toneArguments(server->address(), {}, {}, client);
        arguments.removeIf([](const QString& a) { return a.startsWith(QStringLiteral("--device=")); });
        app->start(QStringLiteral("pacat"), arguments << tonePath());
        if (!app->waitForStarted(3000))
            return std::nullopt;
        std::optional<std::uint32_t> index;
        waitUntil([&] {
            for (std::uint32_t found : streamsOf(client))
                if (std::ranges::find(before, found) == before.end())
                    index = found;
            return index.has_value();
        });
        return index;
    }

    // The app started last quits.
    void quitApp()
    {
        auto& app = m_apps.back();
        app->terminate();
        app->waitForFinished(3000);
        m_apps.pop_back();
    }

    void startMixer()
    {
        system = std::make_shared<PulseAudioSystem>(PulseAudioSystem::Options{server->address().toUtf8(), recordsPath});
        ASSERT_TRUE(system->waitUntilReady());
        settings = std::make_unique<MixerSettings>(m_defaults);
        settings->setCaptureConfirmed(true);
        auto resolver = std::make_shared<ProcessOwnerResolver>();
        AudioMixer::Environment environment;
        environment.system = system;
        environment.owner = [resolver](const AudioProcess& process) { return resolver->owner(process); };
        environment.ownPID = static_cast<std::int32_t>(::getpid());
        mixer = std::make_unique<AudioMixer>(*settings, m_scheduler, environment);
        mixer->start();
    }

    bool mixerShows(const QString& appID, std::uint32_t stream)
    {
        return waitUntil([&] {
            return std::ranges::any_of(mixer->apps(), [&](const AudioApp& app) {
                return app.id == appID && std::ranges::find(app.processObjectIDs, stream) != app.processObjectIDs.end();
            });
        });
    }

    // The app's own level as recorded, in the server's units.
    QString recordedOriginal(const QString& appID)
    {
        for (const TapRecord& record : TapRecords::load(recordsPath))
            if (record.appID == appID) {
                QStringList values;
                for (std::uint8_t c = 0; c < record.volume.channels; ++c)
                    values << QString::number(record.volume.values[c]);
                return values.join(QLatin1Char(' '));
            }
        return {};
    }

    std::unique_ptr<OwnServer> server;
    QString recordsPath;
    std::shared_ptr<PulseAudioSystem> system;
    std::unique_ptr<MixerSettings> settings;
    std::unique_ptr<AudioMixer> mixer;

private:
    QTemporaryDir m_dir;
    std::vector<std::unique_ptr<QProcess>> m_apps;
    HubCore::InMemoryDefaults m_defaults;
    HubCore::SystemClock m_clock;
    HubCore::QtScheduler m_scheduler{m_clock};
};

// Records what a monitor carries for as long as it runs, so a short loud stretch shows.
class MonitorPeak {
public:
    MonitorPeak(const QString& server, const QString& sink)
    {
        m_process.start(QStringLiteral("parec"), {QStringLiteral("--server=") + server,
                                                  QStringLiteral("--device=") + sink + QStringLiteral(".monitor"),
                                                  QStringLiteral("--format=float32le"), QStringLiteral("--channels=1"),
                                                  QStringLiteral("--rate=%1").arg(rate), QStringLiteral("--raw"),
                                                  QStringLiteral("--latency-msec=10")});
    }
    ~MonitorPeak()
    {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
    bool started() { return m_process.waitForStarted(3000); }
    void drop() { m_process.readAllStandardOutput(); }
    // The loudest sample since the last call.
    float take()
    {
        const QByteArray bytes = m_process.readAllStandardOutput();
        float peak = 0;
        const auto* samples = reinterpret_cast<const float*>(bytes.constData());
        for (qsizetype k = 0; k < bytes.size() / 4; ++k)
            peak = std::max(peak, std::fabs(samples[k]));
        m_samples += bytes.size() / 4;
        return peak;
    }
    qint64 samples() const { return m_samples; }

private:
    QProcess m_process;
    qint64 m_samples = 0;
};

} // namespace

// Echo at its own level is set to half by us, quits and starts again: the server hands the new
// stream the level we set, which stays held, and Echo's own level stays the one recorded before
// the first change. A second stream of Echo gets the held level too. Given back, every stream of
// Echo and one started after we have gone play at Echo's own level.
TEST_F(RestoringServer, anAppThatRestartsWhileHeldKeepsItsOwnLevelAndGetsItBack)
{
    const auto first = startApp();
    ASSERT_TRUE(first);
    ASSERT_EQ(volumeOf(*first), own);
    startMixer();
    const QString echo = QStringLiteral("client.Echo");
    ASSERT_TRUE(mixerShows(echo, *first));
    settings->setLevel(0.5, echo);
    mixer->apply(echo);
    ASSERT_TRUE(waitUntil([&] { return volumeOf(*first) == half; })) << volumeOf(*first).toStdString();
    EXPECT_EQ(recordedOriginal(echo), own);

    quitApp();
    const auto again = startApp();
    ASSERT_TRUE(again);
    EXPECT_EQ(volumeOf(*again), half) << "the server no longer remembers the level we set";
    ASSERT_TRUE(mixerShows(echo, *again));
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(volumeOf(*again), half);
    EXPECT_EQ(recordedOriginal(echo), own) << "the level we set was taken for Echo's own";

    const auto second = startApp();
    ASSERT_TRUE(second);
    ASSERT_TRUE(mixerShows(echo, *second));
    EXPECT_TRUE(waitUntil([&] { return volumeOf(*second) == half; })) << volumeOf(*second).toStdString();
    EXPECT_EQ(recordedOriginal(echo), own);

    // The row is reset: the level goes back at once (after the tap's linger).
    settings->reset(echo);
    mixer->forgetLinger(echo);
    mixer->reconcile();
    EXPECT_EQ(volumeOf(*again), own);
    EXPECT_EQ(volumeOf(*second), own);
    EXPECT_TRUE(TapRecords::load(recordsPath).empty());
    mixer->stop();
    const auto later = startApp();
    ASSERT_TRUE(later);
    EXPECT_EQ(volumeOf(*later), own) << "the server still remembers the level we set";
}

// The server restarts while we hold Echo's level (it saves what it remembers as it stops) and
// Echo comes back at the remembered level: still not Echo's own. The mixer stopping gives the own
// level back to the stream and to what the server remembers.
TEST_F(RestoringServer, aServerRestartKeepsTheAppsOwnLevel)
{
    const auto first = startApp();
    ASSERT_TRUE(first);
    startMixer();
    const QString echo = QStringLiteral("client.Echo");
    ASSERT_TRUE(mixerShows(echo, *first));
    settings->setLevel(0.5, echo);
    mixer->apply(echo);
    ASSERT_TRUE(waitUntil([&] { return volumeOf(*first) == half; }));

    server->stop();
    quitApp();
    ASSERT_TRUE(waitUntil([&] { return mixer->apps().empty(); }));
    ASSERT_TRUE(server->start());
    const auto again = startApp();
    ASSERT_TRUE(again);
    EXPECT_EQ(volumeOf(*again), half);
    ASSERT_TRUE(mixerShows(echo, *again)) << "the mixer did not see the server come back";
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(volumeOf(*again), half);
    EXPECT_EQ(recordedOriginal(echo), own);

    mixer->stop();
    EXPECT_EQ(volumeOf(*again), own);
    quitApp();
    const auto later = startApp();
    ASSERT_TRUE(later);
    EXPECT_EQ(volumeOf(*later), own);
}

// A muted app while the output changes: its tap is rebuilt on the new output with the old one
// kept until then, so neither output carries a sound of it at any moment.
TEST_F(RestoringServer, aMutedAppStaysSilentThroughAnOutputSwitch)
{
    const auto echo = startApp();
    ASSERT_TRUE(echo);
    startMixer();
    ASSERT_TRUE(mixerShows(QStringLiteral("client.Echo"), *echo));
    settings->setMuted(true, QStringLiteral("client.Echo"));
    mixer->apply(QStringLiteral("client.Echo"));
    ASSERT_TRUE(waitUntil([&] { return volumeOf(*echo) == QStringLiteral("0 0"); }));

    MonitorPeak a(server->address(), QStringLiteral("brimvale_own"));
    MonitorPeak b(server->address(), QStringLiteral("brimvale_own_b"));
    ASSERT_TRUE(a.started() && b.started());
    waitUntil([] { return false; }, 500);
    a.take();
    b.take();

    pactl({QStringLiteral("set-default-sink"), QStringLiteral("brimvale_own_b")});
    ASSERT_TRUE(waitUntil([&] { return mixer->outputDeviceUID() == QStringLiteral("brimvale_own_b"); }));
    // At least 1.5 s through the switch, and until the monitors carried a second of sound
    // between them: a loaded machine delivers it late.
    float loudest = 0;
    QElapsedTimer listening;
    listening.start();
    waitUntil(
        [&] {
            loudest = std::max({loudest, a.take(), b.take()});
            return listening.elapsed() >= 1500 && a.samples() + b.samples() > qint64(rate);
        },
        10'000);
    EXPECT_LT(loudest, silence) << "the muted app was heard during the switch";
    EXPECT_GT(a.samples() + b.samples(), qint64(rate)) << "the monitors carried too little to judge";
    EXPECT_EQ(volumeOf(*echo), QStringLiteral("0 0"));
    EXPECT_FALSE(mixer->failedAppIDs().contains(QStringLiteral("client.Echo")));
    std::cout << "loudest sample through the switch " << loudest << "\n";
}

// The application sets Echo to 50 % through its automation and ends: by a quit request (SIGTERM)
// it gives Echo's own level back as it goes; killed (SIGKILL), its next start does. Either way an
// Echo started afterwards plays at its own level.
TEST_F(RestoringServer, theApplicationGivesLevelsBackWhenItQuitsOrAfterItWasKilled)
{
    TestSupport::PrivateXServer x;
    TestSupport::PrivateBus bus;
    ASSERT_TRUE(x.isValid());
    ASSERT_TRUE(bus.isValid());
    const auto gdbus = [&](const QStringList& arguments) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral("gdbus"),
                      QStringList{"call", "--session", "--dest", "com.tessmerrow.brimvale", "--object-path",
                                  "/com/tessmerrow/brimvale/Automation", "--method"}
                          + arguments);
        process.waitForFinished(20000);
        return QString::fromUtf8(process.readAllStandardOutput());
    };
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("PULSE_SERVER"), server->address());
    extra.insert(QStringLiteral("XDG_STATE_HOME"), folder() + QStringLiteral("/state"));
    const QByteArray defaults = R"({"module.audioMixer.enabled": true, "onboarding.completed": true,
                                    "audioMixer.captureConfirmed": true})";

    for (const int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGKILL");
        const auto echo = startApp();
        ASSERT_TRUE(echo);
        ASSERT_EQ(volumeOf(*echo), own);
        auto app = std::make_unique<TestSupport::RunningApplication>(bus.address(), defaults, x.display(), extra);
        ASSERT_TRUE(bus.waitForOwner(QStringLiteral("com.tessmerrow.brimvale"), true));
        ASSERT_TRUE(waitUntil(
            [&] {
                return gdbus({"com.tessmerrow.brimvale.Automation.Suggested", "AudioAppEntity"}).contains("client.Echo");
            },
            10000));
        const QString answer = gdbus({"com.tessmerrow.brimvale.Automation.Perform", "SetAppVolumeIntent",
                                      "{'app': <'client.Echo'>, 'percent': <int64 50>}"});
        EXPECT_TRUE(answer.contains(QStringLiteral(" is now at 50%."))) << answer.toStdString();
        ASSERT_TRUE(waitUntil([&] { return volumeOf(*echo) == half; })) << volumeOf(*echo).toStdString();

        if (signal == SIGTERM) {
            EXPECT_EQ(app->quit(), 0);
            EXPECT_EQ(volumeOf(*echo), own);
        } else {
            ::kill(static_cast<pid_t>(app->processId()), SIGKILL);
            app->waitForExit();
            EXPECT_EQ(volumeOf(*echo), half);
        }
        app.reset();
        ASSERT_TRUE(bus.waitForOwner(QStringLiteral("com.tessmerrow.brimvale"), false));
        quitApp();
        auto restarted = startApp();
        ASSERT_TRUE(restarted);
        if (signal == SIGKILL) {
            // Nothing gave the level back yet: the server still remembers ours.
            EXPECT_EQ(volumeOf(*restarted), half);
            TestSupport::RunningApplication next(bus.address(), R"({"onboarding.completed": true,
                                                  "module.audioMixer.enabled": true})",
                                                 x.display(), extra);
            ASSERT_TRUE(bus.waitForOwner(QStringLiteral("com.tessmerrow.brimvale"), true));
            EXPECT_TRUE(waitUntil([&] { return volumeOf(*restarted) == own; }, 5000))
                << "the next start did not give the level back: " << volumeOf(*restarted).toStdString();
            EXPECT_EQ(next.quit(), 0);
            quitApp();
            restarted = startApp();
            ASSERT_TRUE(restarted);
        }
        EXPECT_EQ(volumeOf(*restarted), own) << "an app started later does not play at its own level";
        EXPECT_TRUE(TapRecords::load(folder() + QStringLiteral("/state/brimvale/taps.json")).empty());
        quitApp();
    }
}
