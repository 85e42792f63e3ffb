/*
 * Runs PulseAudioSystem and its taps against a real sound server, using pacat as the app being
 * tapped, parec as the ear and pactl as an independent witness of volumes. The fixture connects
 * one system per case and keeps its tap records in a temporary directory. A typical case plays a
 * tone, takes the sink input index the system lists for it, makes a tap on that index and compares
 * the server's volume, the records file or the measured level before and after. The cases share
 * one server, so each looks up its own stream by an app ID used nowhere else.
 */
#include <ModuleAudioMixer/CoreAudio/PulseAudioSystem.h>
#include <ModuleAudioMixer/CoreAudio/PulseAudioTap.h>
#include <ModuleAudioMixer/CoreAudio/TapRecords.h>

#include "PulseTestSupport.h"

#include <TestSupport/ExpectedMessages.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <pulse/def.h>
#include <pulse/error.h>

#include <cmath>
#include <unistd.h>

using namespace ModuleAudioMixer;

namespace {

using namespace PulseTestSupport;

QString server() { return qEnvironmentVariable("BRIMVALE_TEST_PULSE_SERVER"); }
QString pactl(const QStringList& arguments) { return PulseTestSupport::pactl(server(), arguments); }
QString volumeOf(std::uint32_t index) { return PulseTestSupport::volumeOf(server(), index); }

class PulseFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An empty answer from pactl counts as no server. On CI that is a failure, so a broken
        // setup cannot pass as a row of skipped tests; elsewhere the case is skipped.
        if (server().isEmpty() || pactl({QStringLiteral("info")}).isEmpty()) {
            if (qEnvironmentVariable("CI") == QLatin1String("true"))
                FAIL() << "No sound server answers at BRIMVALE_TEST_PULSE_SERVER";
            GTEST_SKIP() << "No sound server answers (scripts/test starts one)";
        }
        ASSERT_TRUE(m_dir.isValid());
        // The state directory is not created here, so a case can tell from the file's absence that
        // nothing was recorded.
        recordsPath = m_dir.filePath(QStringLiteral("state/taps.json"));
        system = std::make_unique<PulseAudioSystem>(PulseAudioSystem::Options{server().toUtf8(), recordsPath});
        ASSERT_TRUE(system->waitUntilReady());
    }

    void TearDown() override
    {
        // Runs before the fixture's members are destroyed, so the tones end while the temporary
        // directory they read from still exists.
        for (QProcess* tone : m_tones) {
            tone->kill();
            tone->waitForFinished(2000);
            delete tone;
        }
    }

    // A stereo sine under `appID`; answers its sink input once listed. Sink A is measured, so
    // only one case plays there; cases run in parallel on one server.
    std::optional<AudioProcess> playTone(const QString& appID, const QStringList& extra = {},
                                         const QString& sink = QStringLiteral("brimvale_test_b"))
    {
        const QString file = m_dir.filePath(QStringLiteral("tone.raw"));
        writeTone(file);
        auto* tone = new QProcess;
        m_tones.push_back(tone);
        // The extra options go before the file name, which stays the last argument.
        tone->start(QStringLiteral("pacat"), toneArguments(server(), sink, appID) + extra + QStringList{file});
        if (!tone->waitForStarted(3000))
            return std::nullopt;
        // Stays empty when the wait runs out, so a stream the system never lists comes back as
        // nullopt rather than as an error.
        std::optional<AudioProcess> found;
        waitUntil([&] {
            for (const AudioProcess& process : system->processes())
                if (process.bundleID == appID && process.isRunningOutput)
                    found = process;
            return found.has_value();
        });
        return found;
    }

    // The loudest sample on sink A's monitor over a quarter second, after the volume settled.
    float measure()
    {
        QProcess record;
        record.start(QStringLiteral("parec"),
                     {QStringLiteral("--server=") + server(), QStringLiteral("--device=brimvale_test_a.monitor"),
                      QStringLiteral("--format=float32le"), QStringLiteral("--channels=1"),
                      QStringLiteral("--rate=%1").arg(rate), QStringLiteral("--raw"),
                      QStringLiteral("--latency-msec=20")});
        QByteArray bytes;
        // Counted in bytes: rate / 4 mono samples of 4 bytes each. At a rate of 48000 that would
        // be 12000 samples, or 48000 bytes. Dividing first keeps the result a multiple of 4, so
        // the offset falls on a sample boundary.
        const qsizetype skip = rate / 4 * 4; // the first quarter second may predate the change
        const qsizetype wanted = skip + rate / 4 * 4;
        QDeadlineTimer deadline(5000);
        while (bytes.size() < wanted && !deadline.hasExpired()) {
            record.waitForReadyRead(100);
            bytes += record.readAllStandardOutput();
        }
        record.kill();
        record.waitForFinished(2000);
        float peak = 0;
        const auto* samples = reinterpret_cast<const float*>(bytes.constData());
        // Here the byte counts become sample indices. The division also drops a sample that
        // arrived only in part, and with nothing beyond the skipped part the peak stays 0.
        for (qsizetype k = skip / 4; k < bytes.size() / 4; ++k)
            peak = std::max(peak, std::fabs(samples[k]));
        return peak;
    }

    QString recordsPath;
    std::unique_ptr<PulseAudioSystem> system;

