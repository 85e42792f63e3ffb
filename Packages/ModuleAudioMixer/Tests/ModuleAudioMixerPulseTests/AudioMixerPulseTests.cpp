/*
 * Runs the mixer against a real sound server and checks its effect in two ways: by the volume the
 * server reports for a stream and by the sound recorded from the sink's monitor. Each case starts
 * one or more tone clients on a null sink of its own, then the mixer, then changes mute or level
 * and watches both. The waits run the event loop, which the mixer's timers need in order to act.
 * Each case also checks that the tone's own volume comes back exactly.
 */
#include <ModuleAudioMixer/CoreAudio/PulseAudioSystem.h>
#include <ModuleAudioMixer/CoreAudio/TapRecords.h>
#include <ModuleAudioMixer/Models/AppIdentity.h>
#include <ModuleAudioMixer/Models/MixerSettings.h>
#include <ModuleAudioMixer/Monitoring/AudioMixer.h>
#include <ModuleAudioMixer/Monitoring/ProcessOwnerResolver.h>

#include "PulseTestSupport.h"

#include <HubCore/Platform/InMemoryDefaults.h>
#include <HubCore/Platform/SystemClock.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <unistd.h>

using namespace ModuleAudioMixer;
using namespace PulseTestSupport;

namespace {

QString server() { return qEnvironmentVariable("BRIMVALE_TEST_PULSE_SERVER"); }
QString pactl(const QStringList& arguments) { return PulseTestSupport::pactl(server(), arguments); }
QString volumeOf(std::uint32_t index) { return PulseTestSupport::volumeOf(server(), index); }

// In seconds. The first case uses this interval as the longest time muting may take; the second
// measures the linger below.
constexpr double checkInterval = 0.25;
constexpr double lingerDuration = 0.5;
// A volume of the app's own that a tap at gain 1 would not produce: giving it back is exact.
const QString ownVolume = QStringLiteral("60001");
// The server reports one value per channel, so the stereo tone shows the volume twice.
const QString ownVolumes = QStringLiteral("60001 60001");
// The tone at that volume (the server's volume is cubic).
const float ownLevel = toneAmplitude * static_cast<float>(std::pow(60001.0 / 65536.0, 3));
// A peak under this counts as silent; samples are floats with a full scale of 1.
constexpr float silence = 0.001f;

// Reads a sink's monitor the whole time, so a change shows as it happens; reads while the event
// loop runs, so the mixer's timers and the server's events go on meanwhile.
class MonitorRecorder {
public:
    // Mono 32-bit floats make each sample four bytes, which peakOver() relies on when it counts.
    // The short latency keeps the measured delays close to the real ones.
    explicit MonitorRecorder(const QString& sink)
    {
        m_process.start(QStringLiteral("parec"), {QStringLiteral("--server=") + server(),
                                                  QStringLiteral("--device=") + sink + QStringLiteral(".monitor"),
                                                  QStringLiteral("--format=float32le"), QStringLiteral("--channels=1"),
                                                  QStringLiteral("--rate=%1").arg(rate), QStringLiteral("--raw"),
                                                  QStringLiteral("--latency-msec=20")});
    }
    ~MonitorRecorder()
    {
        m_process.kill();
        m_process.waitForFinished(2000);
    }

    bool started() { return m_process.waitForStarted(3000); }

    // The loudest sample of the next `milliseconds` of sound; -1 when it does not come in time.
    float peakOver(int milliseconds)
    {
        // Bytes needed for the stretch. At a rate of 48000, for example, 20 ms are 960 samples and
        // 3840 bytes.
        const qsizetype wanted = qsizetype(rate) * milliseconds / 1000 * 4;
        // The comma first collects new data and then compares, so each poll counts what has just
        // arrived. Two seconds beyond the stretch are allowed for a slow start.
        if (!waitUntil([&] { return take(), m_pending.size() >= wanted; }, milliseconds + 2000))
            return -1;
        float peak = 0;
        const auto* samples = reinterpret_cast<const float*>(m_pending.constData());
        for (qsizetype k = 0; k < wanted / 4; ++k)
            peak = std::max(peak, std::fabs(samples[k]));
        // Only the measured part is removed; what came after it begins the next stretch, so calls
        // in a row leave no gap.
        m_pending.remove(0, wanted);
        return peak;
    }

