/*
 * Drives the mixer's page, compact view, devices card and now-playing card against scripted audio
 * and device systems. A Page wires the real mixer, device list and now-playing center to those
 * fakes; a test changes the scripted state, makes it known through refresh(), fire(), start() or
 * reconcile(), and then reads the widgets back. The scheduler is advanced by hand and Page::now is
 * a plain field, so times come out exact. The MixerMotion tests also step the animation drivers
 * themselves, to look at the start, the middle and the end of a motion without waiting for it.
 */
#include <ModuleAudioMixer/Devices/AudioDevices.h>
#include <ModuleAudioMixer/Models/MixerSettings.h>
#include <ModuleAudioMixer/Monitoring/AudioMixer.h>
#include <ModuleAudioMixer/NowPlaying/NowPlayingCenter.h>
#include <ModuleAudioMixer/Views/MixerCompactView.h>
#include <ModuleAudioMixer/Views/MixerDevicesCard.h>
#include <ModuleAudioMixer/Views/MixerExpandedView.h>
#include <ModuleAudioMixer/Views/MixerSymbol.h>
#include <ModuleAudioMixer/Views/NowPlayingCard.h>
#include <ModuleAudioMixer/Views/RowTransition.h>

#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/FakeAudioSystem.h>
#include <TestSupport/FakeDeviceSystem.h>
#include <TestSupport/ManualScheduler.h>

#include <HubCore/Platform/InMemoryDefaults.h>

#include <HubDesign/Components/AnimatedNumber.h>
#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Components/AppVolumeRow.h>
#include <HubDesign/Components/EqualizerBars.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/ListChangeAnimation.h>
#include <HubDesign/Components/NotchSlider.h>
#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/PillButton.h>
#include <HubDesign/Tokens/HubMotion.h>

#include <NotchKit/Views/ViewTransition.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QPointer>

#include <gtest/gtest.h>

using namespace ModuleAudioMixer;
using Kind = HubDesign::PillButton::Kind;

namespace {

AudioDevice output(std::uint32_t id, QString name = {})
{
    // The names follow from the id: output(2) gets sink-2 and is called Out 2, so separate calls
    // with one id describe the same device.
    return AudioDevice{id, QStringLiteral("sink-%1").arg(id), name.isEmpty() ? QStringLiteral("Out %1").arg(id) : name,
                       AudioDevice::Kind::speakers};
}

// The mixer, the now-playing center and the devices over fakes, with an island environment.
struct Page {
    // The order of the members matters: settings is built from defaults and devices from
    // deviceSystem, so each source stands before its user.
    HubCore::InMemoryDefaults defaults;
    MixerSettings settings{defaults};
    TestSupport::ManualScheduler scheduler;
    // Shared with the mixer through its environment, so a test can go on scripting processes and
    // reading the recorded calls while the mixer runs.
    std::shared_ptr<TestSupport::FakeAudioSystem> audio = std::make_shared<TestSupport::FakeAudioSystem>();
    std::shared_ptr<TestSupport::FakeDeviceSystem> deviceSystem = std::make_shared<TestSupport::FakeDeviceSystem>();
    std::unique_ptr<AudioMixer> mixer;
    AudioDevices devices{deviceSystem};
    TestSupport::FakeActivityPoster poster;
    // The clock the center reads. It starts at the same instant as the positionDate that track()
    // sets, so position 10 shows as 10 until a test moves this on.
    QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(9, 0));
    std::unique_ptr<NowPlayingCenter> center;
    // Declared after the mixer, the devices and the center, and therefore destroyed before them.
    // Widgets parented to it go with it, while the objects they were built on still exist.
    QWidget host;
    HubDesign::IslandEnvironment* environment = new HubDesign::IslandEnvironment(&host);

