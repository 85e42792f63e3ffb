/*
 * Feeds the PulseAudio classes what a healthy server would not: a server that dies or freezes, and
 * stream properties that are not text. The cases stop and kill the server, so the fixture starts a
 * private one for each case instead of sharing one. Each case makes its own PulseAudioSystem on
 * that address, waits until it is ready, then causes the trouble and checks both the result and,
 * where a call could hang, how long it took. RawStream opens a stream directly through libpulse
 * for properties pacat could not pass.
 */
#include <ModuleAudioMixer/CoreAudio/PulseAudioSystem.h>
#include <ModuleAudioMixer/Devices/PulseAudioDeviceSystem.h>
#include <ModuleAudioMixer/Volume/PulseAudioOutputVolume.h>
#include <ModuleAudioMixer/CoreAudio/PulseAudioTap.h>
#include <ModuleAudioMixer/CoreAudio/PulseConnection.h>
#include <ModuleAudioMixer/CoreAudio/TapRecords.h>

#include "PulseTestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <pulse/error.h>
#include <pulse/mainloop.h>
#include <pulse/proplist.h>
#include <pulse/stream.h>

#include <csignal>
#include <thread>

using namespace ModuleAudioMixer;
using namespace PulseTestSupport;

namespace {

// A playback stream opened here rather than by the tone client, whose properties must be text:
// this one's may hold any bytes.
class RawStream {
public:
    // Connects, then opens the stream, waiting for the ready state both times. A failure at either
    // step returns early and leaves the index empty, which the test checks before going on.
    RawStream(const QString& server, const std::vector<std::pair<const char*, QByteArray>>& properties)
    {
        m_loop = pa_mainloop_new();
        m_context = pa_context_new(pa_mainloop_get_api(m_loop), "raw-properties");
        if (pa_context_connect(m_context, server.toUtf8().constData(), PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0
            || !iterateUntil([&] { return pa_context_get_state(m_context) == PA_CONTEXT_READY; }))
            return;
        pa_proplist* list = pa_proplist_new();
        // The length is passed explicitly and the value is stored as raw bytes, so invalid text
        // reaches the server unchanged.
        for (const auto& [key, value] : properties)
            pa_proplist_set(list, key, value.constData(), static_cast<std::size_t>(value.size()));
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, rate, 2};
        m_stream = pa_stream_new_with_proplist(m_context, "raw", &spec, nullptr, list);
        // The stream keeps its own copy of the properties, so the list can be freed before
        // connecting.
        pa_proplist_free(list);
        // No audio is ever written. Being connected is enough for the server to list the sink
        // input, and a null device means its default sink.
        if (!m_stream || pa_stream_connect_playback(m_stream, nullptr, nullptr, PA_STREAM_NOFLAGS, nullptr, nullptr) < 0
            || !iterateUntil([&] { return pa_stream_get_state(m_stream) == PA_STREAM_READY; }))
            return;
        m_index = pa_stream_get_index(m_stream);
    }

    // Released in the reverse order of creation, because the context works through the loop and
    // the stream through the context. The stream is null if the constructor gave up early.
    ~RawStream()
    {
        if (m_stream) {
            pa_stream_disconnect(m_stream);
            pa_stream_unref(m_stream);
        }
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        pa_mainloop_free(m_loop);
    }
    RawStream(const RawStream&) = delete;
    RawStream& operator=(const RawStream&) = delete;

    // The sink input's index, once the server made it.
    std::optional<std::uint32_t> index() const { return m_index; }

private:
    // States change just while the loop runs, so waiting means turning it by hand. The three calls
    // make up one iteration, split so that the poll can be limited to 20000 microseconds;
    // otherwise a silent server would block it past the 3 second deadline.
    template <typename Done>
    bool iterateUntil(Done done)
    {
        QDeadlineTimer deadline(3000);
        while (!done() && !deadline.hasExpired()) {
            if (pa_mainloop_prepare(m_loop, 20000) < 0 || pa_mainloop_poll(m_loop) < 0
                || pa_mainloop_dispatch(m_loop) < 0)
                return false;
        }
        return done();
    }

    pa_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    pa_stream* m_stream = nullptr;
    std::optional<std::uint32_t> m_index;
};

class OwnServerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        const bool found = !QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty()
                           && !QStandardPaths::findExecutable(QStringLiteral("pacat")).isEmpty();
        if (!found) {
            // Missing programs fail the case on CI and skip it elsewhere, so CI cannot pass
            // without having run it.
            if (qEnvironmentVariable("CI") == QLatin1String("true"))
                FAIL() << "pulseaudio and pacat are needed";
            GTEST_SKIP() << "pulseaudio and pacat are needed";
        }
        ASSERT_TRUE(m_dir.isValid());
        // The server's files live in the temporary directory, which is checked first for that
        // reason.
        server = std::make_unique<OwnServer>(m_dir.path());
        ASSERT_TRUE(server->start());
        recordsPath = m_dir.filePath(QStringLiteral("state/taps.json"));
        writeTone(m_dir.filePath(QStringLiteral("tone.raw")));
    }

    void TearDown() override
    {
        for (auto& tone : m_tones) {
            tone->kill();
            tone->waitForFinished(2000);
        }
    }

    std::optional<AudioProcess> playTone(PulseAudioSystem& system, const QString& appID)
    {
        // Stored before it is started, so TearDown ends it even when the stream is never listed.
        auto& tone = m_tones.emplace_back(std::make_unique<QProcess>());
        tone->start(QStringLiteral("pacat"), toneArguments(server->address(), QStringLiteral("brimvale_own"), appID)
                                                 + QStringList{m_dir.filePath(QStringLiteral("tone.raw"))});
        std::optional<AudioProcess> found;
        waitUntil([&] {
            for (const AudioProcess& process : system.processes())
                if (process.bundleID == appID)
                    found = process;
            return found.has_value();
        });
        return found;
    }

    std::unique_ptr<OwnServer> server;
    QString recordsPath;

