/*
 * Runs the whole audio mixer module against fakes and checks how its parts start, stop and answer
 * commands together. Tests change a fake's fields to stand for the outside world, then call the
 * module or fire the fake so that the change is noticed, and read the result from the module's
 * state, the command's outcome, the posted activities or the calls a fake recorded. Settings live
 * in in-memory defaults shared by the module and the settings view. Order matters in several
 * tests: what is set before start() shapes the start, and what is set afterwards has to be picked
 * up live.
 */
#include <ModuleAudioMixer/AudioMixerModule.h>
#include <ModuleAudioMixer/Devices/AudioDevices.h>
#include <ModuleAudioMixer/Models/MixerSettings.h>
#include <ModuleAudioMixer/Views/MixerSettingsView.h>
#include <ModuleAudioMixer/Views/VolumeKeyStatusRow.h>
#include <ModuleAudioMixer/Volume/VolumeFeedback.h>

#include <TestSupport/ExpectedMessages.h>
#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/FakeAudioSystem.h>
#include <TestSupport/FakeDeviceSystem.h>
#include <TestSupport/FakeKeyCatcher.h>
#include <TestSupport/FakeOutputVolume.h>
#include <TestSupport/ManualScheduler.h>

#include <HubCore/Platform/InMemoryDefaults.h>

#include <HubDesign/Components/SettingsForm.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace ModuleAudioMixer;
using HubCore::HubStatus;

namespace {

// The module is declared last and so destroyed first, while the defaults, scheduler and poster it
// holds plain pointers to are still alive.
struct Module {
    HubCore::InMemoryDefaults defaults;
    TestSupport::ManualScheduler scheduler;
    TestSupport::FakeActivityPoster poster;
    std::shared_ptr<TestSupport::FakeAudioSystem> audio = std::make_shared<TestSupport::FakeAudioSystem>();
    std::shared_ptr<TestSupport::FakeDeviceSystem> devices = std::make_shared<TestSupport::FakeDeviceSystem>();
    // Borrowed pointers: environment() fills them in just before it moves the ownership of both
    // fakes into the environment, so they are usable only as long as the module keeps those
    // objects.
    TestSupport::FakeOutputVolume* volume = nullptr;
    TestSupport::FakeKeyCatcher* keys = nullptr;
    std::unique_ptr<AudioMixerModule> module;

    Module()
    {
        // The fakes are filled before the module is built, so it meets this state from the
        // beginning: one app, two outputs with the speakers as default, and an unmuted microphone.
        audio->scriptedProcesses = {AudioProcess{5, 105, QStringLiteral("org.example.Player"), true}};
        devices->outputs = {
            AudioDevice{1, QStringLiteral("sink-a"), QStringLiteral("Speakers"), AudioDevice::Kind::speakers},
            AudioDevice{2, QStringLiteral("sink-b"), QStringLiteral("Headset"), AudioDevice::Kind::headphones}};
        devices->defaultID = 1;
        devices->input = AudioInput{
            AudioDevice{9, QStringLiteral("mic"), QStringLiteral("Desk Mic"), AudioDevice::Kind::other}, false};
        module = std::make_unique<AudioMixerModule>(environment());
    }
    // Every boundary faked; the fakes stay reachable through the members.
    AudioMixerModule::Environment environment()
    {
        AudioMixerModule::Environment environment;
        environment.defaults = &defaults;
        environment.scheduler = &scheduler;
        environment.replies = &poster;
        environment.mixer.system = audio;
        // Names every process "Player" and dereferences its bundle ID unchecked, so a process
        // scripted in a test must have one.
        environment.mixer.owner = [](const AudioProcess& p) -> std::optional<ProcessOwner> {
            return ProcessOwner{*p.bundleID, QStringLiteral("Player"), p.pid};
        };
        auto source = std::make_unique<TestSupport::FakeOutputVolume>();
        source->volume = OutputVolume{1, QStringLiteral("Speakers"), false, 0.5, false};
        volume = source.get();
        environment.volumeSource = std::move(source);
        auto catcher = std::make_unique<TestSupport::FakeKeyCatcher>();
        keys = catcher.get();
        environment.keyCatcher = std::move(catcher);
        environment.deviceSystem = devices;
        environment.keys = VolumeKeyControl::Environment{[] { return true; }, 1};
        environment.playerNames = [] { return QStringList(); };
        return environment;
    }
    // The callback writes to a local, so it has to run before start() returns, and the expectation
    // below holds the module to that. stop() works the same way.
    void start()
    {
        bool done = false;
        module->start([&] { done = true; });
        EXPECT_TRUE(done);
    }
    void stop()
    {
        bool done = false;
        module->stop([&] { done = true; });
        EXPECT_TRUE(done);
    }
};

} // namespace

