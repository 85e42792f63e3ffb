/*
 * Drives the mixer with scripted processes, settings and device changes, and judges it by the taps
 * it builds, keeps and drops. Each fixture puts a TrackingSystem between the mixer and a
 * FakeAudioSystem: the fake logs calls as text, which the tests compare, and the tracking layer
 * wraps successful taps so that their lifetime shows. Time moves only when a test advances the
 * ManualScheduler, so delays can be checked from both sides. A test first changes settings or
 * scripted processes and then calls start, apply, reconcile or emitChange, which is where the
 * mixer gets to act on them.
 */
#include <ModuleAudioMixer/Models/AppIdentity.h>
#include <ModuleAudioMixer/Models/MixerSettings.h>
#include <ModuleAudioMixer/Monitoring/AudioMixer.h>

#include <HubCore/Platform/InMemoryDefaults.h>

#include <TestSupport/ExpectedMessages.h>
#include <TestSupport/FakeAudioSystem.h>
#include <TestSupport/LogCapture.h>
#include <TestSupport/ManualScheduler.h>

#include <gtest/gtest.h>

using namespace ModuleAudioMixer;
using TestSupport::FakeAudioTap;

namespace {

// Differs from the pid 100 that play() gives by default, so a process counts as the mixer's own
// only when a test passes this value.
constexpr std::int32_t ownPID = 4242;

// The fake's taps as the mixer holds them, so a test knows which still live (a destroyed
// FakeAudioTap must not be read).
class TrackedTap final : public AudioTap {
public:
    // The list is shared, not borrowed, so a tap that outlives the TrackingSystem can still take
    // itself off it.
    TrackedTap(std::unique_ptr<AudioTap> inner, std::shared_ptr<std::vector<FakeAudioTap*>> live)
        : m_inner(std::move(inner))
        , m_live(std::move(live))
    {
        // The cast is unchecked: the inner tap must be a FakeAudioTap. That holds as long as
        // wrapped taps come from FakeAudioSystem.
        m_live->push_back(static_cast<FakeAudioTap*>(m_inner.get()));
    }
    // The body runs before the members are destroyed, so the entry leaves the list while the fake
    // tap still exists. No test can then find a dead pointer in it.
    ~TrackedTap() override { std::erase(*m_live, static_cast<FakeAudioTap*>(m_inner.get())); }
    TapMode mode() const override { return m_inner->mode(); }
    void setGain(float gain) override { m_inner->setGain(gain); }
    float takePeak() override { return m_inner->takePeak(); }
    void invalidate() override { m_inner->invalidate(); }

private:
    std::unique_ptr<AudioTap> m_inner;
    std::shared_ptr<std::vector<FakeAudioTap*>> m_live;
};

// Forwards to the fake and adds what the fake cannot tell: the taps alive now, the number alive
// when a build began, and the last answer on held levels. giveBackLevels is the one call that ends
// here and is not passed on.
class TrackingSystem final : public AudioSystem {
public:
    explicit TrackingSystem(std::shared_ptr<TestSupport::FakeAudioSystem> fake) : m_fake(std::move(fake)) {}
    std::vector<AudioProcess> processes() override { return m_fake->processes(); }
    std::optional<QString> defaultOutputDeviceUID() override { return m_fake->defaultOutputDeviceUID(); }
    std::expected<std::unique_ptr<AudioTap>, AudioTapError> makeTap(const QString& appID,
                                                                    const std::vector<std::uint32_t>& ids,
                                                                    const QString& output, TapMode mode,
                                                                    float gain) override
    {
        // Counted before the fake is asked, so a build that fails is counted too. A rebuild that
        // keeps the old tap until the new one exists records 1 here; one that drops it first
        // records 0.
        liveAtBuild.push_back(int(live->size()));
        auto tap = m_fake->makeTap(appID, ids, output, mode, gain);
        if (!tap)
            return std::unexpected(tap.error());
        // Only a successful build is wrapped. A failed one has returned its error above and leaves
        // the live list as it was.
        return std::make_unique<TrackedTap>(std::move(*tap), live);
    }
    int removeStaleDevices() override { return m_fake->removeStaleDevices(); }
    // Copied, so a test can question it after the mixer's call has returned.
    void giveBackLevels(const std::function<bool(const QString&)>& stillHeld) override { lastStillHeld = stillHeld; }
    void startObserving(ChangeHandler handler) override { m_fake->startObserving(std::move(handler)); }
    void stopObserving() override { m_fake->stopObserving(); }