private:
    QTemporaryDir m_dir;
    std::vector<QProcess*> m_tones;
};

} // namespace

TEST_F(PulseFixture, activeGainScalesTheAppAndInvalidateGivesItsVolumeBack)
{
    const auto tone = playTone(QStringLiteral("org.example.Tone"), {}, QStringLiteral("brimvale_test_a"));
    ASSERT_TRUE(tone);
    // An odd value, unlikely to be reached by chance, so finding it again later shows that the
    // saved volume came back. The wait below matters because the tap must find this volume in
    // place when it is made.
    pactl({QStringLiteral("set-sink-input-volume"), QString::number(tone->objectID), QStringLiteral("60001")});
    ASSERT_TRUE(waitUntil([&] { return volumeOf(tone->objectID) == QStringLiteral("60001 60001"); }));
    const float before = measure();
    // Proves the tone is audible on sink A before the quieter levels are checked.
    ASSERT_GT(before, 0.3f);

    auto tap = system->makeTap(QStringLiteral("client.Tone"), {tone->objectID}, QStringLiteral("brimvale_test_a"),
                               TapMode::active, 0.5f);
    ASSERT_TRUE(tap) << tap.error().toString().toStdString();
    const float half = measure();
    // The gain replaces the app's volume and does not multiply it. 60001 of 65536 is about 0.77 on
    // PulseAudio's cubic scale, so a product would give 0.38 of the amplitude, outside the
    // accepted 0.45 to 0.55.
    EXPECT_NEAR(half, toneAmplitude * 0.5f, toneAmplitude * 0.5f * 0.1f);
    // The old volume is on disk while the tap is active, which is what lets a later run give it
    // back if this one dies.
    EXPECT_TRUE(QFile(recordsPath).exists());
    EXPECT_TRUE(QFile(recordsPath).open(QIODevice::ReadOnly));

    (*tap)->setGain(0);
    EXPECT_LT(measure(), 0.001f);

    (*tap)->setGain(1.5f);
    // A gain above 1 has to amplify. The bound is one-sided and sits between the plain amplitude
    // and 1.5 times it.
    EXPECT_GT(measure(), toneAmplitude * 1.3f);

    (*tap)->invalidate();
    // Read without a wait: the volume is expected back by the time invalidate returns. The second
    // invalidate below must change nothing, and the record is gone afterwards.
    EXPECT_EQ(volumeOf(tone->objectID), QStringLiteral("60001 60001"));
    EXPECT_EQ((*tap)->takePeak(), 0);
    (*tap)->invalidate();
    EXPECT_TRUE(TapRecords::load(recordsPath).empty());
}

TEST_F(PulseFixture, listenOnlyMeasuresAndNeverChangesTheVolume)
{
    const auto tone = playTone(QStringLiteral("org.example.Listen"));
    ASSERT_TRUE(tone);
    const QString original = volumeOf(tone->objectID);
    // The gain of 0.2 is there to be ignored: had a listening tap applied it, the volume compared
    // below would differ.
    auto tap = system->makeTap(QStringLiteral("client.Tone"), {tone->objectID}, {}, TapMode::listen, 0.2f);
    ASSERT_TRUE(tap);
    EXPECT_EQ(volumeOf(tone->objectID), original);
    // With no volume changed there is nothing to give back, so no record is written.
    EXPECT_FALSE(QFile::exists(recordsPath));
}