private:
    QTemporaryDir m_dir;
    std::vector<std::unique_ptr<QProcess>> m_tones;
};

} // namespace

// The server dies while a build waits on it, and comes back: the build fails at once rather than
// at its timeout, both changes are reported, and a tap of the lost session gives nothing "back"
// to the new session's stream that happens to carry the same index.
TEST_F(OwnServerFixture, aServerThatDiesMidBuildFailsItAtOnceAndItsReturnIsReported)
{
    PulseAudioSystem system(PulseAudioSystem::Options{server->address().toUtf8(), recordsPath});
    ASSERT_TRUE(system.waitUntilReady());
    int processChanges = 0;
    int deviceChanges = 0;
    // Anything that is not a change of processes counts as a device change.
    system.startObserving([&](AudioSystemChange change) {
        (change == AudioSystemChange::processes ? processChanges : deviceChanges) += 1;
    });
    const auto first = playTone(system, QStringLiteral("org.example.First"));
    ASSERT_TRUE(first);
    // Saved by the tap below; different from what the next session's stream starts with.
    pactl(server->address(),
          {QStringLiteral("set-sink-input-volume"), QString::number(first->objectID), QStringLiteral("30000")});
    ASSERT_TRUE(
        waitUntil([&] { return volumeOf(server->address(), first->objectID) == QStringLiteral("30000 30000"); }));
    // This tap saves the 30000 set above as the volume to give back. It is kept beyond the
    // server's death so that its stale index can be tried on the next session.
    auto lost = system.makeTap(QStringLiteral("client.Tone"), {first->objectID}, {}, TapMode::active, 0.5f);
    ASSERT_TRUE(lost);
    ASSERT_EQ(TapRecords::load(recordsPath).size(), 1u);

    waitUntil([] { return false; }, 100); // the changes of the start so far
    // From here a count above 0 can come just from the loss of the server, not from its start or
    // the first tone.
    processChanges = deviceChanges = 0;

    // Frozen, the server answers nothing; it is killed while the build waits for its answer.
    const auto pid = static_cast<pid_t>(server->pid());
    // Stopped, the process keeps its socket open, so the client sees no disconnect and the build
    // really waits. SIGKILL also works on a stopped process and closes the socket.
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    // A separate thread is needed because makeTap blocks this one until the connection breaks.
    std::thread killer([pid] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::kill(pid, SIGKILL);
    });
    QElapsedTimer clock;
    clock.start();
    auto during = system.makeTap(QStringLiteral("client.Tone"), {first->objectID}, {}, TapMode::active, 0.5f);
    const qint64 took = clock.elapsed();
    killer.join();
    server->kill();
    ASSERT_FALSE(during);
    // The code tells the two endings apart: a terminated connection, not a timeout. The time,
    // expected near the 300 ms of the killer, must stay below the timeout as well.
    EXPECT_EQ(during.error(), (AudioTapError{AudioTapError::Kind::tapCreationFailed, PA_ERR_CONNECTIONTERMINATED}));
    EXPECT_LT(took, PulseConnection::callTimeout.count());
    EXPECT_TRUE(waitUntil([&] { return processChanges > 0 && deviceChanges > 0; }));
    // What the lost session had listed must be forgotten, not served as if still current.
    EXPECT_TRUE(system.processes().empty());
    EXPECT_FALSE(system.defaultOutputDeviceUID());

    // Cleared before the restart, so the next wait sees just what the server's return reports.
    processChanges = deviceChanges = 0;
    ASSERT_TRUE(server->start());

    EXPECT_TRUE(waitUntil([&] { return processChanges > 0 && deviceChanges > 0; }, 10000));
    EXPECT_EQ(system.defaultOutputDeviceUID(), QStringLiteral("brimvale_own"));
    const auto second = playTone(system, QStringLiteral("org.example.Second"));
    ASSERT_TRUE(second);
    // The premise of the check that follows: were the indices different, an unchanged volume would
    // prove nothing about the old tap.
    ASSERT_EQ(second->objectID, first->objectID) << "a fresh server numbers its streams from the start";
    const QString untouched = volumeOf(server->address(), second->objectID);

    // The lost session's streams are gone: the app's level stays held for its next stream until
    // the mixer no longer wants it.
    (*lost)->invalidate();
    EXPECT_EQ(volumeOf(server->address(), second->objectID), untouched);
    // On a live session invalidate would remove the record. Here the level could not be given
    // back, so the record remains.
    EXPECT_EQ(TapRecords::load(recordsPath).size(), 1u);
    // The callback answers for every app that its level is no longer wanted. The record is then
    // dropped without touching the new stream, whose index is the same.
    system.giveBackLevels([](const QString&) { return false; });
    EXPECT_EQ(volumeOf(server->address(), second->objectID), untouched);
    EXPECT_TRUE(TapRecords::load(recordsPath).empty());
    // The new session's stream is tapped as usual.
    auto fresh = system.makeTap(QStringLiteral("client.Tone"), {second->objectID}, {}, TapMode::active, 0.5f);
    EXPECT_TRUE(fresh);
}