    // New taps go to the back and dead ones are erased wherever they stand, so the back is the
    // newest tap still alive.
    std::shared_ptr<std::vector<FakeAudioTap*>> live = std::make_shared<std::vector<FakeAudioTap*>>();
    // How many taps were alive as each build began.
    std::vector<int> liveAtBuild;
    // What the mixer last said of the levels still held.
    std::function<bool(const QString&)> lastStillHeld;

private:
    std::shared_ptr<TestSupport::FakeAudioSystem> m_fake;
};

// Counts the info lines of the mixer's category that match, passing every message on.
class InfoCounter {
public:
    // Create the counter before the call whose messages it should count, as the capture begins
    // with this object.
    explicit InfoCounter(QString text) : m_text(std::move(text)) {}
    int count() const { return m_capture.count(m_text); }

private:
    const QString m_text;
    TestSupport::LogCapture m_capture{{.types = {QtInfoMsg}, .passesOnCaptured = false}};
};

// Owners by bundle id: each scripted process is its own app, named after its id.
class MixerFixture : public ::testing::Test {
protected:
    // The members are initialised before this body runs, so makeMixer can use settings, scheduler
    // and owner.
    MixerFixture() { makeMixer(); }

    // Replaces the mixer and both system layers but keeps settings, defaults and scheduler. The
    // owner function is handed over here, so a test that assigns a new one must call this again
    // for it to count.
    void makeMixer()
    {
        // The old mixer goes first, before the systems it was given are replaced below.
        mixer.reset();
        system = std::make_shared<TestSupport::FakeAudioSystem>();
        tracking = std::make_shared<TrackingSystem>(system);
        AudioMixer::Environment environment;
        environment.system = tracking;
        environment.ownPID = ownPID;
        environment.owner = owner;
        mixer = std::make_unique<AudioMixer>(settings, scheduler, environment);
    }

    // Only scripts a process; the mixer learns of it at start or with the next emitChange. Two
    // calls with the same app and different object ids make one app with two processes, since the
    // owner function goes by bundle id.
    void play(std::uint32_t objectID, const QString& app, bool playing = true, std::int32_t pid = 100)
    {
        system->scriptedProcesses.push_back(AudioProcess{objectID, pid, app, playing});
    }
    // The live tap of the app's last build.
    FakeAudioTap* liveTap() const { return tracking->live->empty() ? nullptr : tracking->live->back(); }
    // Counts the taps that exist now, while builds() also lists those that failed or are gone.
    int liveTaps() const { return int(tracking->live->size()); }
    // One entry per build attempt, oldest first, written as object ids, output, mode and gain:
    // "makeTap 5,12 headphones listen 0". The app id is not part of it; system->tapAppIDs has
    // that.
    QStringList builds() const { return system->calls.filter(QStringLiteral("makeTap")); }

    // The bundle id serves as both id and name, so lists sorted by name come out in id order. A
    // process without a bundle id has no owner.
    AudioAppGrouper::OwnerFunction owner = [](const AudioProcess& p) -> std::optional<ProcessOwner> {
        if (!p.bundleID)
            return std::nullopt;
        return ProcessOwner{*p.bundleID, *p.bundleID, p.pid};
    };
    // The order of these members matters. Settings are built on defaults, and the mixer uses
    // settings and scheduler, so it is declared last and destroyed first.
    HubCore::InMemoryDefaults defaults;
    MixerSettings settings{defaults};
    TestSupport::ManualScheduler scheduler;
    std::shared_ptr<TestSupport::FakeAudioSystem> system;
    std::shared_ptr<TrackingSystem> tracking;
    std::unique_ptr<AudioMixer> mixer;
};

} // namespace