// The level keeps flowing from the app's own monitor, and it is the sound after the app's volume:
// an active tap reads its gain back.
TEST_F(PulseFixture, measuresThePeakOfTheAppThroughItsMonitor)
{
    const auto tone = playTone(QStringLiteral("org.example.Peak"));
    ASSERT_TRUE(tone);
    struct Case {
        TapMode mode;
        float gain;
        float peak;
    };
    // The tap of one round is destroyed before the next is made, so the two never act on the
    // stream together.
    for (const Case& c :
         {Case{TapMode::listen, 0.2f, toneAmplitude}, Case{TapMode::active, 0.5f, toneAmplitude * 0.5f}}) {
        SCOPED_TRACE(c.mode == TapMode::listen ? "listen" : "active");
        auto made = system->makeTap(QStringLiteral("client.Tone"), {tone->objectID}, {}, c.mode, c.gain);
        ASSERT_TRUE(made);
        auto& tap = dynamic_cast<PulseAudioTap&>(**made);
        // A null sink first plays out what the tone client queued (up to 2 s) before it feeds a
        // new monitor stream.
        ASSERT_TRUE(waitUntil([&] { return tap.frames() > 0; }, 8000));
        // Throws away the peak gathered so far, so the value checked below covers just the half
        // second of frames that follows.
        tap.takePeak();
        const std::uint64_t first = tap.frames();
        ASSERT_TRUE(waitUntil([&] { return tap.frames() >= first + rate / 2; }, 3000))
            << "stalled after " << tap.frames() << " frames";
        EXPECT_NEAR(tap.takePeak(), c.peak, c.peak * 0.1f);
    }
}

TEST_F(PulseFixture, droppedAndQuittingTapsGiveVolumesBack)
{
    const auto tone = playTone(QStringLiteral("org.example.Drop"));
    ASSERT_TRUE(tone);
    const QString original = volumeOf(tone->objectID);
    {
        // Nothing calls invalidate here; leaving the block destroys the tap, and that alone must
        // restore the volume.
        auto tap = system->makeTap(QStringLiteral("client.Tone"), {tone->objectID}, {}, TapMode::active, 0.25f);
        ASSERT_TRUE(tap);
        ASSERT_NE(volumeOf(tone->objectID), original);
    }
    EXPECT_EQ(volumeOf(tone->objectID), original);

    auto kept = system->makeTap(QStringLiteral("client.Tone"), {tone->objectID}, {}, TapMode::active, 0.25f);
    ASSERT_TRUE(kept);
    // The count is 1 although two taps were made, since the dropped one no longer counts. The
    // second call finds none left, even though kept still holds its tap.
    EXPECT_EQ(system->invalidateAll(), 1);
    EXPECT_EQ(volumeOf(tone->objectID), original);
    EXPECT_EQ(system->invalidateAll(), 0);
}

TEST_F(PulseFixture, buildsFailAtTheirStage)
{
    auto missing = system->makeTap(QStringLiteral("client.Tone"), {999999}, {}, TapMode::active, 1);
    ASSERT_FALSE(missing);
    // The error carries the server's own code next to the stage, and its text joins both:
    // PA_ERR_NOENTITY is 5, giving tapCreationFailed(5).
    EXPECT_EQ(missing.error(), (AudioTapError{AudioTapError::Kind::tapCreationFailed, PA_ERR_NOENTITY}));
    EXPECT_EQ(missing.error().toString(), QStringLiteral("tapCreationFailed(%1)").arg(PA_ERR_NOENTITY));

    // One that exists among ones that do not: the missing are skipped.
    const auto tone = playTone(QStringLiteral("org.example.Partial"));
    ASSERT_TRUE(tone);
    auto partial = system->makeTap(QStringLiteral("client.Tone"), {999998, tone->objectID}, {}, TapMode::listen, 1);
    EXPECT_TRUE(partial);
}