TEST(AudioMixerModule, startsAndStopsItsPartsAndShowsItsIndicatorOnlyWhenItSaysSomething)
{
    Module m;
    // Set before the start because the key takeover is expected to be active as soon as start()
    // returns.
    m.module->settings().setHidesSystemVolumeIndicator(true);
    EXPECT_EQ(m.module->id(), QStringLiteral("audioMixer"));
    EXPECT_FALSE(m.module->showsCompactIndicator());
    m.start();
    EXPECT_TRUE(m.module->mixer().isRunning());
    EXPECT_TRUE(m.module->volumeFeedback().isRunning());
    EXPECT_EQ(m.module->volumeKeys().state(), VolumeKeyControl::State::active);
    EXPECT_TRUE(m.module->devices().isObserving());
    EXPECT_TRUE(m.devices->calls.contains(QStringLiteral("startObserving")));
    EXPECT_TRUE(m.module->showsCompactIndicator()) << "an app plays";

    m.audio->scriptedProcesses.clear();
    // Emptying the scripted list tells the mixer nothing by itself; reconciling makes it read the
    // list again. With no app left and the microphone unmuted, the indicator has no reason to
    // show.
    m.module->mixer().reconcile();
    EXPECT_FALSE(m.module->showsCompactIndicator());
    EXPECT_EQ(m.module->compactView(nullptr), nullptr);
    // The mute has three values: true, false, and nullopt for a device whose mute cannot be read.
    // Changing the field is silent, and fire() is what announces it.
    m.devices->input->isMuted = true;
    m.devices->fire();
    EXPECT_TRUE(m.module->showsCompactIndicator()) << "the muted microphone alone shows it";
    m.devices->input->isMuted = std::nullopt;
    m.devices->fire();
    EXPECT_FALSE(m.module->showsCompactIndicator()) << "a mute that cannot be read shows nothing";

    // The address is kept across the stop to show that the second start reuses the same object, so
    // references held to the parts stay good through a restart.
    AudioDevices* devices = &m.module->devices();
    m.stop();
    EXPECT_FALSE(m.module->mixer().isRunning());
    EXPECT_FALSE(m.module->volumeFeedback().isRunning());
    EXPECT_EQ(m.module->volumeKeys().state(), VolumeKeyControl::State::off);
    EXPECT_FALSE(m.keys->isRunning()) << "the keys are given back";
    EXPECT_FALSE(m.module->devices().isObserving());
    m.start();
    EXPECT_EQ(&m.module->devices(), devices) << "the parts are made once";
    m.stop();
}