// Follows one app from full level to muted to stopped, looking at the taps, the state and the
// pending timers at each stage.
TEST_F(MixerFixture, mutingBuildsATapInListenModeAndStopLeavesNothing)
{
    play(7, QStringLiteral("org.example.Player"));
    play(8, QStringLiteral("org.example.Own"), true, ownPID);
    mixer->start();
    // Leftover devices are removed before observing begins. The slice of two leaves the calls that
    // follow open.
    EXPECT_EQ(system->calls.mid(0, 2), (QStringList{"removeStaleDevices", "startObserving"}));
    ASSERT_EQ(mixer->apps().size(), 1u) << "our own process is never listed";
    EXPECT_TRUE(builds().isEmpty()) << "an app at 100 % needs no tap";
    EXPECT_EQ(mixer->captureState(), AudioMixer::CaptureState::idle);
    EXPECT_EQ(scheduler.pendingCount(), 0u);

    // The setting is written first, because apply works from what the settings hold at that
    // moment.
    settings.setMuted(true, QStringLiteral("org.example.Player"));
    mixer->apply(QStringLiteral("org.example.Player"));
    // Mute reaches the tap as gain 0. The mode is listen because no audio has confirmed capturing
    // yet.
    EXPECT_EQ(builds(), QStringList{"makeTap 7 fake-output listen 0"});
    EXPECT_EQ(mixer->captureState(), AudioMixer::CaptureState::waitingForAudio);
    // Muting made the app adjusted, so its name was remembered. It equals the id because the
    // fixture's owner function uses the id as name.
    EXPECT_EQ(settings.name(QStringLiteral("org.example.Player")), QStringLiteral("org.example.Player"));

    // Leaves a delayed device change waiting beside the timer that checks for audio. That is why
    // more than one callback is pending, and stop has to cancel them all.
    system->emitChange(AudioSystemChange::outputDevice);
    ASSERT_GT(scheduler.pendingCount(), 1u);
    mixer->stop();
    EXPECT_EQ(liveTaps(), 0);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    EXPECT_TRUE(mixer->apps().empty());
    EXPECT_FALSE(mixer->outputDeviceUID());
    EXPECT_EQ(mixer->captureState(), AudioMixer::CaptureState::idle);
    EXPECT_FALSE(system->isObserving());
    // The app is still muted in the settings, so a running mixer would have reason to build a tap
    // here.
    mixer->reconcile();
    EXPECT_EQ(builds().size(), 1) << "a stopped mixer does nothing";
}

TEST_F(MixerFixture, startSaysHowManyLeftoverDevicesItRemovedAndNothingWhenNone)
{
    {
        // The inner scope ends this counter before the second one starts, so the two captures do
        // not overlap.
        InfoCounter removed(QStringLiteral("Removed 2 leftover audio devices"));
        system->staleDevices = 2;
        mixer->start();
        EXPECT_EQ(removed.count(), 1);
        mixer->stop();
    }
    // This is the line a start would write if it logged the number without looking at it.
    InfoCounter none(QStringLiteral("Removed 0 leftover audio devices"));
    mixer->start();
    EXPECT_EQ(none.count(), 0);
}

// A level of 100 % needs no tap, but a slider may only be passing through, so the tap stays for a
// short while at gain 1. Moving away again must cancel that wait, and coming back must start it
// afresh.
TEST_F(MixerFixture, aSliderPassingThroughFullLingersThenTheTapGoes)
{
    const QString app = QStringLiteral("org.example.Player");
    // With the confirmation stored, taps are built active from the start and no check for audio
    // has to run first.
    settings.setCaptureConfirmed(true);
    play(7, app);
    settings.setLevel(0.5, app);
    mixer->start();
    ASSERT_EQ(builds(), QStringList{"makeTap 7 fake-output active 0.5"});
    // Held across the moves below on purpose: reading it stays valid only because the mixer
    // changes the gain of this tap instead of building another.
    FakeAudioTap* tap = liveTap();

    settings.setLevel(1, app);
    mixer->apply(app);
    EXPECT_EQ(tap->gain, 1.0f);
    // Shorter than the linger time, so the move to 0.7 finds the tap still there.
    scheduler.advance(1.5);
    settings.setLevel(0.7, app);
    mixer->apply(app);
    EXPECT_FLOAT_EQ(tap->gain, 0.7f) << "only the gain moves";
    settings.setLevel(1, app);
    mixer->apply(app);
    // Had the first wait kept running it would be 3.5 s old here and the tap gone. The tap still
    // lives, so the wait restarted with the second move to 100 %.
    scheduler.advance(2.0);
    EXPECT_EQ(liveTaps(), 1) << "2 s after the last move to 100 % it still lingers";
    // Puts the end of the wait between 2.0 and 2.06 s after the last move.
    scheduler.advance(0.06);
    EXPECT_EQ(liveTaps(), 0);
    // The moves to 1, to 0.7 and back to 1 all went through setGain; the only build is the one
    // made at start.
    EXPECT_EQ(builds().size(), 1);

    // Confirmed, no app needs a tap: no timer at all.
    scheduler.advance(10);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    EXPECT_EQ(mixer->captureState(), AudioMixer::CaptureState::idle);
}

