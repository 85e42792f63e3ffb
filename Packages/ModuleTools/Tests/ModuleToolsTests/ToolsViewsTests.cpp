/*
 * Drives the cards, chips, strip view and settings pane of the tools module through real clicks
 * and reads back what they show. The models underneath are real; the scheduler, sleep blocker and
 * activity poster are test doubles, so time moves when a test advances it. Views follow their
 * models: a click changes the model, and the view then rebuilds its texts, chips and buttons from
 * it. Several tests also save pictures of a state for a person to look at, without comparing them.
 * The final test goes through the module itself.
 */
#include "FakeSleepBlocker.h"
#include "ToolsEnvironment.h"

#include <ModuleTools/Models/ToolsSettings.h>
#include <ModuleTools/Monitoring/FocusTimer.h>
#include <ModuleTools/Monitoring/KeepAwake.h>
#include <ModuleTools/ToolsModule.h>
#include <ModuleTools/Views/FocusCard.h>
#include <ModuleTools/Views/KeepAwakeCard.h>
#include <ModuleTools/Views/ToolCardTitle.h>
#include <ModuleTools/Views/ToolChip.h>
#include <ModuleTools/Views/ToolDurationText.h>
#include <ModuleTools/Views/ToolProgressBar.h>
#include <ModuleTools/Views/ToolsCompactView.h>
#include <ModuleTools/Views/ToolsExpandedView.h>
#include <ModuleTools/Views/ToolsSettingsView.h>

#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/ManualScheduler.h>
#include <TestSupport/TestServices.h>

#include <HubCore/Platform/InMemoryDefaults.h>
#include <HubCore/Platform/JsonFileDefaults.h>

#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/PillButton.h>
#include <HubDesign/Components/SystemSymbol.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubStatus.h>

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace ModuleTools;

namespace {

// Members are declared in the order they depend on each other, so the timers are destroyed before
// the settings, poster, blocker and scheduler they were given.
struct Fixture {
    TestSupport::ManualScheduler scheduler;
    // Held through the base type so that a test can swap in a store backed by a file and then call
    // make() again.
    std::unique_ptr<HubCore::UserDefaults> defaults = std::make_unique<HubCore::InMemoryDefaults>();
    std::unique_ptr<ToolsSettings> settings;
    ModuleToolsTests::FakeSleepBlocker blocker;
    TestSupport::FakeActivityPoster poster;
    std::unique_ptr<KeepAwake> keepAwake;
    std::unique_ptr<FocusTimer> focus;

    Fixture() { make(); }
    // Rebuilds the settings and both models over the current defaults. The earlier ones are
    // destroyed, so views have to be created after the last call.
    void make()
    {
        auto& clock = scheduler.manualClock();
        // A fixed start in UTC keeps the results independent of the machine's clock and time zone.
        clock.setWallStart(QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc()));
        settings = std::make_unique<ToolsSettings>(*defaults);
        keepAwake = std::make_unique<KeepAwake>(blocker, *settings, poster, scheduler);
        focus = std::make_unique<FocusTimer>(*settings, poster, scheduler, FocusTimer::PlaySound{});
    }
    // Moves the wall clock only: a clock set.
    void jumpWall(double seconds)
    {
        auto& clock = scheduler.manualClock();
        // The wall start is the wall time at clock reading zero, so the current reading has to be
        // taken off again. With a start of 9:00, a reading of 90 s and a jump of 600 s, 9:01:30
        // becomes 9:11:30 and the new start is 9:10:00. The reading itself stays at 90, so
        // scheduled work does not come any nearer.
        clock.setWallStart(clock.wallNow()
                               .addMSecs(static_cast<qint64>(seconds * 1000))
                               .addMSecs(-static_cast<qint64>(clock.now() * 1000)));
    }
};

QStringList titles(const QList<HubDesign::PillButton*>& buttons)
{
    QStringList made;
    for (const auto* button : buttons)
        made.append(button->text());
    return made;
}

// Gives the index of the first selected chip, or -1 when none is selected.
int selectedChip(const QList<ToolChip*>& chips)
{
    for (qsizetype index = 0; index < chips.size(); ++index)
        if (chips[index]->isSelected())
            return static_cast<int>(index);
    return -1;
}