TEST_F(PulseFixture, listsSinkInputsWithAValidPidAndReportsChanges)
{
    int changes = 0;
    // The comparison adds 1 for a change of processes and 0 for another kind.
    system->startObserving([&](AudioSystemChange change) { changes += change == AudioSystemChange::processes; });
    const auto tone = playTone(QStringLiteral("org.example.Listed"));
    ASSERT_TRUE(tone);
    EXPECT_GE(tone->pid, 1);
    EXPECT_TRUE(waitUntil([&] { return changes > 0; }));
    EXPECT_EQ(system->defaultOutputDeviceUID(), QStringLiteral("brimvale_test_a"));

    // The result is ignored because the system should never list this stream, so the call waits
    // until it gives up. pactl then confirms that the server does have it, which makes its absence
    // from processes() meaningful.
    playTone(QStringLiteral("org.example.NoPid"), {QStringLiteral("--property=application.process.id=12ab")});
    ASSERT_TRUE(waitUntil([&] {
        return pactl({QStringLiteral("list"), QStringLiteral("sink-inputs")})
            .contains(QStringLiteral("org.example.NoPid"));
    }));
    // A condition that never holds turns this into a fixed pause, leaving the system time to list
    // the stream if it were going to.
    waitUntil([&] { return false; }, 300);
    for (const AudioProcess& process : system->processes())
        EXPECT_NE(process.bundleID, QStringLiteral("org.example.NoPid"));

    system->stopObserving();
    // Reset after observing stops, so changes reported earlier are not counted against the new
    // tone.
    changes = 0;
    playTone(QStringLiteral("org.example.Unheard"));
    EXPECT_EQ(changes, 0);
}

TEST_F(PulseFixture, givesBackWhatADeadRunLeftAndLeavesALiveCopysRecords)
{
    const auto tone = playTone(QStringLiteral("org.example.Crashed"));
    ASSERT_TRUE(tone);
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    ended.waitForFinished(3000);
    // QProcess reports 0 once its process is over, and 999999 is used then.
    const auto deadPid = static_cast<std::int32_t>(ended.processId() ? ended.processId() : 999999);
    const QString boot = TapRecords::currentBootID();
    auto record = [&](std::int32_t owner, const QString& bootID, pa_volume_t level) {
        TapRecord r;
        r.ownerPid = owner;
        r.bootID = bootID;
        r.appID = QStringLiteral("client.Crashed");
        // A stream is recorded by its index together with the app's pid, because an index alone
        // may later belong to another app.
        r.streams = {{tone->objectID, tone->pid}};
        pa_cvolume_set(&r.volume, 2, level);
        return r;
    };
    // A live copy (pid 1 lives), a dead one, and a live pid of an earlier boot, which is dead too.
    ASSERT_TRUE(TapRecords::save(recordsPath, {record(1, boot, 20000), record(deadPid, boot, 30000)}));
    // Just the dead owner's record is acted on. The volume becomes its 30000, not the live copy's
    // 20000, and the live copy's record stays in the file.
    EXPECT_EQ(system->removeStaleDevices(), 1);
    EXPECT_EQ(volumeOf(tone->objectID), QStringLiteral("30000 30000"));
    ASSERT_EQ(TapRecords::load(recordsPath).size(), 1u);
    EXPECT_EQ(TapRecords::load(recordsPath).front().ownerPid, 1);

    // Saving replaces the whole file. Pid 1 is alive, but its record names another boot, so the
    // owner counts as dead.
    ASSERT_TRUE(TapRecords::save(recordsPath, {record(1, QStringLiteral("an-earlier-boot"), 40000)}));
    EXPECT_EQ(system->removeStaleDevices(), 1);
    EXPECT_EQ(volumeOf(tone->objectID), QStringLiteral("40000 40000"));
    EXPECT_TRUE(TapRecords::load(recordsPath).empty());

    // A stream that is now another app's is never touched.
    TapRecord other = record(deadPid, boot, 50000);
    // The index still matches but the pid does not, so the 50000 must not be applied and the
    // volume stays at 40000.
    other.streams.front().appPid = tone->pid + 1;
    ASSERT_TRUE(TapRecords::save(recordsPath, {other}));
    EXPECT_EQ(system->removeStaleDevices(), 0);
    EXPECT_EQ(volumeOf(tone->objectID), QStringLiteral("40000 40000"));
}

TEST_F(PulseFixture, aCorruptRecordFileIsKeptAsideAndIgnored)
{
    // No tap was made in this case, so the directory has to be created by hand.
    QDir().mkpath(QFileInfo(recordsPath).absolutePath());
    QFile file(recordsPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The JSON is cut off in the middle, and 1e400 is beyond the range of a double.
    file.write("{\"taps\": [ {\"pid\": 1e400");
    file.close();
    TestSupport::ExpectedMessages expected;
    // Registered before the call that reads the file, since that call logs the warning.
    expected.expectWarning(QRegularExpression(QStringLiteral("unreadable")));
    EXPECT_EQ(system->removeStaleDevices(), 0);
    EXPECT_TRUE(QFile::exists(recordsPath + QStringLiteral(".unreadable")));
}