// The objects, the output device and the settings decide when a tap is built anew. A combination
// that failed is remembered, so a stream of unrelated process events does not repeat the failure.
TEST_F(MixerFixture, keyChangesRebuildAndAFailedKeyWaitsForAChange)
{
    const QString app = QStringLiteral("org.example.Player");
    play(12, app);
    settings.setMuted(true, app);
    // Set before start so that the first build fails; the kind and the code -3 both appear in the
    // expected warning.
    system->failure = AudioTapError{AudioTapError::Kind::startFailed, -3};
    TestSupport::ExpectedMessages expected;
    expected.expectWarning(QRegularExpression(QStringLiteral("^Could not tap an app: startFailed\\(-3\\)$")));
    mixer->start();
    EXPECT_EQ(mixer->failedAppIDs(), QSet<QString>{app});
    // The fake would still fail, but the count shows that it is not even asked.
    system->emitChange(AudioSystemChange::processes);
    EXPECT_EQ(builds().size(), 1) << "an unchanged failed key is not tried again";

    // Removing the cause starts nothing by itself; the changed level applied below does. The app
    // stays muted, so the gain remains 0 although the level is now 0.4.
    system->failure.reset();
    settings.setLevel(0.4, app);
    mixer->apply(app);
    EXPECT_EQ(builds().size(), 2) << "a changed setting retries";
    EXPECT_TRUE(mixer->failedAppIDs().isEmpty());

    // A new process of the app: rebuilt over all its objects.
    play(5, app);
    // A process change is acted on within this call, with no time to advance. The objects were
    // scripted as 12 and then 5 but are expected in rising order.
    system->emitChange(AudioSystemChange::processes);
    EXPECT_EQ(builds().last(), QStringLiteral("makeTap 5,12 fake-output listen 0"));
    EXPECT_EQ(liveTaps(), 1);

    // Three device changes within 0.3 s: one reconcile, every tap on the new device.
    const qsizetype listed = system->calls.count(QStringLiteral("processes"));
    // The events come at 0, 0.1 and 0.2 s, and the loop ends at 0.3 s. The device name changes
    // only then, so the one reconcile must run later than that to find the headphones, and by 0.6
    // s at the latest.
    for (int k = 0; k < 3; ++k) {
        system->emitChange(AudioSystemChange::outputDevice);
        scheduler.advance(0.1);
    }
    system->outputUID = QStringLiteral("headphones");
    scheduler.advance(0.3);
    // Counting how often processes were listed shows how many reconciles ran: one for three
    // events.
    EXPECT_EQ(system->calls.count(QStringLiteral("processes")), listed + 1);
    EXPECT_EQ(builds().last(), QStringLiteral("makeTap 5,12 headphones listen 0"));

    // The app is still muted and still playing, so only the missing output explains why its tap
    // goes.
    system->outputUID.reset();
    system->emitChange(AudioSystemChange::processes);
    EXPECT_EQ(liveTaps(), 0) << "no output device, no taps";
}