// Reads the palette, so it sees a colour that a view sets there and not one from a style sheet.
QColor textColorOf(const QLabel* label) { return label->palette().color(QPalette::WindowText); }

// A fresh card of the same model rendered for review (so no animation is half way); the folder
// is under the build tree, never committed.
template <typename Card, typename Model>
void saveRendering(Model& model, HubCore::Scheduler& scheduler, const QString& name)
{
    const QString folder = QStringLiteral(BRIMVALE_BINARY_DIR "/test-output/tools");
    QDir().mkpath(folder);
    Card widget(model, scheduler);
    widget.show();
    QCoreApplication::processEvents();
    // The width is at least 300 and the height is what the card asks for; the events handled next
    // let the layout settle at that size.
    widget.resize(widget.sizeHint().expandedTo(QSize(300, 0)));
    QCoreApplication::processEvents();
    QPixmap pixmap(widget.size());
    // Needed because a new pixmap has undefined contents and the render call below leaves out the
    // window background.
    pixmap.fill(HubDesign::HubColor::Notch::background());
    widget.render(&pixmap, {}, {}, QWidget::DrawChildren);
    // Fails the test just when the file can't be written; the picture itself is not judged.
    EXPECT_TRUE(pixmap.save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}

} // namespace

TEST(ToolDurationText, showsMinutesOrHoursWithTwoDigitSecondsRoundedUpAndNeverNegative)
{
    // Seconds are rounded up before they are split: 59.2 becomes 60 and shows "1:00", and 3599.5
    // becomes 3600 and gains an hour field. 1453 is 24 × 60 + 13. Negative numbers and
    // not-a-number both show zero.
    const struct {
        double seconds;
        const char* text;
    } rows[] = {{-5, "0:00"},    {0, "0:00"},         {0.2, "0:01"},     {59.2, "1:00"},   {300, "5:00"},
                {1453, "24:13"}, {3599.5, "1:00:00"}, {3723, "1:02:03"}, {qQNaN(), "0:00"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.seconds);
        EXPECT_EQ(ToolDurationText::format(row.seconds), QString::fromUtf8(row.text));
    }
}

TEST(ToolChip, readsItsSelectionAsCheckedAndLeavesTheChangeToTheModel)
{
    int presses = 0;
    ToolChip chip(QStringLiteral("Until off"), false, [&] { ++presses; });
    chip.show();
    EXPECT_EQ(chip.minimumSizeHint(), chip.sizeHint()) << "the title never wraps or shrinks";
    // The inner margin takes the press too.
    QTest::mouseClick(&chip, Qt::LeftButton, {}, QPoint(chip.width() - 2, chip.height() / 2));
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(chip.isSelected()) << "pressing does not select by itself";
    // Screen readers take the state from this interface, so it is checked apart from isSelected.
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(&chip)->state().checked);

    chip.setSelected(true);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(&chip)->state().checked);

    HubDesign::IslandEnvironment environment;
    QWidget host;
    // The chips below are children of this host, so a change to its environment reaches them
    // without a call on the chip.
    HubDesign::IslandEnvironment::install(&host, &environment);
    ToolChip off(QStringLiteral("30 min"), false, {}, &host);
    ToolChip on(QStringLiteral("1 hr"), true, {}, &host);
    EXPECT_EQ(off.textColor(), HubDesign::HubColor::Notch::textSecondary(false));
    environment.setIncreasesContrast(true);
    EXPECT_EQ(off.textColor(), HubDesign::HubColor::Notch::textSecondary(true));
    // The selected chip is black on white, in contrast to the muted text and raised surface of the
    // other.
    EXPECT_EQ(on.textColor(), QColor(0, 0, 0));
    EXPECT_EQ(on.backgroundColor(), QColor(255, 255, 255));
    EXPECT_EQ(off.backgroundColor(), HubDesign::HubColor::Notch::surfaceElevated());
}