// Property values are bytes: text that is not UTF-8 reads as none, and a process id that is not
// a number hides the stream.
TEST_F(OwnServerFixture, propertiesThatAreNotUtf8ReadAsNone)
{
    PulseAudioSystem system(PulseAudioSystem::Options{server->address().toUtf8(), recordsPath});
    ASSERT_TRUE(system.waitUntilReady());
    // The 15 bytes are ff fe, eleven of text, c3 and the terminating zero. The byte ff cannot
    // occur in UTF-8, and c3 opens a two-byte sequence that is never completed.
    const QByteArray broken("\xff\xfeorg.example\xc3", 15);
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, QByteArray>> properties;
        // Tells a hidden stream from one that is listed without an ID: the latter has true here
        // and an empty bundleID.
        bool listed;
        std::optional<QString> bundleID;
    };
    // In the first case a bad application ID must not stop the portal's ID from being used. In the
    // last, the literal is split because the digits 12 would otherwise be read as part of the hex
    // escape.
    const std::vector<Case> cases{
        {"bad id, portal id",
         {{PA_PROP_APPLICATION_ID, broken}, {"pipewire.access.portal.app_id", "org.example.Portal"}},
         true,
         QStringLiteral("org.example.Portal")},
        {"bad id only", {{PA_PROP_APPLICATION_ID, broken}}, true, std::nullopt},
        {"bad pid",
         {{PA_PROP_APPLICATION_PROCESS_ID, QByteArray("\xff"
                                                      "12",
                                                      3)}},
         false,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawStream stream(server->address(), c.properties);
        ASSERT_TRUE(stream.index());
        // Makes sure the server has the stream, so that its absence from processes() can be put
        // down to its properties.
        ASSERT_TRUE(waitUntil([&] {
            const QString list = pactl(
                server->address(), {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")});
            // The added newline lets the first line match too, and ties the index to the start of
            // a line: 7 is found as its own entry but not inside 17.
            return (QLatin1Char('\n') + list).contains(QStringLiteral("\n%1\t").arg(*stream.index()));
        }));
        std::optional<AudioProcess> found;
        // A stream that should appear gets up to 5 seconds. For one that should not, the wait
        // always runs its full length, so it is kept to 300 ms.
        const bool listed = waitUntil(
            [&] {
                for (const AudioProcess& process : system.processes())
                    if (process.objectID == *stream.index())
                        found = process;
                return found.has_value();
            },
            c.listed ? 5000 : 300);
        EXPECT_EQ(listed, c.listed);
        if (found) {
            EXPECT_EQ(found->bundleID, c.bundleID);
        }
    }
}

// A server that stops answering: a device change gives up at its bound, so the main thread is
// never held longer than half a second.
TEST_F(OwnServerFixture, aDeviceChangeTheServerNeverAnswersFailsWithinItsBound)
{
    PulseAudioSystem system(PulseAudioSystem::Options{server->address().toUtf8(), recordsPath});
    ASSERT_TRUE(system.waitUntilReady());
    PulseAudioOutputVolume volume(system.connection());
    PulseAudioDeviceSystem devices(system.connection());
    // Both objects must have their first values before the server freezes, since the changes below
    // read the current level and need an output to select.
    ASSERT_TRUE(waitUntil([&] { return volume.read().has_value() && !devices.outputDevices().empty(); }));
    const std::uint32_t output = devices.outputDevices().front().id;

    const auto pid = static_cast<pid_t>(server->pid());
    // Stopped rather than killed: the connection stays up, so no disconnect can end the calls
    // early and they depend on their own time limit. The server is continued once the checks are
    // over.
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    // Kept as functions so that each change is timed on its own. The second reads the level while
    // the server is frozen and relies on the value obtained before.
    const std::function<bool()> changes[] = {[&] { return volume.set(0.2, false); },
                                             [&] { return volume.set(volume.read()->level, true); },
                                             [&] { return devices.setDefaultOutput(output); }};
    for (const auto& change : changes) {
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(change());
        // The 200 ms on top of the limit allow for scheduling delays.
        EXPECT_LT(clock.elapsed(), PulseConnection::deviceCallTimeout.count() + 200);
    }
    ::kill(pid, SIGCONT);
}
