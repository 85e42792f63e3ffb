/*
 * Runs the module's device, volume, volume key and page classes against a real sound server, using
 * pactl as the outside client that changes and checks its state. Each test starts from the state
 * the fixture sets up: brimvale_test_a as default output at 50 % and unmuted, brimvale_test_source
 * as default input. Changes go both ways: the module sets something and pactl reads it back from
 * the server, or pactl changes something and the test waits until the module has noticed. The key
 * test also needs a private X server, and the page test plays a tone through pacat so that there
 * is an app to list.
 */
#include <ModuleAudioMixer/CoreAudio/PulseAudioSystem.h>
#include <ModuleAudioMixer/Devices/AudioDevices.h>
#include <ModuleAudioMixer/Devices/PulseAudioDeviceSystem.h>
#include <ModuleAudioMixer/Models/MixerSettings.h>
#include <ModuleAudioMixer/Monitoring/AudioMixer.h>
#include <ModuleAudioMixer/NowPlaying/NowPlayingCenter.h>
#include <ModuleAudioMixer/Views/MixerDevicesCard.h>
#include <ModuleAudioMixer/Views/MixerExpandedView.h>
#include <ModuleAudioMixer/Volume/PulseAudioOutputVolume.h>
#include <ModuleAudioMixer/Volume/VolumeFeedback.h>
#include <ModuleAudioMixer/Volume/VolumeKeyControl.h>
#include <ModuleAudioMixer/Volume/X11VolumeKeyTap.h>

#include "PulseTestSupport.h"

#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/ManualScheduler.h>
#include <TestSupport/PrivateXServer.h>

#include <HubCore/Platform/InMemoryDefaults.h>

#include <HubDesign/Components/AppVolumeRow.h>

#include <QAbstractButton>
#include <QTemporaryDir>
#include <HubCore/Platform/X11/XcbReply.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace ModuleAudioMixer;
using namespace PulseTestSupport;