TEST(FocusCard, followsTheTimerThroughACountdownAndTicksOnlyWhileShown)
{
    Fixture f;
    FocusCard card(*f.focus, f.scheduler);
    EXPECT_EQ(card.titleView()->title()->text(), "Focus");
    EXPECT_EQ(card.timeLabel()->text(), "25:00");
    ASSERT_EQ(card.chips().size(), 4);
    EXPECT_EQ(card.chips()[0]->text(), "5 min");
    // Index 2 is the 25-minute preset, the default length.
    EXPECT_EQ(selectedChip(card.chips()), 2);
    EXPECT_EQ(titles(card.buttons()), QStringList{"Start"});
    EXPECT_EQ(card.progressBar(), nullptr);
    saveRendering<FocusCard>(*f.focus, f.scheduler, "focus-idle");

    card.chips()[0]->click();
    EXPECT_EQ(card.timeLabel()->text(), "5:00");
    EXPECT_EQ(selectedChip(card.chips()), 0);
    EXPECT_EQ(f.defaults->integerValue(ToolsSettings::focusMinutesKey()), 5);
    EXPECT_TRUE(f.focus->isIdle()) << "a chip starts nothing";

    card.show();
    EXPECT_FALSE(card.isTicking()) << "nothing ticks while idle";
    // The lists are fetched anew for each press because the card changes them with its state:
    // index 0 is Start here, then Pause, then Resume.
    card.buttons()[0]->click();
    EXPECT_TRUE(card.chips().isEmpty());
    ASSERT_NE(card.progressBar(), nullptr);
    EXPECT_EQ(titles(card.buttons()), (QStringList{"Pause", "Stop"}));
    EXPECT_EQ(card.timeLabel()->text(), "5:00");
    EXPECT_EQ(textColorOf(card.timeLabel()), HubDesign::HubColor::Notch::textPrimary());
    EXPECT_TRUE(card.isTicking());
    f.scheduler.advance(61);
    // 300 - 61 leaves 239 seconds, which is 3:59.
    EXPECT_EQ(card.timeLabel()->text(), "3:59");
    EXPECT_NEAR(card.progressBar()->fraction(), 61.0 / 300, 0.01);
    saveRendering<FocusCard>(*f.focus, f.scheduler, "focus-running");

    card.hide();
    EXPECT_FALSE(card.isTicking()) << "no repaint is timed while hidden";
    f.scheduler.advance(10);
    card.show();
    // 71 seconds have passed, ten of them while hidden, so 229 remain. The card can't have counted
    // that itself, as it was not ticking.
    EXPECT_EQ(card.timeLabel()->text(), "3:49") << "shown again, it reads the time anew";

    // Half a second more leaves 228.5, which rounds up to 229 and so still shows 3:49.
    f.scheduler.advance(0.5);
    card.buttons()[0]->click(); // Pause
    EXPECT_EQ(titles(card.buttons()), (QStringList{"Resume", "Stop"}));
    EXPECT_EQ(card.timeLabel()->text(), "3:49") << "the seconds left, rounded up";
    EXPECT_EQ(textColorOf(card.timeLabel()), HubDesign::HubColor::Notch::textSecondary(false));
    EXPECT_FALSE(card.isTicking());
    // Paused time must not count, so the bar has to stand at exactly the same value after thirty
    // more seconds.
    const double frozen = card.progressBar()->fraction();
    f.scheduler.advance(30);
    EXPECT_EQ(card.progressBar()->fraction(), frozen);
    saveRendering<FocusCard>(*f.focus, f.scheduler, "focus-paused");

    card.buttons()[0]->click(); // Resume
    // More than the 228.5 seconds left after the pause, so the countdown ends within this step.
    f.scheduler.advance(300);
    EXPECT_TRUE(f.focus->isIdle());
    EXPECT_EQ(titles(card.buttons()), QStringList{"Start"});
    EXPECT_EQ(card.chips().size(), 4);
    EXPECT_FALSE(card.isTicking());
    // Pausing and resuming must not leave a second end scheduled, which would post twice.
    EXPECT_EQ(f.poster.posted.size(), 1u);
}