TEST(AudioMixerModule, answersEveryCommandOnceWithItsOutcome)
{
    // One command with all that is expected of its outcome. The lambda receives the started
    // module, so a row can first bend a fake or a setting and then issue the command.
    struct Row {
        const char* name;
        std::function<HubCore::CommandOutcome(Module&)> command;
        QString sentence;
        QString title;
        QString detail;
        HubStatus status;
    };
    const QString player = QStringLiteral("org.example.Player");
    // Volumes are given in percent: 200 is held to 100 because boost has not been switched on.
    // "Player" is the name the fixture's owner function supplies, while a command whose target is
    // not found falls back to the title "Audio Mixer".
    const Row rows[] = {
        {"unknown app", [](Module& m) { return m.module->commands().toggleMuted(QStringLiteral("gone")); },
         QStringLiteral("That app is not playing audio right now."), QStringLiteral("Audio Mixer"),
         QStringLiteral("Not playing"), HubStatus::warning},
        {"mute, taps still listening", [&](Module& m) { return m.module->commands().toggleMuted(player); },
         QStringLiteral("Player is muted."), QStringLiteral("Player"),
         QStringLiteral("Applied once Brimvale hears the app"), HubStatus::warning},
        // Nothing heard yet this launch, but the taps set the stream's volume at once.
        {"mute, capture confirmed by an earlier run",
         [&](Module& m) {
             m.module->settings().setCaptureConfirmed(true);
             return m.module->commands().toggleMuted(player);
         },
         QStringLiteral("Player is muted."), QStringLiteral("Player"), QStringLiteral("Muted"), HubStatus::ok},
        {"volume clamped without boost", [&](Module& m) { return m.module->commands().setVolume(200, player); },
         QStringLiteral("Player is now at 100%."), QStringLiteral("Player"), QStringLiteral("100%"), HubStatus::ok},
        {"a failed tap",
         [&](Module& m) {
             // Set only now, after the module has started, so that the start succeeds and the
             // failure belongs to this command.
             m.audio->failure = AudioTapError{AudioTapError::Kind::startFailed, -3};
             return m.module->commands().setVolume(40, player);
         },
         QStringLiteral("Could not change the volume of Player."), QStringLiteral("Player"),
         QStringLiteral("Could not change"), HubStatus::critical},
        {"output unplugged", [](Module& m) { return m.module->commands().setOutput(QStringLiteral("sink-z")); },
         QStringLiteral("That output is not connected."), QStringLiteral("Audio Mixer"),
         QStringLiteral("Not connected"), HubStatus::warning},
        {"output switched", [](Module& m) { return m.module->commands().setOutput(QStringLiteral("sink-b")); },
         QStringLiteral("Sound now plays through Headset."), QStringLiteral("Headset"), QStringLiteral("Output"),
         HubStatus::ok},
        {"output refused",
         [](Module& m) {
             // sink-b is in the device list, so the lookup succeeds and it is the switch itself
             // that fails. That is why the headset is named here but not in the unplugged row.
             m.devices->refusesOutput = true;
             return m.module->commands().setOutput(QStringLiteral("sink-b"));
         },
         QStringLiteral("Could not switch the sound to Headset."), QStringLiteral("Headset"),
         QStringLiteral("Could not switch"), HubStatus::critical},
        {"microphone muted", [](Module& m) { return m.module->commands().toggleMicrophone(); },
         QStringLiteral("The microphone is muted."), QStringLiteral("Microphone"), QStringLiteral("Off"),
         HubStatus::warning},
        {"microphone back on",
         [](Module& m) {
             // No fire() follows, so the expected "On" depends on the command reading the input's
             // present state and not the one seen at the start.
             m.devices->input->isMuted = true;
             return m.module->commands().toggleMicrophone();
         },
         QStringLiteral("The microphone is on."), QStringLiteral("Microphone"), QStringLiteral("On"), HubStatus::ok},
        {"no microphone",
         [](Module& m) {
             m.devices->input.reset();
             return m.module->commands().toggleMicrophone();
         },
         QStringLiteral("No microphone is connected."), QStringLiteral("Microphone"), QStringLiteral("Not connected"),
         HubStatus::warning},
        {"microphone without a mute",
         [](Module& m) {
             // The microphone is there but its mute is unreadable, which has to be told apart from
             // having no microphone: this outcome names the device.
             m.devices->input->isMuted = std::nullopt;
             return m.module->commands().toggleMicrophone();
         },
         QStringLiteral("Desk Mic cannot be muted."), QStringLiteral("Microphone"), QStringLiteral("Cannot be muted"),
         HubStatus::warning},
        {"microphone refused",
         [](Module& m) {
             m.devices->refusesMute = true;
             return m.module->commands().toggleMicrophone();
         },
         QStringLiteral("Could not change the microphone."), QStringLiteral("Microphone"),
         QStringLiteral("Could not change"), HubStatus::critical},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets its own module, since commands change settings and fakes that would
        // otherwise leak into the next row.
        Module m;
        m.start();
        // Drops whatever the start may have posted, so that the count below belongs to the command
        // alone.
        m.poster.posted.clear();
        TestSupport::ExpectedMessages expected;
        // Set for all rows alike, including those that succeed and have no failure to report, so
        // these patterns permit the messages without demanding them.
        expected.allowWarning(QRegularExpression(QStringLiteral("Could not tap")));
        expected.expect(QtCriticalMsg, QRegularExpression(QStringLiteral("^Could not")), false);
        const HubCore::CommandOutcome outcome = row.command(m);
        EXPECT_EQ(outcome.sentence, row.sentence);
        EXPECT_EQ(outcome.title, row.title);
        EXPECT_EQ(outcome.detail, row.detail);
        EXPECT_EQ(outcome.status, row.status);
        // An assertion and not an expectation, because the next line indexes the first post.
        ASSERT_EQ(m.poster.posted.size(), 1u) << "posted once";
        EXPECT_EQ(m.poster.posted[0].title(), row.title);
        m.stop();
    }
}