    // Runs the event loop for `milliseconds`, dropping what the monitor carried meanwhile.
    void skip(int milliseconds)
    {
        // The condition is never true, so this simply runs the event loop for the whole time.
        waitUntil([] { return false; }, milliseconds);
        take();
        m_pending.clear();
    }

    // Milliseconds until a 20 ms stretch of the monitor stays below `level`; -1 past `limit`.
    qint64 millisecondsUntilBelow(float level, int limit)
    {
        QElapsedTimer timer;
        timer.start();
        // Sound recorded before the call is dropped, or old loud samples would delay the result.
        take();
        m_pending.clear();
        while (timer.elapsed() < limit) {
            const float peak = peakOver(20);
            // A stretch that never arrived is -1, which lies below any level, so it has to be
            // excluded or missing data would pass as silence. The time returned includes the 20 ms
            // stretch itself.
            if (peak >= 0 && peak < level)
                return timer.elapsed();
        }
        return -1;
    }

private:
    void take() { m_pending += m_process.readAllStandardOutput(); }

    QProcess m_process;
    QByteArray m_pending;
};

// The mixer on the test server with the real owner lookup. The tone plays on a null sink of this
// case's own, so what its monitor carries is the tone alone while other cases play elsewhere.
class MixerOnServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An address alone is not enough: the server must also answer. In CI a missing server
        // fails the test instead of skipping it, so the cases cannot drop out unnoticed.
        if (server().isEmpty() || pactl({QStringLiteral("info")}).isEmpty()) {
            if (qEnvironmentVariable("CI") == QLatin1String("true"))
                FAIL() << "No sound server answers at BRIMVALE_TEST_PULSE_SERVER";
            GTEST_SKIP() << "No sound server answers (scripts/test starts one)";
        }
        ASSERT_TRUE(m_dir.isValid());
        // The process id keeps sinks apart when several test processes share the server.
        m_sink = QStringLiteral("brimvale_mixer_%1").arg(::getpid());
        // Loading prints the module's index, which is kept so that TearDown() can unload exactly
        // this sink.
        m_module = pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                          QStringLiteral("sink_name=") + m_sink})
                       .trimmed();
        ASSERT_FALSE(m_module.isEmpty()) << "could not add a null sink";
        recordsPath = m_dir.filePath(QStringLiteral("state/taps.json"));
        system = std::make_shared<PulseAudioSystem>(PulseAudioSystem::Options{server().toUtf8(), recordsPath});
        // The system must be connected before playTone() can look for streams in its list.
        ASSERT_TRUE(system->waitUntilReady());
    }

    void TearDown() override
    {
        // The mixer goes first, while the tones, the settings and the scheduler it works with
        // still exist. Members are destroyed in reverse order of declaration, so without this the
        // scheduler would be gone before the mixer.
        mixer.reset();
        settings.reset();
        for (auto& tone : m_tones) {
            tone->kill();
            tone->waitForFinished(2000);
        }
        // Empty when SetUp() skipped or failed before the sink was added, since TearDown() runs in
        // those cases too.
        if (!m_module.isEmpty())
            pactl({QStringLiteral("unload-module"), m_module});
    }

    // The tone client on this test's sink at the app's own volume; its stream once listed.
    std::optional<AudioProcess> playTone(const QString& clientName = {})
    {
        const QString file = m_dir.filePath(QStringLiteral("tone.raw"));
        writeTone(file);
        // Kept in the fixture so that the client plays on after this function returns and
        // startMixer() can find its process id.
        auto& tone = m_tones.emplace_back(std::make_unique<QProcess>());
        tone->start(QStringLiteral("pacat"),
                    toneArguments(server(), m_sink, toneAppID, clientName) + QStringList{file});
        if (!tone->waitForStarted(3000))
            return std::nullopt;
        std::optional<AudioProcess> found;
        waitUntil([&] {
            for (const AudioProcess& process : system->processes())
                if (process.pid == tone->processId() && process.isRunningOutput)
                    found = process;
            return found.has_value();
        });
        if (!found)
            return std::nullopt;
        // Set before the mixer starts, so this is the volume the mixer finds and later has to give
        // back.
        pactl({QStringLiteral("set-sink-input-volume"), QString::number(found->objectID), ownVolume});
        // The volume is read back from the server, so no case begins with the change still under
        // way.
        if (!waitUntil([&] { return volumeOf(found->objectID) == ownVolumes; }))
            return std::nullopt;
        return found;
    }

    // The mixer over the real owner lookup. Streams of other processes are left out: other
    // cases play on the same server, and in a desktop session they may share the tone's owner.
    void startMixer(bool captureConfirmed)
    {
        settings = std::make_unique<MixerSettings>(m_defaults);
        settings->setCaptureConfirmed(captureConfirmed);
        auto resolver = std::make_shared<ProcessOwnerResolver>();
        // The ids are copied here, so each tone must be started before the mixer; a later one
        // would be left out as foreign.
        std::vector<std::int32_t> tonePIDs;
        for (const auto& tone : m_tones)
            tonePIDs.push_back(static_cast<std::int32_t>(tone->processId()));
        AudioMixer::Environment environment;
        environment.system = system;
        environment.owner = [resolver, tonePIDs](const AudioProcess& process) -> std::optional<ProcessOwner> {
            // A stream without an owner is not listed as an app, which lets a case expect an exact
            // number of apps.
            if (std::ranges::find(tonePIDs, process.pid) == tonePIDs.end())
                return std::nullopt;
            return resolver->owner(process);
        };
        environment.ownPID = static_cast<std::int32_t>(::getpid());
        // Short times keep the cases quick and give the bounds that the checks are written
        // against.
        environment.checkInterval = checkInterval;
        environment.lingerDuration = lingerDuration;
        mixer = std::make_unique<AudioMixer>(*settings, m_scheduler, environment);
        mixer->start();
    }

    // The mixer's row for the tone, once it shows.
    std::optional<AudioApp> toneApp(std::uint32_t objectID)
    {
        // The result is a copy from the moment the row appeared and does not follow later changes
        // in the mixer.
        std::optional<AudioApp> found;
        waitUntil([&] {
            for (const AudioApp& app : mixer->apps())
                if (std::ranges::find(app.processObjectIDs, objectID) != app.processObjectIDs.end())
                    found = app;
            return found.has_value();
        });
        return found;
    }

    void setMuted(bool muted, const QString& appID)
    {
        // The setting is stored first, because apply() is given only the app's id and has to find
        // the new value there.
        settings->setMuted(muted, appID);
        mixer->apply(appID);
    }

    QString sink() const { return m_sink; }

    // Shared by all tones of a case, so apps can differ only by their client name.
    const QString toneAppID = QStringLiteral("org.example.MixerTone");
    QString recordsPath;
    std::shared_ptr<PulseAudioSystem> system;
    std::unique_ptr<MixerSettings> settings;
    std::unique_ptr<AudioMixer> mixer;