// A level is held per app across its taps: a rebuild makes the new tap while the old one still
// holds the level, so the app never plays at its own level in between; an app that went keeps
// its level held while it still needs a tap, and the mixer stopping lets every level go.
TEST_F(MixerFixture, aRebuiltTapIsMadeBeforeTheOldOneGoesAndLevelsAreHeldPerApp)
{
    const QString app = QStringLiteral("org.example.Player");
    play(12, app);
    settings.setMuted(true, app);
    mixer->start();
    ASSERT_EQ(liveTaps(), 1);
    play(5, app);
    system->emitChange(AudioSystemChange::processes);
    // The first build began with no tap and the rebuild with the old one still alive. Making the
    // tap after dropping the old one would give 0 and 0.
    EXPECT_EQ(tracking->liveAtBuild, (std::vector<int>{0, 1})) << "the old tap went before the new one was made";
    EXPECT_EQ(liveTaps(), 1);
    // Both builds carry the same app id although their objects differ (12, then 5 and 12); the id
    // is what a held level can follow across taps.
    EXPECT_EQ(system->tapAppIDs, (QStringList{app, app}));

    // The app has quit, so its tap goes, but its mute is still in the settings.
    system->scriptedProcesses.clear();
    system->emitChange(AudioSystemChange::processes);
    EXPECT_EQ(liveTaps(), 0);
    ASSERT_TRUE(tracking->lastStillHeld);
    EXPECT_TRUE(tracking->lastStillHeld(app)) << "a muted app that quit lost its held level";
    // Without an adjustment the app no longer needs a tap. The reconcile is what makes the mixer
    // act on that, as reset only touches the settings.
    settings.reset(app);
    mixer->reconcile();
    EXPECT_FALSE(tracking->lastStillHeld(app));
    // Muted again so that the settings alone would speak for holding the level; after stop the
    // answer must be no all the same.
    settings.setMuted(true, app);
    mixer->stop();
    EXPECT_FALSE(tracking->lastStillHeld(app));
}

// A tap starts out listening only. Its first peak above zero proves that audio arrives, and the
// mixer then rebuilds it as active and stores the confirmation.
TEST_F(MixerFixture, theFirstPeakConfirmsAndRebuildsEveryTapActive)
{
    const QString app = QStringLiteral("org.example.Player");
    play(7, app);
    settings.setLevel(0.3, app);
    mixer->start();
    // Good only until the confirmation: the rebuild destroys this tap, so it is not read after
    // that.
    FakeAudioTap* listening = liveTap();
    scheduler.advance(1.0);
    // Scripted after a silent second, so the peak is found by the check that is already running,
    // within the next 0.25 s.
    listening->peaks = {0.2f};
    scheduler.advance(0.25);
    EXPECT_EQ(mixer->captureState(), AudioMixer::CaptureState::confirmed);
    EXPECT_TRUE(settings.captureConfirmed());
    EXPECT_TRUE(defaults.boolValue(MixerSettings::captureConfirmedKey()).value_or(false));
    // Only the mode differs from the first build; object, output and gain are the same.
    EXPECT_EQ(builds().last(), QStringLiteral("makeTap 7 fake-output active 0.3"));
    EXPECT_EQ(scheduler.pendingCount(), 0u) << "the check stops";

    // Stopped and started in the same launch: confirmed again at once.
    mixer->stop();
    // The stored flag is cleared, so the confirmed state after this start can only come from the
    // mixer's own memory of the earlier peak.
    settings.setCaptureConfirmed(false);
    mixer->start();
    EXPECT_EQ(mixer->captureState(), AudioMixer::CaptureState::confirmed);
}

TEST_F(MixerFixture, aSilentListeningTapIsNotHeardAfterItsTimeout)
{
    const QString app = QStringLiteral("org.example.Player");
    play(7, app);
    settings.setMuted(true, app); // a muted listening tap still measures the app
    mixer->start();
    scheduler.advance(3.25);
    EXPECT_EQ(mixer->captureState(), AudioMixer::CaptureState::waitingForAudio) << "3 s are allowed";
    // Now 3.5 s in total. The timeout of a listening tap therefore strikes after 3.25 s and by 3.5
    // s.
    scheduler.advance(0.25);
    EXPECT_EQ(mixer->captureState(), AudioMixer::CaptureState::notHeard);
    scheduler.advance(5);
    // Further silence changes nothing: the state neither goes back to waiting nor needs a new
    // event to hold.
    EXPECT_EQ(mixer->captureState(), AudioMixer::CaptureState::notHeard);

    // An app that stops playing resets its measurement.
    system->scriptedProcesses.front().isRunningOutput = false;
    system->emitChange(AudioSystemChange::processes);
    scheduler.advance(0.5);
    // Playing again starts a new measurement, which must be able to end in a confirmation even
    // after the mixer had given up.
    system->scriptedProcesses.front().isRunningOutput = true;
    system->emitChange(AudioSystemChange::processes);
    scheduler.advance(0.25);
    // The tap is fetched anew here, because a pointer taken before the process changes might
    // belong to a destroyed tap.
    liveTap()->peaks = {0.1f};
    scheduler.advance(0.25);
    EXPECT_EQ(mixer->captureState(), AudioMixer::CaptureState::confirmed);
}