// The module is never started and the app is not among the scripted processes, so it can be found
// only through what the settings hold about it.
TEST(AudioMixerModule, findsAGoneAppWhileItIsAdjusted)
{
    Module m;
    m.module->settings().setMuted(true, QStringLiteral("org.example.Gone"));
    m.module->settings().remember(
        {AudioApp{QStringLiteral("org.example.Gone"), QStringLiteral("Gone"), 1, {1}, false}});
    // Writing a level leaves the mute in place, so the toggle below unmutes. The level 0.666 is
    // 66.6 percent and is spoken as 67.
    m.module->settings().setLevel(0.666, QStringLiteral("org.example.Gone"));
    ASSERT_TRUE(m.module->commands().appChoice(QStringLiteral("org.example.Gone")));
    const auto outcome = m.module->commands().toggleMuted(QStringLiteral("org.example.Gone"));
    EXPECT_EQ(outcome.sentence, QStringLiteral("Gone is back at 67%."));
    // An identifier of two million characters that matches no app has to give no choice.
    EXPECT_FALSE(m.module->commands().appChoice(QString(2'000'000, QLatin1Char('x'))));

    // Below zero the volume is held at 0, the counterpart of the upper limit checked in the
    // command table.
    const auto volume = m.module->commands().setVolume(-5, QStringLiteral("org.example.Gone"));
    EXPECT_EQ(volume.sentence, QStringLiteral("Gone is now at 0%."));
}