TEST(FocusCard, neverShowsANegativeTime)
{
    Fixture f;
    FocusCard card(*f.focus, f.scheduler);
    card.show();
    f.settings->setFocusMinutes(5);
    f.focus->start();
    // The jump of 600 seconds exceeds the 300-second countdown, so the time left by the wall clock
    // is below zero. The scheduler moves just one second, which repaints the card but leaves the
    // countdown running. The text is then held at zero and the bar at full.
    f.jumpWall(600); // the wall clock passes the end; the countdown's own end has not come yet
    f.scheduler.advance(1);
    EXPECT_EQ(card.timeLabel()->text(), "0:00");
    EXPECT_EQ(card.progressBar()->fraction(), 1.0);
    EXPECT_FALSE(f.focus->isIdle());

    Fixture zero;
    zero.settings->setFocusMinutes(0);
    FocusCard zeroCard(*zero.focus, zero.scheduler);
    EXPECT_EQ(selectedChip(zeroCard.chips()), -1) << "a length that is no preset selects no chip";
    zero.focus->start();
    // A zero-length countdown is due at once, so this runs its end without moving the time.
    zero.scheduler.runDue();
    EXPECT_EQ(zeroCard.timeLabel()->text(), "0:00");
}

TEST(KeepAwakeCard, titlesItsLengths)
{
    // Lengths are cut to whole minutes, unlike the countdown text, which rounds up: 3599.9 gives
    // 59 min, and 3630 gives 60 minutes, hence "1 hr". Minutes that don't fill whole hours stay
    // minutes, so 5400 is "90 min".
    const struct {
        KeepAwake::Length length;
        const char* title;
    } rows[] = {{1800.0, "30 min"}, {3600.0, "1 hr"}, {7200.0, "2 hr"},  {std::nullopt, "Until off"},
                {5400.0, "90 min"}, {3630.0, "1 hr"}, {3599.9, "59 min"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.title);
        EXPECT_EQ(KeepAwakeCard::title(row.length), QString::fromUtf8(row.title));
    }
}

TEST(KeepAwakeCard, showsEachStateWithItsChipsAndTurnOff)
{
    Fixture f;
    KeepAwakeCard card(*f.keepAwake, f.scheduler);
    card.show();
    const QColor tertiary = HubDesign::HubColor::Notch::textTertiary(false);
    EXPECT_EQ(card.titleView()->title()->text(), "Keep Awake");
    EXPECT_EQ(card.statusLabel()->text(), "The computer sleeps as usual.");
    EXPECT_EQ(textColorOf(card.statusLabel()), tertiary);
    EXPECT_EQ(selectedChip(card.chips()), -1);
    EXPECT_TRUE(card.turnOffButton()->isHidden());
    saveRendering<KeepAwakeCard>(*f.keepAwake, f.scheduler, "keep-awake-off");

    // The status is checked right after the click with no turn of the event loop, so this relies
    // on the fake blocker answering within the call.
    card.chips()[1]->click(); // 1 hr
    EXPECT_EQ(card.statusLabel()->text(), "Turns off in");
    EXPECT_FALSE(card.timeLabel()->isHidden());
    EXPECT_EQ(card.timeLabel()->text(), "1:00:00");
    EXPECT_EQ(selectedChip(card.chips()), 1);
    EXPECT_FALSE(card.turnOffButton()->isHidden());
    EXPECT_TRUE(card.isTicking());
    f.scheduler.advance(90);
    // 3600 - 90 leaves 3510 seconds, or 58:30.
    EXPECT_EQ(card.timeLabel()->text(), "58:30");
    saveRendering<KeepAwakeCard>(*f.keepAwake, f.scheduler, "keep-awake-timed");

    card.hide();
    EXPECT_FALSE(card.isTicking());
    card.show();

    // Pressed while the timed hold is still on: the new choice replaces the old one without
    // turning off first.
    card.chips()[3]->click(); // until off
    EXPECT_EQ(card.statusLabel()->text(), "On until you turn it off.");
    EXPECT_EQ(textColorOf(card.statusLabel()), HubDesign::HubColor::Notch::textPrimary());
    EXPECT_TRUE(card.timeLabel()->isHidden());
    EXPECT_EQ(selectedChip(card.chips()), 3);
    // With no end there is no time to show, so a repaint timer would run for nothing.
    EXPECT_FALSE(card.isTicking());
    saveRendering<KeepAwakeCard>(*f.keepAwake, f.scheduler, "keep-awake-until-off");

    card.turnOffButton()->click();
    EXPECT_FALSE(f.keepAwake->isActive());
    EXPECT_EQ(card.statusLabel()->text(), "The computer sleeps as usual.");
    EXPECT_EQ(selectedChip(card.chips()), -1) << "the last choice is kept but shows no selection";

    // From here the fake refuses. The card must then show neither a selected chip nor the turn-off
    // button, since nothing is held.
    f.blocker.grants = false;
    card.chips()[0]->click();
    EXPECT_EQ(card.statusLabel()->text(), "The system did not allow it.");
    EXPECT_EQ(textColorOf(card.statusLabel()), HubDesign::textColor(HubCore::HubStatus::warning));
    EXPECT_EQ(selectedChip(card.chips()), -1);
    EXPECT_TRUE(card.turnOffButton()->isHidden());
    saveRendering<KeepAwakeCard>(*f.keepAwake, f.scheduler, "keep-awake-refused");

    // A later grant has to clear the refusal, so the warning does not stick.
    f.blocker.grants = true;
    card.chips()[0]->click();
    EXPECT_EQ(card.statusLabel()->text(), "Turns off in");
    EXPECT_EQ(selectedChip(card.chips()), 0);
    // Exactly the 30 minutes of the first chip: the hold ends by itself and the card goes back to
    // its first state.
    f.scheduler.advance(1800);
    EXPECT_EQ(card.statusLabel()->text(), "The computer sleeps as usual.");
    EXPECT_EQ(selectedChip(card.chips()), -1);
    EXPECT_FALSE(card.isTicking());
}