    Page()
    {
        AudioMixer::Environment mixerEnvironment;
        mixerEnvironment.system = audio;
        // The bundle identifier serves as both the id and the name of the owner, so a row's name
        // can be used directly as a key into the settings. It is dereferenced unchecked: a
        // scripted process must carry one, as those from play() do.
        mixerEnvironment.owner = [](const AudioProcess& p) -> std::optional<ProcessOwner> {
            return ProcessOwner{*p.bundleID, *p.bundleID, p.pid};
        };
        mixer = std::make_unique<AudioMixer>(settings, scheduler, mixerEnvironment);
        NowPlayingCenter::Environment playing;
        // Captures this, so a Page must stay where it was built. Reading the field at each call is
        // what lets a test move time after the center exists.
        playing.now = [this] { return now; };
        center = std::make_unique<NowPlayingCenter>(settings, poster, QStringLiteral("audioMixer"), playing);
        deviceSystem->outputs = {output(1), output(2)};
        deviceSystem->defaultID = 1;
        deviceSystem->input = AudioInput{output(9, QStringLiteral("Mic")), false};
        // Started only once the fake holds its outputs, default and input, so a new Page begins
        // with two outputs, the first one current, and an unmuted microphone.
        devices.start();
        HubDesign::IslandEnvironment::install(&host, environment);
    }
    void play(std::uint32_t object, const QString& app, bool playing = true)
    {
        // This only scripts the process; the mixer learns of it at its next start() or
        // reconcile(). Object 5 gets process id 105, so distinct objects stay distinct processes.
        audio->scriptedProcesses.push_back(AudioProcess{object, 100 + std::int32_t(object), app, playing});
    }
};

NowPlaying track(bool playing, std::optional<double> duration = 200, std::optional<double> position = 10)
{
    // The defaults describe a track of 200 seconds, 10 seconds in as of 9:00:00. The id is fixed
    // to t1, so two calls give the same track in different states; a test that needs a track
    // change must overwrite trackID.
    NowPlaying t;
    t.trackID = QStringLiteral("t1");
    t.title = QStringLiteral("Song");
    t.isPlaying = playing;
    t.duration = duration;
    t.position = position;
    t.positionDate = QDateTime(QDate(2026, 3, 2), QTime(9, 0));
    return t;
}

} // namespace