namespace {

// Empty when the variable is unset, which makes SetUp skip the test.
QString server() { return qEnvironmentVariable("BRIMVALE_TEST_PULSE_SERVER"); }
QString pactl(const QStringList& arguments) { return PulseTestSupport::pactl(server(), arguments); }

// The sink's first channel in percent, as pactl prints it.
int sinkPercent(const QString& sink)
{
    const QString text = pactl({QStringLiteral("get-sink-volume"), sink});
    // Takes the first percentage in the text, so only one channel is compared. Without a match the
    // result is -1, which no expected volume equals, so a failed pactl call fails the check
    // instead of passing as silence.
    const auto match = QRegularExpression(QStringLiteral("(\\d+)%")).match(text);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

class DevicesOnPulse : public testing::Test {
protected:
    void SetUp() override
    {
        if (server().isEmpty())
            GTEST_SKIP() << "No sound server answers (scripts/test starts one)";
        // The tests take their connection from this system, so it has to be ready before anything
        // is read through it.
        system = std::make_unique<PulseAudioSystem>(PulseAudioSystem::Options{server().toUtf8(), {}});
        ASSERT_TRUE(system->waitUntilReady());
        pactl({QStringLiteral("set-default-sink"), QStringLiteral("brimvale_test_a")});
        pactl({QStringLiteral("set-default-source"), QStringLiteral("brimvale_test_source")});
        pactl({QStringLiteral("set-source-mute"), QStringLiteral("brimvale_test_source"), QStringLiteral("0")});
        pactl({QStringLiteral("set-sink-mute"), QStringLiteral("brimvale_test_a"), QStringLiteral("0")});
        pactl({QStringLiteral("set-sink-volume"), QStringLiteral("brimvale_test_a"), QStringLiteral("50%")});
        // pactl is a separate process, so its changes reach our connection only after a delay.
        // Without this wait a test could start on the state the previous one left.
        ASSERT_TRUE(waitUntil([&] {
            const auto sink = system->connection()->sinkNamed(QStringLiteral("brimvale_test_a"));
            return system->connection()->defaultSinkName() == QStringLiteral("brimvale_test_a") && sink && !sink->muted
                   && std::abs(std::int64_t(pa_cvolume_max(&sink->volume)) - std::int64_t(PA_VOLUME_NORM / 2)) < 10
                   && system->connection()->defaultSourceName() == QStringLiteral("brimvale_test_source");
        }));
    }

    // As the other cases expect the server.
    void TearDown() override
    {
        // googletest runs TearDown even when SetUp skipped, so the missing server is checked for
        // here too.
        if (server().isEmpty())
            return;
        pactl({QStringLiteral("set-default-sink"), QStringLiteral("brimvale_test_a")});
        pactl({QStringLiteral("set-default-source"), QStringLiteral("brimvale_test_source")});
        pactl({QStringLiteral("set-source-mute"), QStringLiteral("brimvale_test_source"), QStringLiteral("0")});
        pactl({QStringLiteral("set-sink-mute"), QStringLiteral("brimvale_test_a"), QStringLiteral("0")});
        pactl({QStringLiteral("set-sink-volume"), QStringLiteral("brimvale_test_a"), QStringLiteral("100%")});
    }

    // Outlives the locals of a test body, which are destroyed before the fixture; they may hold
    // its connection or a plain pointer to it.
    std::unique_ptr<PulseAudioSystem> system;
};

} // namespace

TEST_F(DevicesOnPulse, listsOutputsSwitchesTheDefaultAndMutesTheSource)
{
    auto deviceSystem = std::make_shared<PulseAudioDeviceSystem>(system->connection());
    AudioDevices devices(deviceSystem);
    devices.start();
    QStringList uids;
    for (const auto& device : devices.outputs()) {
        uids << device.uid;
        EXPECT_EQ(device.kind, AudioDevice::Kind::virtualDevice) << "a port-less null sink";
    }
    EXPECT_TRUE(uids.contains(QStringLiteral("brimvale_test_a")));
    EXPECT_TRUE(uids.contains(QStringLiteral("brimvale_test_b")));
    const auto b = std::ranges::find(devices.outputs(), QStringLiteral("brimvale_test_b"), &AudioDevice::uid);
    ASSERT_NE(b, devices.outputs().end());

    // Nothing waits between this call and the next check, so selectOutput must have updated the
    // current output by the time it returns.
    EXPECT_TRUE(devices.selectOutput(b->id));
    EXPECT_EQ(devices.currentOutputID(), b->id) << "the set re-read what it changed";
    EXPECT_TRUE(pactl({QStringLiteral("get-default-sink")}).contains(QStringLiteral("brimvale_test_b")));

    // A change made elsewhere comes back as an event.
    QSignalSpy changed(&devices, &AudioDevices::changed);
    pactl({QStringLiteral("set-default-sink"), QStringLiteral("brimvale_test_a")});
    EXPECT_TRUE(waitUntil([&] { return devices.currentOutputID() != b->id; }));

    ASSERT_TRUE(devices.input());
    EXPECT_EQ(devices.input()->device.uid, QStringLiteral("brimvale_test_source"));
    // Both toggles are checked without waiting, in the object and, for the first, on the server.
    // The second one leaves the source unmuted again.
    EXPECT_TRUE(devices.toggleMicrophone());
    EXPECT_EQ(devices.input()->isMuted, true);
    EXPECT_TRUE(pactl({QStringLiteral("get-source-mute"), QStringLiteral("brimvale_test_source")})
                    .contains(QStringLiteral("yes")));
    EXPECT_TRUE(devices.toggleMicrophone());
    EXPECT_EQ(devices.input()->isMuted, false);

    // A monitor as the default source is no microphone.
    pactl({QStringLiteral("set-default-source"), QStringLiteral("brimvale_test_a.monitor")});
    EXPECT_TRUE(waitUntil([&] { return !devices.input(); }));
    // With no input there is nothing to mute, and the toggle reports that by returning false.
    EXPECT_FALSE(devices.toggleMicrophone());
    devices.stop();
}

TEST_F(DevicesOnPulse, readsAndSetsTheOutputVolumeAndShowsChangesMadeElsewhere)
{
    PulseAudioOutputVolume source(system->connection());
    auto reading = source.read();
    ASSERT_TRUE(reading);
    // The level is the same fraction pactl shows as a percentage: the 50 % from SetUp reads as
    // 0.5.
    EXPECT_NEAR(reading->level, 0.5, 0.001);
    EXPECT_FALSE(reading->isBuiltIn);

    // The second argument is the mute state, set together with the level.
    EXPECT_TRUE(source.set(0.25, true));
    reading = source.read();
    ASSERT_TRUE(reading);
    EXPECT_NEAR(reading->level, 0.25, 0.001) << "the next read sees the set";
    EXPECT_TRUE(reading->isMuted);
    EXPECT_EQ(sinkPercent(QStringLiteral("brimvale_test_a")), 25);
    EXPECT_TRUE(source.set(0.25, false));

    // Above 100 % the sink reads as full, and a level of 1 leaves it where it is.
    pactl({QStringLiteral("set-sink-volume"), QStringLiteral("brimvale_test_a"), QStringLiteral("130%")});
    ASSERT_TRUE(waitUntil([&] { return source.read() && source.read()->level == 1; }));
    EXPECT_TRUE(source.set(1, false));
    // Someone who reads 1 and writes it back must not pull a sink at 130 % down to 100 %.
    EXPECT_EQ(sinkPercent(QStringLiteral("brimvale_test_a")), 130);

    HubCore::InMemoryDefaults defaults;
    MixerSettings settings(defaults);
    TestSupport::FakeActivityPoster poster;
    VolumeFeedback feedback(settings, source, poster, QStringLiteral("audioMixer"));
    feedback.start();
    // The feedback is already running, so this drop from 130 % to 40 % reaches it as a change made
    // by another client and has to be posted.
    pactl({QStringLiteral("set-sink-volume"), QStringLiteral("brimvale_test_a"), QStringLiteral("40%")});
    EXPECT_TRUE(waitUntil([&] { return !poster.posted.empty(); }));
    ASSERT_TRUE(feedback.volume());
    EXPECT_NEAR(feedback.volume()->level, 0.4, 0.001);
    feedback.stop();
}

TEST_F(DevicesOnPulse, theVolumeKeysStepTheSinkUnderX11)
{
    TestSupport::PrivateXServer x;
    if (!x.isValid())
        GTEST_SKIP() << "Xvfb is needed";
    PulseAudioOutputVolume source(system->connection());
    HubCore::InMemoryDefaults defaults;
    MixerSettings settings(defaults);
    settings.setHidesSystemVolumeIndicator(true);
    TestSupport::FakeActivityPoster poster;
    VolumeFeedback feedback(settings, source, poster, QStringLiteral("audioMixer"));
    TestSupport::ManualScheduler scheduler;
    X11VolumeKeyTap tap(HubCore::X11Connection::open(x.display()));
    VolumeKeyControl keys(settings, tap, source, feedback, scheduler,
                          VolumeKeyControl::Environment{[] { return true; }, 1});
    feedback.start();
    keys.start();
    ASSERT_EQ(keys.state(), VolumeKeyControl::State::active);

    const auto press = [&](const QString& combination) {
        QProcess xdotool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Sends the key to the private X server instead of the desktop the tests run on.
        environment.insert(QStringLiteral("DISPLAY"), QString::fromUtf8(x.display()));
        xdotool.setProcessEnvironment(environment);
        xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("key"), combination});
        // False when xdotool is missing, takes longer than 5 seconds or exits with an error.
        return xdotool.waitForFinished(5000) && xdotool.exitCode() == 0;
    };
    const auto pump = [&] {
        // Hands waiting X events to the tap by hand. xcb_poll_for_event does not block and returns
        // null once the queue is empty, which ends the loop.
        while (HubCore::XcbEvent event{xcb_poll_for_event(tap.connection().get())})
            tap.handleEvent(event.get());
    };
    // A failed read gives -1, far from every expected level, so the waits below keep polling.
    const auto level = [&] { return source.read() ? source.read()->level : -1.0; };

    ASSERT_TRUE(press(QStringLiteral("XF86AudioRaiseVolume")));
    EXPECT_TRUE(waitUntil([&] {
        pump();
        // One plain press is a sixteenth of the range: 0.5 + 0.0625 = 0.5625.
        return std::abs(level() - 0.5625) < 0.001;
    })) << level();
    EXPECT_EQ(poster.posted.size(), 1u) << "the press shows the volume peek";

    ASSERT_TRUE(press(QStringLiteral("shift+alt+XF86AudioLowerVolume")));
    EXPECT_TRUE(waitUntil([&] {
        pump();
        // With shift and alt a press is a quarter of that step, 1/64: 0.5625 - 0.015625 =
        // 0.546875.
        return std::abs(level() - 0.546875) < 0.001;
    })) << level();

    // Another client holding the key first: the takeover is unavailable and grabs nothing.
    keys.stop();
    // X lets only one client grab a given key combination, and each connection counts as its own
    // client. The control was stopped first, so this tap can take the keys.
    X11VolumeKeyTap first(HubCore::X11Connection::open(x.display()));
    ASSERT_TRUE(first.start([](const VolumeKeyPress&, double) { return true; }));
    keys.start();
    EXPECT_EQ(keys.state(), VolumeKeyControl::State::unavailable);
    first.stop();
    // A third client can grab the keys only if neither the stopped tap nor the failed start still
    // holds any of them.
    X11VolumeKeyTap again(HubCore::X11Connection::open(x.display()));
    EXPECT_TRUE(again.start([](const VolumeKeyPress&, double) { return true; }))
        << "the failed start left no grab behind";
}