private:
    QTemporaryDir m_dir;
    QString m_sink;
    QString m_module;
    std::vector<std::unique_ptr<QProcess>> m_tones;
    HubCore::InMemoryDefaults m_defaults;
    HubCore::SystemClock m_clock;
    // Built from the clock, so it has to be declared after it.
    HubCore::QtScheduler m_scheduler{m_clock};
};

} // namespace

// Capture counts as confirmed from the start, so muting takes effect without first waiting for a
// sound. The case measures the level before, during and after the mute and checks the records file
// along the way.
TEST_F(MixerOnServer, mutingSilencesTheAppWithinOneCheckAndStoppingGivesItsVolumeBack)
{
    const auto tone = playTone();
    ASSERT_TRUE(tone);
    MonitorRecorder monitor(sink());
    ASSERT_TRUE(monitor.started());
    startMixer(true);

    const auto app = toneApp(tone->objectID);
    ASSERT_TRUE(app) << "the tone client never showed as an app";
    EXPECT_TRUE(app->isPlaying);
    EXPECT_EQ(app->processObjectIDs, std::vector<std::uint32_t>{tone->objectID});
    // Named by the name its client gives the server.
    EXPECT_EQ(app->id, QStringLiteral("client.pacat"));
    EXPECT_EQ(app->name, QStringLiteral("pacat"));
    const float before = monitor.peakOver(250);
    // The server's volume is cubic: 60001 / 65536 is about 0.916 and its cube about 0.767, so
    // roughly 77% of the tone's amplitude is expected, give or take a tenth.
    EXPECT_NEAR(before, ownLevel, ownLevel * 0.1f);

    setMuted(true, app->id);
    // The search goes on for up to 2 s although only 250 ms are allowed, so a late silence is
    // reported with its delay and can be told from none at all.
    const qint64 silentAfter = monitor.millisecondsUntilBelow(silence, 2000);
    EXPECT_GE(silentAfter, 0) << "still sounding 2 s after muting";
    EXPECT_LE(silentAfter, qint64(checkInterval * 1000)) << "silent only after " << silentAfter << " ms";
    const float muted = monitor.peakOver(500);
    EXPECT_LT(muted, silence);
    // The silence comes from the stream's own volume on the server, which is 0 on both channels.
    EXPECT_EQ(volumeOf(tone->objectID), QStringLiteral("0 0"));
    // One record exists while the volume is changed, and it has to be gone once the volume is
    // given back.
    EXPECT_EQ(TapRecords::load(recordsPath).size(), 1u);

    mixer->stop();
    // Read without waiting, so stop() must have restored the volume by the time it returns.
    EXPECT_EQ(volumeOf(tone->objectID), ownVolumes);
    EXPECT_TRUE(TapRecords::load(recordsPath).empty());
    // Drops what was recorded around the stop, so the next peak holds only sound at the restored
    // volume.
    monitor.skip(100);
    const float after = monitor.peakOver(250);
    EXPECT_NEAR(after, ownLevel, ownLevel * 0.1f);
    std::cout << "level before " << before << ", silent " << silentAfter << " ms after muting (peak " << muted
              << "), level after stop " << after << "\n";
}