// A stored confirmation is cleared only when every playing tapped app that should be heard
// stayed silent; a muted active tap hears nothing by design and is never judged.
TEST_F(MixerFixture, aStoredConfirmationFallsBackOnlyWhenNoAppIsHeard)
{
    // Makes the first taps active, the mode in which a mute also silences what the tap measures.
    settings.setCaptureConfirmed(true);
    play(1, QStringLiteral("org.example.Silent"));
    play(2, QStringLiteral("org.example.Muted"));
    settings.setLevel(0.5, QStringLiteral("org.example.Silent"));
    settings.setMuted(true, QStringLiteral("org.example.Muted"));
    InfoCounter fallBacks(QStringLiteral("No audio arrives from a tapped app; taps go back to listening only"));
    mixer->start();
    ASSERT_EQ(liveTaps(), 2);

    // A second app starts later; its new tap is given its own full timeout.
    scheduler.advance(3.0);
    play(3, QStringLiteral("org.example.Late"));
    settings.setLevel(0.8, QStringLiteral("org.example.Late"));
    system->emitChange(AudioSystemChange::processes);
    scheduler.advance(3.0);
    EXPECT_TRUE(settings.captureConfirmed()) << "the late app is still within its 5 s";
    EXPECT_EQ(mixer->captureState(), AudioMixer::CaptureState::waitingForAudio);

    scheduler.advance(3.0);
    EXPECT_FALSE(settings.captureConfirmed());
    EXPECT_EQ(mixer->captureState(), AudioMixer::CaptureState::notHeard);
    // Skips the three active builds of Silent, Muted and Late. What follows are their rebuilds,
    // and the muted app's tap goes back to listening as well although it was never judged.
    const QStringList rebuilt = builds().mid(3);
    EXPECT_EQ(rebuilt.size(), 3);
    for (const QString& build : rebuilt)
        EXPECT_TRUE(build.contains(QStringLiteral(" listen "))) << build.toStdString();
    // The flag is already cleared, so continued silence must not write the line a second time.
    scheduler.advance(10);
    EXPECT_EQ(fallBacks.count(), 1) << "written once";
}

TEST_F(MixerFixture, oneMutedAppAloneNeverClearsTheConfirmation)
{
    settings.setCaptureConfirmed(true);
    play(2, QStringLiteral("org.example.Muted"));
    settings.setMuted(true, QStringLiteral("org.example.Muted"));
    mixer->start();
    // Four times the 5 s an active tap gets. Silence from a muted active tap proves nothing, so
    // the state keeps waiting and does not turn to notHeard.
    scheduler.advance(20);
    EXPECT_TRUE(settings.captureConfirmed());
    EXPECT_EQ(mixer->captureState(), AudioMixer::CaptureState::waitingForAudio);
}

TEST_F(MixerFixture, levelsOutOfRangeNeverReachATapUnclamped)
{
    settings.setCaptureConfirmed(true);
    // Raises the upper limit from 1 to 1.5, which is why 7.0 ends as 1.5 below.
    settings.setAllowsBoost(true);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double stored;
        float gain;
    };
    std::uint32_t object = 1;
    // The whole map goes in through setLevels because setLevel applies its own limits first, for
    // example turning 2.0 into 1.5, and the mixer would then never meet a bad value.
    for (const Case& c : {Case{-0.4, 0}, Case{7.0, 1.5f}, Case{0.25, 0.25f}}) {
        const QString app = QStringLiteral("app.%1").arg(object);
        // The name is formed before the increment, so app.1 has object 1 and so on; the NaN app
        // further down gets object 4.
        play(object++, app);
        auto levels = settings.levels();
        levels[app] = c.stored;
        settings.setLevels(levels);
    }
    auto levels = settings.levels();
    levels[QStringLiteral("app.nan")] = nan;
    settings.setLevels(levels);
    play(object, QStringLiteral("app.nan"));
    mixer->start();
    const QStringList made = builds();
    ASSERT_EQ(made.size(), 3) << "NaN reads as 100 %: no tap";
    // The leading space makes the match cover the whole gain field, so " 0" would not accept a
    // gain written as "-0" or "-0.4".
    EXPECT_TRUE(made[0].endsWith(QStringLiteral(" 0")));
    EXPECT_TRUE(made[1].endsWith(QStringLiteral(" 1.5")));
    EXPECT_TRUE(made[2].endsWith(QStringLiteral(" 0.25")));
}