TEST(MixerSettingsView, switchesWriteTheirKeysAndTellTheirParts)
{
    Module m;
    m.start();
    // Written before the view is made, so the view finds one adjusted app to list, with 0.4 shown
    // as 40%.
    m.module->settings().setLevel(0.4, QStringLiteral("org.example.Player"));
    auto* view = static_cast<MixerSettingsView*>(m.module->settingsView(nullptr));
    // The view is created without a parent, so no other widget would delete it and the test takes
    // ownership.
    std::unique_ptr<QWidget> owner(view);
    ASSERT_EQ(view->rememberedRows().size(), 1);
    EXPECT_EQ(view->rememberedRows()[0]->descriptionLabel()->text(), QStringLiteral("40%"));
    // isHidden() and not isVisible(): the view is never shown, so isVisible() would be false for
    // every widget in it, whatever the view had decided.
    EXPECT_TRUE(view->emptyRemembered()->isHidden());
    // Nothing is re-routed: the level is the app's own stream volume.
    QStringList texts;
    for (const QLabel* label : view->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(
        texts.contains(QStringLiteral("Apps at 100% are left untouched. For an app with a changed level, Brimvale "
                                      "changes the volume of the app's own stream on the sound server.")));
    EXPECT_FALSE(texts.join(QLatin1Char('\n')).contains(QStringLiteral("delay")));

    // setChecked() emits the toggle's signal as a click would, and the value has to land in the
    // defaults under the settings' own key.
    view->hidesIndicatorSwitch()->toggle()->setChecked(true);
    EXPECT_EQ(m.defaults.value(MixerSettings::hidesSystemVolumeIndicatorKey()),
              std::optional(HubCore::UserDefaults::Value(true)));
    EXPECT_EQ(m.module->volumeKeys().state(), VolumeKeyControl::State::active);

    // Switching the feedback off has to end the running takeover at once, without a restart, and
    // to lock the switch that depends on it.
    view->volumeFeedbackSwitch()->toggle()->setChecked(false);
    EXPECT_FALSE(m.module->settings().showsVolumeFeedback());
    EXPECT_EQ(m.module->volumeKeys().state(), VolumeKeyControl::State::off) << "the takeover needs the peek";
    EXPECT_FALSE(view->hidesIndicatorSwitch()->isEnabled());

    view->boostSwitch()->toggle()->setChecked(true);
    EXPECT_TRUE(m.module->settings().allowsBoost());

    // Resetting has to swap the list for its empty notice and take the button away, all in the
    // view that is already open.
    view->resetAllButton()->click();
    EXPECT_TRUE(view->rememberedRows().isEmpty());
    EXPECT_FALSE(view->emptyRemembered()->isHidden());
    EXPECT_TRUE(view->resetAllButton()->isHidden());
    // The view goes before the module stops, since it works on the module's settings and parts.
    owner.reset();
    m.stop();
}

// The quit may come before the stop finished, or instead of it: the levels go back regardless.
TEST(AudioMixerModule, givesItsTapsLevelsBackAtExitWhileStillRunning)
{
    Module m;
    m.start();
    m.module->finishBeforeExit();
    // filter() matches part of a recorded call, and exactly one match means the taps were dropped
    // once.
    EXPECT_EQ(m.audio->calls.filter(QStringLiteral("invalidateAll")).size(), 1);
    EXPECT_TRUE(m.module->mixer().isRunning()) << "nothing else is stopped";
}

// The keys run only inside the peek's run, and the mixer outlasts the parts that follow it.
TEST(AudioMixerModule, startsAndStopsItsPartsInItsOwnOrder)
{
    Module m;
    m.module->settings().setHidesSystemVolumeIndicator(true);
    QStringList seen;
    // Records which of the four parts run at the moment a signal arrives, so the order of starting
    // and stopping can be read from the lines afterwards.
    const auto snapshot = [&](const QString& what) {
        const auto on = [](bool value) { return value ? QStringLiteral("on") : QStringLiteral("off"); };
        seen << QStringLiteral("%1: mixer %2, feedback %3, keys %4, devices %5")
                    .arg(what, on(m.module->mixer().isRunning()), on(m.module->volumeFeedback().isRunning()),
                         on(m.module->volumeKeys().state() == VolumeKeyControl::State::active),
                         on(m.module->devices().isObserving()));
    };
    // Sender and context are the same object, so the slot runs directly inside the emitting call
    // and catches start() or stop() halfway through.
    QObject::connect(&m.module->volumeKeys(), &VolumeKeyControl::stateChanged, &m.module->volumeKeys(),
                     [&] { snapshot(QStringLiteral("keys")); });
    m.start();
    ASSERT_FALSE(seen.isEmpty());
    // "devices off" is the telling part: device observation begins only after the keys are active,
    // while the mixer and the feedback are already up.
    EXPECT_EQ(seen.front(), QStringLiteral("keys: mixer on, feedback on, keys on, devices off"));

    seen.clear();
    // Connected only now, so the mixer's own changes during the start stay out of the record.
    QObject::connect(&m.module->mixer(), &AudioMixer::changed, &m.module->mixer(),
                     [&] { snapshot(QStringLiteral("mixer")); });
    m.stop();
    // The whole list is compared, so an extra signal would fail too. The keys go first while the
    // other three still run, and when the mixer reports its change everything is already off.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("keys: mixer on, feedback on, keys off, devices on"),
                                 QStringLiteral("mixer: mixer off, feedback off, keys off, devices off")}));
}