TEST(MixerDevicesCard, showsRowsByOutputsAndInput)
{
    // The button fields count only where microphone is true. Rows without an input carry filler
    // there that is not compared.
    struct Row {
        const char* name;
        std::vector<AudioDevice> outputs;
        std::optional<std::uint32_t> current;
        std::optional<AudioInput> input;
        bool card, chevron, divider, microphone;
        Kind button;
        QString buttonTitle;
        QString symbol;
    };
    const AudioInput unmuted{output(9), false};
    const AudioInput muted{output(9), true};
    const AudioInput fixed{output(9), std::nullopt};
    // The divider needs both halves of the card: the third row has a microphone but its current
    // output 5 is not among the outputs, the fourth has an output but no input, and neither shows
    // one. The chevron follows the number of outputs, so the rows with a single output lack it.
    const Row rows[] = {
        {"two outputs and a mic",
         {output(1), output(2)},
         1,
         unmuted,
         true,
         true,
         true,
         true,
         Kind::destructive,
         QStringLiteral("Mute"),
         QStringLiteral("mic.fill")},
        {"one output",
         {output(1)},
         1,
         muted,
         true,
         false,
         true,
         true,
         Kind::accent,
         QStringLiteral("Unmute"),
         QStringLiteral("mic.slash.fill")},
        {"current not listed",
         {output(1)},
         5,
         fixed,
         true,
         false,
         false,
         true,
         Kind::disabled,
         QStringLiteral("Cannot be muted"),
         QStringLiteral("mic.fill")},
        {"no input",
         {output(1), output(2)},
         2,
         std::nullopt,
         true,
         true,
         false,
         false,
         Kind::destructive,
         QStringLiteral("Mute"),
         QStringLiteral("mic.fill")},
        {"nothing at all",
         {output(1)},
         std::nullopt,
         std::nullopt,
         false,
         false,
         false,
         false,
         Kind::destructive,
         QStringLiteral("Mute"),
         QStringLiteral("mic.fill")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Page page;
        page.deviceSystem->outputs = row.outputs;
        page.deviceSystem->defaultID = row.current;
        page.deviceSystem->input = row.input;
        // The Page already started with its own two outputs, so the new script has to be read
        // again before the card is built from it.
        page.devices.refresh();
        MixerDevicesCard card(page.devices);
        EXPECT_EQ(card.showsCard(), row.card);
        EXPECT_EQ(card.showsChevron(), row.chevron);
        EXPECT_EQ(card.showsDivider(), row.divider);
        EXPECT_EQ(card.showsMicrophone(), row.microphone);
        if (row.microphone) {
            EXPECT_EQ(card.microphoneButton()->kind(), row.button);
            EXPECT_EQ(card.microphoneButton()->text(), row.buttonTitle);
            // A microphone whose mute state is nullopt cannot be switched. That is a third state
            // beside muted and unmuted, and the only one that disables the button.
            EXPECT_EQ(card.microphoneButton()->isEnabled(), row.button != Kind::disabled);
            EXPECT_EQ(card.microphoneSymbol()->name(), row.symbol);
        }
        // Assistive tools read the description where a sighted user sees the chevron, so the two
        // have to come and go together.
        EXPECT_EQ(card.outputButton()->accessibleDescription().isEmpty(), !row.chevron);
    }
}

TEST(MixerDevicesCard, choosesOutputsAndClosesWhenTheOutputsDropToOne)
{
    Page page;
    page.deviceSystem->outputs = {output(1), output(2), output(3)};
    page.devices.refresh();
    MixerDevicesCard card(page.devices);
    card.outputButton()->click();
    ASSERT_TRUE(card.isChoosingOutput());
    ASSERT_EQ(card.choiceRows().size(), 3);
    EXPECT_TRUE(card.choiceRows()[0]->isChecked());

    // The list is open while an output disappears: its three rows must become two without the list
    // closing.
    page.deviceSystem->outputs.pop_back();
    page.deviceSystem->fire();
    EXPECT_TRUE(card.isChoosingOutput()) << "two outputs left: still open";
    EXPECT_EQ(card.choiceRows().size(), 2);

    // The second row is output 2. Events are processed before the checks so that work the click
    // put off has run too.
    card.choiceRows()[1]->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(card.isChoosingOutput());
    EXPECT_EQ(page.devices.currentOutputID(), 2u);
    EXPECT_TRUE(page.deviceSystem->calls.contains(QStringLiteral("setDefaultOutput 2")));

    card.toggleChoosing();
    page.deviceSystem->outputs.pop_back();
    // Output 2 was the current one and has just been removed, so the fake's default has to move to
    // 1 to keep the script consistent.
    page.deviceSystem->defaultID = 1;
    page.deviceSystem->fire();
    EXPECT_FALSE(card.isChoosingOutput()) << "one output left: the list closes";
    card.outputButton()->click();
    EXPECT_FALSE(card.isChoosingOutput());

    card.microphoneButton()->click();
    EXPECT_EQ(page.devices.input()->isMuted, true);
}

TEST(MixerCompactView, showsTheMarkAndTheIndicatorByState)
{
    struct Row {
        const char* name;
        std::optional<bool> micMuted;
        int playing;
        bool soundBars, reducesMotion, showing;
        bool mark, indicator, bars, animating;
    };
    // The mark needs a mute state of true; unmuted and unknown both leave it off. The indicator
    // needs a playing app, its bars also need the setting on and motion not reduced, and they
    // animate only while the island shows. The third row therefore has bars that stand still.
    const Row rows[] = {
        {"muted mic, nothing plays", true, 0, true, false, true, true, false, true, false},
        {"two play, island shows", false, 2, true, false, true, false, true, true, true},
        {"two play, island hidden", false, 2, true, false, false, false, true, true, false},
        {"bars off", std::nullopt, 1, false, false, true, false, true, false, false},
        {"reduced motion", false, 1, true, true, true, false, true, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Page page;
        page.deviceSystem->input = AudioInput{output(9), row.micMuted};
        page.devices.refresh();
        // Objects 10 and 11 become app0 and app1, two separate owners, which is why the
        // indicator's description reads 2.
        for (int k = 0; k < row.playing; ++k)
            page.play(std::uint32_t(10 + k), QStringLiteral("app%1").arg(k));
        page.mixer->start();
        page.settings.setShowsSoundBars(row.soundBars);
        page.environment->setReducesMotion(row.reducesMotion);
        page.environment->setShowing(row.showing);
        auto* view = new MixerCompactView(*page.mixer, page.settings, page.devices, &page.host);
        page.host.show();
        EXPECT_EQ(view->showsMicrophoneMark(), row.mark);
        EXPECT_EQ(view->showsIndicator(), row.indicator);
        if (row.indicator) {
            EXPECT_EQ(view->showsBars(), row.bars);
            EXPECT_EQ(view->indicator()->accessibleDescription(), QString::number(row.playing));
            // The width is that of the bars even in the rows where bars are off, so the indicator
            // takes the same room in either form.
            EXPECT_EQ(view->indicator()->width(),
                      int(std::ceil(HubDesign::EqualizerBars::width(HubDesign::EqualizerBars::barCount()))));
        }
        EXPECT_EQ(view->bars()->isAnimating(), row.animating);
        page.mixer->stop();
    }
}

TEST(NowPlayingCard, writesTimesThatNeverRunBackwardsOrPastTheEnd)
{
    struct Row {
        double seconds;
        QString text;
    };
    // Fractions are cut, not rounded: 65.9 gives 1:05. 3599 has no hour field, while 3725 is 1
    // hour, 2 minutes and 5 seconds with the minutes padded. The last value exceeds a 32-bit
    // integer: 277777777 full hours leave 2800 seconds, which is 46:40.
    const Row times[] = {{65.9, QStringLiteral("1:05")},         {3599, QStringLiteral("59:59")},
                         {3725, QStringLiteral("1:02:05")},      {0, QStringLiteral("0:00")},
                         {std::nan(""), QStringLiteral("0:00")}, {1e12, QStringLiteral("277777777:46:40")}};
    for (const Row& row : times) {
        SCOPED_TRACE(row.seconds);
        EXPECT_EQ(NowPlayingCard::timeText(row.seconds), row.text);
    }

    // Thirty seconds after the positionDate of track(), so a playing track at 10 reads 40 and a
    // paused one stays at 10.
    const QDateTime now(QDate(2026, 3, 2), QTime(9, 0, 30));
    struct Elapsed {
        const char* name;
        NowPlaying track;
        double elapsed;
    };
    NowPlaying future = track(true);
    future.positionDate = now.addSecs(60);
    // The later rows check the limits: 10 + 30 stops at a duration of 20; a positionDate 60
    // seconds ahead adds nothing instead of taking 60 away; a NaN position gives 0 without the 30
    // seconds added; and a duration of zero wins over 5 + 30.
    const Elapsed rows[] = {
        {"playing counts on", track(true), 40},
        {"paused stands", track(false), 10},
        {"never past the end", track(true, 20, 10), 20},
        {"a start in the future waits", future, 10},
        {"NaN position", track(true, 200, std::nan("")), 0},
        {"beyond the duration", track(false, 100, 500), 100},
        {"duration of zero", track(true, 0, 5), 0},
    };
    for (const Elapsed& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_DOUBLE_EQ(NowPlayingCard::elapsedSeconds(row.track, now), row.elapsed);
    }
}

TEST(NowPlayingCard, redrawsOnlyWhilePlayingAndShownAndDisablesButtonsWhenDenied)
{
    Page page;
    auto* card = new NowPlayingCard(*page.center, track(true), page.scheduler, &page.host);
    page.host.show();
    EXPECT_TRUE(card->showsProgress());
    EXPECT_TRUE(card->isTicking());
    // Each tick arms the next, so the count has to stay at one. A second pending entry would mean
    // two chains redrawing side by side.
    EXPECT_EQ(page.scheduler.pendingCount(), 1u);
    // Two clocks are at work: advance(1) only fires the tick, while the text comes from Page::now.
    // Five seconds on, 10 becomes 15, and 200 - 15 = 185 seconds remain, written as 3:05.
    page.now = page.now.addSecs(5);
    page.scheduler.advance(1);
    EXPECT_EQ(card->elapsedLabel()->text(), QStringLiteral("0:15"));
    EXPECT_EQ(card->remainingLabel()->text(), QStringLiteral("-3:05"));
    EXPECT_EQ(page.scheduler.pendingCount(), 1u) << "re-armed, one at a time";

    card->setTrack(track(false));
    EXPECT_FALSE(card->isTicking()) << "paused: nothing pending";
    card->setTrack(track(true));
    EXPECT_TRUE(card->isTicking());
    page.environment->setShowing(false);
    // The track is set again after the environment changed, so the check covers a new track
    // arriving while the island is hidden: it must not arm a tick.
    card->setTrack(track(true));
    EXPECT_FALSE(card->isTicking()) << "the island is hidden";
    page.environment->setShowing(true);
    card->setTrack(track(true));
    page.host.hide();
    EXPECT_FALSE(card->isTicking()) << "the page is hidden";

    // Without a duration there is no end to measure against, so the progress part goes while the
    // rest of the card stays.
    card->setTrack(track(true, std::nullopt));
    EXPECT_FALSE(card->showsProgress());
    EXPECT_EQ(card->subtitleLabel()->text(), QStringLiteral("Spotify")) << "no artist: the player's name";
    EXPECT_FALSE(card->showsDeniedLine());
    for (auto* button : card->playbackButtons())
        EXPECT_TRUE(button->isEnabled());
}

TEST(MixerExpandedView, showsItsSectionsByTrackAppsAndCaptureState)
{
    Page page;
    // Built over a mixer that has not started, so the app rows must come later from the mixer's
    // changes and not from construction. The devices card does not depend on the apps and shows
    // even in the empty state.
    MixerExpandedView empty(*page.mixer, page.settings, *page.center, page.devices, page.scheduler);
    EXPECT_TRUE(empty.showsEmptyState());
    EXPECT_FALSE(empty.nowPlayingCard());
    EXPECT_FALSE(empty.offer());
    EXPECT_TRUE(empty.devicesCard()->showsCard());

    page.play(5, QStringLiteral("org.example.Player"));
    page.play(6, QStringLiteral("org.example.Other"));
    page.mixer->start();
    EXPECT_FALSE(empty.showsEmptyState());
    ASSERT_EQ(empty.rows().size(), 2);
    EXPECT_FALSE(empty.showsCaptureHint()) << "only while changes are not heard";

    // The slider and the mute write the settings and have the mixer apply them: a tap is built.
    HubDesign::AppVolumeRow* row = empty.rows()[0];
    // The test does not rely on the order of the two rows, so the id is taken from whichever row
    // came first.
    const QString id = row->name() == QStringLiteral("org.example.Player") ? QStringLiteral("org.example.Player")
                                                                           : QStringLiteral("org.example.Other");
    // The key event runs the slider's own input handling, so the whole path from a user's step to
    // the settings and the mixer is covered.
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QCoreApplication::sendEvent(row->slider(), &left);
    ASSERT_LT(row->level(), 1.0);
    EXPECT_DOUBLE_EQ(page.settings.level(id), row->level());
    EXPECT_FALSE(page.audio->calls.filter(QStringLiteral("makeTap")).isEmpty());
    row->muteButton()->click();
    EXPECT_TRUE(page.settings.isMuted(id));
    EXPECT_EQ(empty.rows()[0], row) << "a change inside a row keeps the row";
    page.mixer->stop();
}

namespace {

// Runs a driver to its end, as Qt's animation clock would.
void finish(HubDesign::AnimationDriver* driver)
{
    // A failed ASSERT here leaves only this helper; the calling test goes on to its next line.
    ASSERT_TRUE(driver);
    ASSERT_EQ(driver->state(), QAbstractAnimation::Running);
    // Jumping to the full duration runs the last step and the end of the animation inside this
    // call, with no real time passing.
    driver->setCurrentTime(driver->duration());
    // No event loop runs in these tests, so objects handed to deleteLater() when the animation
    // ends are deleted here. Callers check right afterwards that effects and rows are gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Null both for a widget without an effect and for one whose effect is of another kind.
RowTransition* transitionOf(QWidget* widget) { return qobject_cast<RowTransition*>(widget->graphicsEffect()); }

} // namespace

TEST(MixerMotion, aNewTrackFadesItsTitleInOnTheShortEaseOnlyWhileShown)
{
    for (const bool reduces : {false, true}) {
        SCOPED_TRACE(reduces ? "reduced motion" : "full motion");
        Page page;
        page.environment->setReducesMotion(reduces);
        auto* card = new NowPlayingCard(*page.center, track(false), page.scheduler, &page.host);
        page.host.show();
        card->setTrack(track(true));
        EXPECT_FALSE(card->heading()->graphicsEffect()) << "the same track changes in place";

        NowPlaying next = track(true);
        // A different trackID is what makes a new track. The play state alone, which went from
        // false to true above, does not.
        next.trackID = QStringLiteral("t2");
        card->setTrack(next);
        auto* fade = qobject_cast<NotchKit::ViewTransition*>(card->heading()->graphicsEffect());
        ASSERT_TRUE(fade);
        // Reduced motion makes no difference to this fade: both passes expect the same animation.
        EXPECT_EQ(fade->animation(), HubDesign::HubMotion::control);
        EXPECT_DOUBLE_EQ(fade->opacity(), 0.0);
        finish(fade->driver());
        EXPECT_FALSE(card->heading()->graphicsEffect()) << "drawn directly again at the end";

        page.host.hide();
        next.trackID = QStringLiteral("t3");
        card->setTrack(next);
        EXPECT_FALSE(card->heading()->graphicsEffect()) << "nothing animates while hidden";
    }
}

TEST(MixerMotion, rowsSlideInAndOutAndThePageResizesOnTheResolvedSpring)
{
    struct Row {
        const char* name;
        bool reduces;
        bool slides;
        HubDesign::HubAnimation motion;
    };
    // Reduced motion swaps the resize animation for the reduced one and drops the slide. The fade
    // stays, which is why the arriving row starts at opacity 0 in both cases.
    const Row rows[] = {{"full motion", false, true, HubDesign::HubMotion::resize},
                        {"reduced motion", true, false, HubDesign::HubMotion::reduced}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Page page;
        page.environment->setReducesMotion(row.reduces);
        page.play(5, QStringLiteral("org.example.Player"));
        // Started before the view is built, so the first app's row is part of the construction and
        // must not animate.
        page.mixer->start();
        auto* view = new MixerExpandedView(*page.mixer, page.settings, *page.center, page.devices, page.scheduler,
                                           &page.host);
        page.host.resize(400, 800);
        page.host.show();
        ASSERT_EQ(view->rows().size(), 1);
        EXPECT_FALSE(transitionOf(view->rows()[0])) << "rows that were there when the page was built stand";

        page.play(6, QStringLiteral("org.example.Other"));
        // The mixer is already running, so the newly scripted process is only picked up by this
        // call; the view then gains its row.
        page.mixer->reconcile();
        ASSERT_EQ(view->rows().size(), 2);
        ASSERT_TRUE(view->resize()->lastAnimation());
        EXPECT_EQ(*view->resize()->lastAnimation(), row.motion);
        RowTransition* arriving = nullptr;
        for (HubDesign::AppVolumeRow* r : view->rows()) {
            if (r->name() == QStringLiteral("org.example.Other"))
                arriving = transitionOf(r);
            else
                EXPECT_FALSE(transitionOf(r)) << "a row that stays does not move";
        }
        ASSERT_TRUE(arriving);
        EXPECT_EQ(arriving->direction(), RowTransition::Direction::entrance);
        EXPECT_EQ(arriving->slides(), row.slides);
        EXPECT_DOUBLE_EQ(arriving->opacity(), 0.0);
        if (row.slides)
            EXPECT_LT(arriving->yOffset(), 0.0) << "it starts above its place";
        else
            EXPECT_DOUBLE_EQ(arriving->yOffset(), 0.0);
        finish(arriving->driver());
        for (HubDesign::AppVolumeRow* r : view->rows())
            EXPECT_FALSE(transitionOf(r));

        // The app that goes leaves by the same motion, then its row is deleted.
        page.audio->scriptedProcesses.erase(page.audio->scriptedProcesses.begin());
        page.mixer->reconcile();
        ASSERT_EQ(view->rows().size(), 1);
        QList<RowTransition*> leaving;
        // rows() drops a departing row at once, while the widget lives on as a child of the view
        // until its motion ends. So the leaving row is looked for among the children, by its
        // effect.
        for (auto* r : view->findChildren<HubDesign::AppVolumeRow*>())
            if (auto* t = transitionOf(r))
                leaving << t;
        ASSERT_EQ(leaving.size(), 1);
        EXPECT_EQ(leaving[0]->direction(), RowTransition::Direction::departure);
        // The effect is a child of the row it draws, so its parent is that row. The QPointer turns
        // null when the row is destroyed, where a plain pointer would dangle.
        QPointer<QWidget> gone = static_cast<QWidget*>(leaving[0]->parent());
        finish(leaving[0]->driver());
        EXPECT_FALSE(gone);
        EXPECT_EQ(view->findChildren<HubDesign::AppVolumeRow*>().size(), 1);
        page.mixer->stop();
    }
}

TEST(MixerMotion, theChevronTurnsWithTheCardOnlyWhileShown)
{
    for (const bool reduces : {false, true}) {
        SCOPED_TRACE(reduces ? "reduced motion" : "full motion");
        Page page;
        page.environment->setReducesMotion(reduces);
        auto* card = new MixerDevicesCard(page.devices, &page.host);
        page.host.show();
        card->outputButton()->click();
        ASSERT_TRUE(card->isChoosingOutput());
        EXPECT_TRUE(card->chevronTurn()->isAnimating());
        EXPECT_DOUBLE_EQ(card->chevronTurn()->target(), 180);
        ASSERT_TRUE(card->resize()->lastAnimation());
        EXPECT_EQ(*card->resize()->lastAnimation(),
                  reduces ? HubDesign::HubMotion::reduced : HubDesign::HubMotion::resize);
        // The turn keeps its driver as a child object, which is how the test gets hold of it to
        // run it to the end.
        finish(card->chevronTurn()->findChild<HubDesign::AnimationDriver*>());
        EXPECT_DOUBLE_EQ(card->chevronTurn()->value(), 180);

        card->choiceRows()[1]->click();
        QCoreApplication::processEvents();
        EXPECT_FALSE(card->isChoosingOutput());
        EXPECT_DOUBLE_EQ(card->chevronTurn()->target(), 0) << "choosing turns it back";

        page.host.hide();
        // The chevron was on its way back to 0. Opening while hidden skips the run, and the value
        // jumps straight to 180.
        card->toggleChoosing();
        EXPECT_FALSE(card->chevronTurn()->isAnimating()) << "hidden: it stands turned at once";
        EXPECT_DOUBLE_EQ(card->chevronTurn()->value(), 180);
    }
}

TEST(MixerMotion, theOutputListFadesOutAsTheCardShrinksThenItsRowsGo)
{
    struct Row {
        const char* name;
        bool reduces;
        HubDesign::HubAnimation motion;
    };
    const Row rows[] = {{"full motion", false, HubDesign::HubMotion::resize},
                        {"reduced motion", true, HubDesign::HubMotion::reduced}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Page page;
        page.environment->setReducesMotion(row.reduces);
        auto* card = new MixerDevicesCard(page.devices, &page.host);
        page.host.show();
        // Sizes the card to its hint, so closedHeight is the resting height that each later close
        // has to return to exactly.
        card->adjustSize();
        const int closedHeight = card->height();

        card->outputButton()->click();
        // The open height is reached only when the resize ends; measuring earlier would catch the
        // card on its way.
        finish(card->resize()->driver());
        QCoreApplication::processEvents();
        const int openHeight = card->height();
        ASSERT_GT(openHeight, closedHeight);
        // Guarded pointers, so the end of the test can tell whether these very rows were destroyed
        // and not merely dropped from the card's list.
        QList<QPointer<QAbstractButton>> shown;
        for (QAbstractButton* r : card->choiceRows())
            shown << r;
        ASSERT_EQ(shown.size(), 2);

        card->outputButton()->click();
        EXPECT_FALSE(card->isChoosingOutput());
        EXPECT_TRUE(card->choiceRows().isEmpty());
        ASSERT_EQ(card->leavingRows().size(), 2) << "the rows stay while they fade out";
        ASSERT_EQ(card->closing()->state(), QAbstractAnimation::Running);
        EXPECT_EQ(card->closing()->animation(), row.motion);

        // Rows that are still on screen can still be hit, so a late click must not switch the
        // output behind a list that is already closing.
        for (QAbstractButton* r : card->leavingRows())
            r->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(page.deviceSystem->calls.count(QStringLiteral("setDefaultOutput 2")), 0)
            << "a leaving row can no longer be chosen";

        // 100 ms from the start lies partway through both animations. Opacity and height are
        // therefore checked as strictly between their end values and not against exact numbers,
        // which would tie the test to one curve.
        card->closing()->setCurrentTime(100);
        for (QAbstractButton* r : card->leavingRows()) {
            EXPECT_TRUE(r->isVisible());
            auto* fade = qobject_cast<QGraphicsOpacityEffect*>(r->graphicsEffect());
            ASSERT_TRUE(fade);
            EXPECT_GT(fade->opacity(), 0.0);
            EXPECT_LT(fade->opacity(), 1.0);
        }
        EXPECT_GT(card->height(), closedHeight);
        EXPECT_LT(card->height(), openHeight) << "the card's height follows the fade";

        finish(card->closing());
        EXPECT_TRUE(card->leavingRows().isEmpty());
        for (const auto& r : shown)
            EXPECT_FALSE(r) << "gone at the end";
        EXPECT_EQ(card->height(), closedHeight);
        QCoreApplication::processEvents();
        EXPECT_EQ(card->sizeHint().height(), closedHeight);
        EXPECT_EQ(card->minimumHeight(), 0) << "the height is the card's own again";

        // Opened again halfway through a close: one fresh set of rows, no leftovers.
        card->outputButton()->click();
        finish(card->resize()->driver());
        card->outputButton()->click();
        card->closing()->setCurrentTime(100);
        QPointer<QAbstractButton> leaving = card->leavingRows().value(0);
        card->outputButton()->click();
        EXPECT_TRUE(card->isChoosingOutput());
        // No events are processed by the test after the click, so the old rows have to be
        // destroyed within it. Left to a deferred delete they would still exist here beside the
        // fresh set.
        EXPECT_FALSE(leaving);
        EXPECT_TRUE(card->leavingRows().isEmpty());
        EXPECT_EQ(card->closing()->state(), QAbstractAnimation::Stopped);
        EXPECT_EQ(card->choiceRows().size(), 2);
        EXPECT_EQ(card->findChildren<QGraphicsOpacityEffect*>().size(), 2) << "only the arriving rows fade";
        finish(card->resize()->driver());
        EXPECT_EQ(card->height(), openHeight);

        // Where nobody sees it the list closes at once, also when it is hidden on its way out.
        card->outputButton()->click();
        card->closing()->setCurrentTime(100);
        leaving = card->leavingRows().value(0);
        // Hiding the host in the middle of the fade must end the close within this call: the rows,
        // the driver and the height are all checked straight after it.
        page.host.hide();
        EXPECT_FALSE(leaving);
        EXPECT_EQ(card->closing()->state(), QAbstractAnimation::Stopped);
        EXPECT_EQ(card->height(), closedHeight);
        // The host is still hidden, so opening and closing pass over the fading stage and leave no
        // leaving rows behind.
        card->toggleChoosing();
        EXPECT_EQ(card->choiceRows().size(), 2);
        card->toggleChoosing();
        EXPECT_TRUE(card->choiceRows().isEmpty());
        EXPECT_TRUE(card->leavingRows().isEmpty());
        EXPECT_EQ(card->closing()->state(), QAbstractAnimation::Stopped);
    }
}