// Before any sound was heard through a tap, muting only listens; the first sound confirms, the
// app goes silent, and unmuting gives it its own volume back once the linger ends.
TEST_F(MixerOnServer, aFirstSoundConfirmsCaptureAndUnmutingAfterTheLingerLeavesNoTap)
{
    const auto tone = playTone();
    ASSERT_TRUE(tone);
    MonitorRecorder monitor(sink());
    ASSERT_TRUE(monitor.started());
    startMixer(false);
    const auto app = toneApp(tone->objectID);
    ASSERT_TRUE(app);

    setMuted(true, app->id);
    // Checked right after muting, before the event loop runs again and a first sound can confirm
    // the capture.
    EXPECT_EQ(volumeOf(tone->objectID), ownVolumes) << "a listening tap changed the volume";
    QElapsedTimer sinceMute;
    sinceMute.start();
    // The tone is already playing, so the confirmation only needs the mixer's timers to run; five
    // seconds is the limit for that.
    ASSERT_TRUE(waitUntil([&] { return mixer->captureState() == AudioMixer::CaptureState::confirmed; }, 5000))
        << "no sound was heard through the tap";
    const qint64 confirmedAfter = sinceMute.elapsed();
    EXPECT_TRUE(settings->captureConfirmed());
    // Nothing is applied again here: the confirmation alone has to turn the earlier mute into
    // silence.
    const qint64 silentAfter = monitor.millisecondsUntilBelow(silence, 2000);
    EXPECT_GE(silentAfter, 0) << "still sounding after the confirmation";
    EXPECT_LT(monitor.peakOver(250), silence);

    QElapsedTimer sinceUnmute;
    // Started before unmuting, so the measured time cannot come out shorter than the real one.
    sinceUnmute.start();
    setMuted(false, app->id);
    monitor.skip(100);
    // 100 ms are skipped and 200 ms measured, which lies within the linger of 500 ms. The app has
    // to be heard at nearly its own level before its volume is given back.
    const float lingering = monitor.peakOver(200);
    EXPECT_GT(lingering, ownLevel * 0.9f) << "unmuted but not heard";
    // Waits for the 500 ms linger plus two seconds, since the volume returns only when a timer
    // fires.
    ASSERT_TRUE(waitUntil([&] { return volumeOf(tone->objectID) == ownVolumes; }, int(lingerDuration * 1000) + 2000))
        << "the volume stays at " << volumeOf(tone->objectID).toStdString();
    const qint64 givenBackAfter = sinceUnmute.elapsed();
    // At least 300 ms must pass: the linger of 500 ms less 200 ms of tolerance. A volume that came
    // back at once would fail here.
    EXPECT_GE(givenBackAfter, qint64(lingerDuration * 1000) - 200) << "the tap did not linger";
    EXPECT_TRUE(TapRecords::load(recordsPath).empty());
    monitor.skip(100);
    const float after = monitor.peakOver(250);
    EXPECT_NEAR(after, ownLevel, ownLevel * 0.1f);
    EXPECT_TRUE(mixer->failedAppIDs().isEmpty());
    std::cout << "confirmed " << confirmedAfter << " ms after muting, silent " << silentAfter
              << " ms later, level while lingering " << lingering << ", own volume back " << givenBackAfter
              << " ms after unmuting, level then " << after << "\n";
}