TEST(ToolsCompactView, showsTheCountdownBeforeTheCup)
{
    Fixture f;
    EXPECT_FALSE(ToolsCompactView::hasContent(*f.keepAwake, *f.focus));
    // Started before the view exists, so the view has to read the state when it is made and not
    // just follow later changes.
    f.keepAwake->start(7200.0);
    ToolsCompactView view(*f.keepAwake, *f.focus, f.scheduler);
    view.show();
    EXPECT_TRUE(view.timerSymbol()->isHidden());
    EXPECT_FALSE(view.cup()->isHidden());
    EXPECT_EQ(view.cup()->accessibleName(), "Keep Awake");

    // The view is already shown here, so this change has to reach it through the model.
    f.focus->start();
    EXPECT_FALSE(view.timerSymbol()->isHidden());
    EXPECT_EQ(view.timerSymbol()->text(), HubDesign::SystemSymbol::text(u"timer"));
    EXPECT_EQ(view.timerText()->text(), "25:00");
    EXPECT_TRUE(view.isTicking());
    f.scheduler.advance(1);
    EXPECT_EQ(view.timerText()->text(), "24:59");

    f.focus->pause();
    EXPECT_EQ(view.timerSymbol()->text(), HubDesign::SystemSymbol::text(u"pause.fill"));
    EXPECT_EQ(textColorOf(view.timerText()), HubDesign::HubColor::Notch::textSecondary(false));
    // The paused time stands still and needs no repaint, even though keep-awake is still on.
    EXPECT_FALSE(view.isTicking());
    f.focus->resume();
    EXPECT_EQ(textColorOf(view.timerText()), HubDesign::HubColor::Notch::textPrimary());
    view.hide();
    EXPECT_FALSE(view.isTicking());
}