TEST_F(DevicesOnPulse, thePageListsAPlayingAppAndBothOutputs)
{
    QTemporaryDir folder;
    const QString tone = folder.filePath(QStringLiteral("tone.raw"));
    writeTone(tone);
    QProcess player;
    player.start(QStringLiteral("pacat"),
                 toneArguments(server(), QStringLiteral("brimvale_test_a"), QStringLiteral("org.example.PageTone"))
                     << tone);
    ASSERT_TRUE(player.waitForStarted(3000));

    HubCore::InMemoryDefaults defaults;
    MixerSettings settings(defaults);
    TestSupport::ManualScheduler scheduler;
    AudioMixer::Environment environment;
    // The fixture keeps ownership, so the deleter does nothing; a normal one would destroy the
    // system twice. The mixer is a local and goes before the fixture does.
    environment.system = std::shared_ptr<AudioSystem>(system.get(), [](AudioSystem*) {});
    // Gives each process that has a bundle ID the fixed name the row is searched by below; one
    // without an ID gets no owner.
    environment.owner = [](const AudioProcess& p) -> std::optional<ProcessOwner> {
        if (!p.bundleID)
            return std::nullopt;
        return ProcessOwner{*p.bundleID, QStringLiteral("Page Tone"), p.pid};
    };
    AudioMixer mixer(settings, scheduler, environment);
    AudioDevices devices(std::make_shared<PulseAudioDeviceSystem>(system->connection()));
    TestSupport::FakeActivityPoster poster;
    NowPlayingCenter center(settings, poster, QStringLiteral("audioMixer"), {});
    mixer.start();
    devices.start();
    MixerExpandedView page(mixer, settings, center, devices, scheduler);
    // The page may be built before the mixer has seen the new stream, so the row is allowed up to
    // 10 seconds to appear.
    EXPECT_TRUE(waitUntil(
        [&] {
            const auto rows = page.rows();
            return std::ranges::any_of(rows, [](auto* row) { return row->name() == QStringLiteral("Page Tone"); });
        },
        10000));
    // Opens the list of outputs, so that choiceRows has one row for each of the two test sinks.
    page.devicesCard()->toggleChoosing();
    QStringList names;
    for (auto* row : page.devicesCard()->choiceRows())
        names << row->text();
    EXPECT_EQ(names.size(), 2) << names.join(QLatin1Char(',')).toStdString();
    mixer.stop();
    devices.stop();
    player.kill();
    // Waits for pacat to end, so that its QProcess is not destroyed while still running.
    player.waitForFinished(3000);
}