// Two clients of one binary that name themselves differently are two apps with two levels.
TEST_F(MixerOnServer, twoClientsOfOneBinaryAreTwoAppsWithTwoLevels)
{
    // Both tones run the same program with the same application id, so only the client name can
    // separate them.
    const auto beta = playTone(QStringLiteral("Beta Podcast"));
    ASSERT_TRUE(beta);
    const auto gamma = playTone(QStringLiteral("Gamma Game"));
    ASSERT_TRUE(gamma);
    EXPECT_EQ(beta->clientName, QStringLiteral("Beta Podcast"));
    startMixer(true);

    const auto betaApp = toneApp(beta->objectID);
    const auto gammaApp = toneApp(gamma->objectID);
    ASSERT_TRUE(betaApp);
    ASSERT_TRUE(gammaApp);
    // Exactly two rows: the tones are neither merged into one app nor joined by streams from other
    // cases.
    EXPECT_EQ(mixer->apps().size(), 2u);
    EXPECT_EQ(betaApp->id, AppIdentity::clientKey(QStringLiteral("Beta Podcast")));
    EXPECT_EQ(betaApp->name, QStringLiteral("Beta Podcast"));
    EXPECT_EQ(gammaApp->name, QStringLiteral("Gamma Game"));
    // The row holds this one stream, so a change to it cannot reach the other client.
    EXPECT_EQ(betaApp->processObjectIDs, std::vector<std::uint32_t>{beta->objectID});

    setMuted(true, betaApp->id);
    // The same two steps as setMuted(), a stored setting and then apply(), here for a level.
    settings->setLevel(0.5, gammaApp->id);
    mixer->apply(gammaApp->id);
    EXPECT_TRUE(waitUntil([&] { return volumeOf(beta->objectID) == QStringLiteral("0 0"); }));
    // Waits for any change and not for a fixed number, so the case does not depend on how a level
    // is converted to the server's scale.
    EXPECT_TRUE(waitUntil([&] { return volumeOf(gamma->objectID) != ownVolumes; }));
    // One reading serves both checks, so they judge the same value.
    const QString gammaVolume = volumeOf(gamma->objectID);
    EXPECT_NE(gammaVolume, QStringLiteral("0 0")) << "muting one muted both";
    EXPECT_NE(gammaVolume, ownVolumes) << "the second level was not applied";

    mixer->stop();
    // Stopping has to restore both streams, the muted one and the lowered one, each to the exact
    // volume it had before.
    EXPECT_EQ(volumeOf(beta->objectID), ownVolumes);
    EXPECT_EQ(volumeOf(gamma->objectID), ownVolumes);
}