TEST(ToolsSettingsView, writesTheDefaultsFileAndSwitchesTheHoldOfKeepAwake)
{
    QTemporaryDir config;
    Fixture f;
    // The folder inside the temporary directory does not exist yet, so the store has to create it.
    // The models still refer to the old store until make() runs on the next line.
    f.defaults = std::make_unique<HubCore::JsonFileDefaults>(config.filePath("brimvale/defaults.json"));
    f.make();
    ToolsSettingsView pane(*f.settings, *f.keepAwake);
    KeepAwakeCard card(*f.keepAwake, f.scheduler);
    EXPECT_TRUE(pane.soundSwitch()->isChecked());
    EXPECT_TRUE(pane.displaySwitch()->isChecked());

    pane.soundSwitch()->click();
    // A second store opened on the same path reads the file itself, which proves that the click
    // reached the disk and not just memory.
    EXPECT_EQ(
        HubCore::JsonFileDefaults(config.filePath("brimvale/defaults.json")).boolValue(ToolsSettings::focusSoundKey()),
        false);

    pane.displaySwitch()->click();
    EXPECT_TRUE(f.blocker.calls.isEmpty()) << "while off only the setting changes";
    // Switches the display setting back on, so that the hold started next includes the display.
    pane.displaySwitch()->click();

    f.keepAwake->start(std::nullopt);
    // Held is true for a hold that includes the display and false for one on the system alone;
    // false therefore does not mean that nothing is held.
    ASSERT_EQ(f.blocker.held, true);
    f.blocker.calls.clear();
    pane.displaySwitch()->click();
    // A single begin and no end before it: the running hold is exchanged for the new kind without
    // a gap in which the computer could sleep.
    EXPECT_EQ(f.blocker.calls, QStringList{"begin(system)"});
    EXPECT_EQ(f.blocker.held, false);
    EXPECT_EQ(HubCore::JsonFileDefaults(config.filePath("brimvale/defaults.json"))
                  .boolValue(ToolsSettings::keepsDisplayOnKey()),
              false);

    // Refused: the old hold stays, and the card says so.
    f.blocker.grants = false;
    // Asks for the display again and is refused. Held stays false, the system hold from before, so
    // keep-awake remains active while the card reports the refusal.
    pane.displaySwitch()->click();
    EXPECT_EQ(f.blocker.held, false);
    EXPECT_TRUE(f.keepAwake->isActive());
    EXPECT_EQ(card.statusLabel()->text(), "The system did not allow it.");
}

TEST(ToolsModule, offersItsStripIndicatorOnlyWhileACountdownOrKeepAwakeIsOn)
{
    TestSupport::TestServices services;
    ToolsModule module(ModuleToolsTests::toolsEnvironment(services.services()));
    module.start([] {});
    // Created after start, so it counts just the changes that follow.
    QSignalSpy changed(&module, &HubCore::HubModule::compactIndicatorChanged);
    EXPECT_FALSE(module.showsCompactIndicator());
    EXPECT_EQ(module.compactView(nullptr), nullptr);

    // Two tools start but the answer turns from no to yes once, so one signal is expected.
    module.keepAwake().start(7200.0);
    module.focus().start();
    EXPECT_TRUE(module.showsCompactIndicator());
    EXPECT_EQ(changed.count(), 1) << "told once, when the answer changed";
    // Made without a parent, so the test owns the widget. It is declared after the module and is
    // therefore destroyed before the models it shows.
    std::unique_ptr<QWidget> compact(module.compactView(nullptr));
    EXPECT_NE(qobject_cast<ToolsCompactView*>(compact.get()), nullptr);

    module.focus().pause();
    EXPECT_TRUE(module.showsCompactIndicator()) << "a paused countdown still shows";
    bool stopped = false;
    module.stop([&] { stopped = true; });
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(module.showsCompactIndicator());
    // The second signal belongs to the stop, which ends both tools; the pause added none because
    // the indicator stayed.
    EXPECT_EQ(changed.count(), 2);

    // The module is stopped by now, so its page and settings pane have to be available without it
    // running.
    std::unique_ptr<QWidget> page(module.expandedView(nullptr));
    auto* tools = qobject_cast<ToolsExpandedView*>(page.get());
    ASSERT_NE(tools, nullptr);
    EXPECT_NE(tools->focusCard(), nullptr);
    EXPECT_NE(tools->keepAwakeCard(), nullptr);
    std::unique_ptr<QWidget> pane(module.settingsView(nullptr));
    EXPECT_NE(qobject_cast<ToolsSettingsView*>(pane.get()), nullptr);
}