// Levels and mute states stored under the ids apps had before client names counted go to the
// first app that had that id, and stay there.
TEST_F(MixerFixture, anAppTakesOverWhatWasStoredUnderItsLegacyID)
{
    // Streams of one program now differ by client name. The last argument gives the id they had
    // before, which is where the mixer looks for levels and mutes to take over.
    owner = [](const AudioProcess& p) -> std::optional<ProcessOwner> {
        const AppIdentity::Sources sources{p.clientName, {}, p.bundleID, QStringLiteral("pacat")};
        const auto identity = AppIdentity::identify(sources);
        return ProcessOwner{identity->id, identity->name, p.pid, identity->desktopID, AppIdentity::legacyID(sources)};
    };
    // The fixture's first mixer was given the old owner function, so a new one is needed.
    makeMixer();
    settings.setCaptureConfirmed(true);
    settings.setLevel(0.4, QStringLiteral("process.pacat"));
    settings.setMuted(true, QStringLiteral("org.example.Radio"));
    // This client has a level under its new id as well as one under its old id, org.example.Kept.
    // It is the case where nothing may be taken over.
    settings.setLevel(0.8, QStringLiteral("client.Own Level"));
    settings.setLevel(0.3, QStringLiteral("org.example.Kept"));
    settings.setNames({{"process.pacat", "pacat"},
                       {"org.example.Radio", "Radio"},
                       {"client.Own Level", "Own Level"},
                       {"org.example.Kept", "Kept"}});
    // Each stream gets its own pid, 100 plus the object id, so no two count as one process.
    const auto stream = [&](std::uint32_t objectID, std::optional<QString> bundleID, const char* client) {
        system->scriptedProcesses.push_back(
            AudioProcess{objectID, std::int32_t(100 + objectID), bundleID, true, QString::fromUtf8(client)});
    };
    // The order decides who inherits: Beta Podcast and Gamma Game both had the id process.pacat,
    // and the first listed takes its 0.4.
    stream(7, {}, "Beta Podcast");
    stream(8, {}, "Gamma Game");
    stream(9, QStringLiteral("org.example.Radio"), "Radio Live");
    stream(10, QStringLiteral("org.example.Kept"), "Own Level");
    mixer->start();

    // The taps come in the order of the apps' names, Beta Podcast, Own Level, Radio Live, and not
    // in that of their objects.
    EXPECT_EQ(builds(), (QStringList{"makeTap 7 fake-output active 0.4", "makeTap 10 fake-output active 0.8",
                                     "makeTap 9 fake-output active 0"}))
        << "Gamma Game, a second client of pacat, stays at 100 %; an app's own level wins";
    // The 0.4 moved to its new id, while the 0.3 of org.example.Kept stays because Own Level kept
    // its own 0.8.
    const std::map<QString, double> levels{
        {"client.Beta Podcast", 0.4}, {"client.Own Level", 0.8}, {"org.example.Kept", 0.3}};
    EXPECT_EQ(settings.levels(), levels);
    EXPECT_EQ(settings.mutedApps(), QSet<QString>{"client.Radio Live"});
    EXPECT_EQ(settings.adjustedAppIDs(),
              (QStringList{"client.Beta Podcast", "org.example.Kept", "client.Own Level", "client.Radio Live"}))
        << "the old entries no longer show apart";
    EXPECT_EQ(settings.name(QStringLiteral("client.Beta Podcast")), QStringLiteral("Beta Podcast"));

    // Stored so: the next launch reads the new ids only, and the taken entry never comes back.
    MixerSettings reread(defaults);
    EXPECT_EQ(reread.levels(), levels);
    EXPECT_EQ(reread.mutedApps(), QSet<QString>{"client.Radio Live"});
    EXPECT_FALSE(reread.names().contains(QStringLiteral("process.pacat")));
    // Takes away Beta Podcast, so Gamma Game is now the first app with the old id. It must still
    // find nothing there, as the entry was moved and not copied.
    system->scriptedProcesses.erase(system->scriptedProcesses.begin());
    system->emitChange(AudioSystemChange::processes);
    EXPECT_EQ(settings.level(QStringLiteral("client.Gamma Game")), 1.0);
}
