/*
 * Checks what a power peek draws and how it follows the announcer behind it. The fixture feeds a
 * state to a real PowerAnnouncer, builds a PowerPeekView over it inside an island and shows both,
 * so later updates reach the view in the same way as in use. The first test covers the look of a
 * first state, the second the transitions between states, and the third a battery that is missing,
 * appears and goes again.
 */
#include <NotchKit/SystemEvents/PowerAnnouncer.h>
#include <NotchKit/Views/BatteryGlyph.h>
#include <NotchKit/Views/PowerPeekView.h>

#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/PeekLayout.h>
#include <HubDesign/Components/PercentText.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubMotion.h>
#include <HubDesign/Tokens/HubStatus.h>

#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/WidgetPixels.h>

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

using NotchKit::BatteryState;
using NotchKit::PowerAnnouncer;
using NotchKit::PowerPeekView;

namespace {

// An island with its environment, showing one power peek over an announcer the test feeds.
struct PeekFixture {
    PeekFixture()
    {
        // The environment is in place before show() builds a view in the island. Tests set
        // contrast and motion on it before calling show(), so the first drawing already follows
        // them.
        HubDesign::IslandEnvironment::install(&island, &environment);
        island.resize(400, 40);
    }
    PowerPeekView* show(const std::optional<BatteryState>& state)
    {
        // The state goes in before the view exists, so the view starts with it and has no earlier
        // state to animate from.
        announcer.update(state);
        view = new PowerPeekView(&announcer, &island);
        view->resize(island.size());
        // The island must be visible, because isVisible() on a child is false while its parent is
        // hidden, whatever the child's own setting.
        island.show();
        return view;
    }
    // Needs show() first, since view is null until then.
    bool drawsAnything() const { return TestSupport::drawsAnything(*view); }

    TestSupport::FakeActivityPoster poster;
    PowerAnnouncer announcer{poster};
    HubDesign::IslandEnvironment environment;
    // Declared after the announcer and the environment, so it is destroyed before them and takes
    // the view, its child, along while both still exist.
    QWidget island;
    PowerPeekView* view = nullptr;
};

} // namespace

TEST(PowerPeekView, drawsTheSymbolColourTitleAndChargeOfEachState)
{
    struct Row {
        const char* name;
        BatteryState state;
        bool increasedContrast;
        const char* symbol;
        // The colours of the symbol and of the battery's fill are separate: on battery the symbol
        // stays in the secondary text colour while the fill carries the warning or critical
        // colour.
        QColor symbolColor;
        const char* title;
        QColor fill;
    };
    const QColor white = HubDesign::HubColor::Notch::textPrimary();
    const QColor ok = HubDesign::color(HubDesign::HubStatus::ok);
    // The second and the last row belong together. At 15 % with the plug in the fill stays white,
    // while at 10 % on battery it is critical. Higher contrast changes the secondary colour of the
    // symbol.
    const Row rows[] = {
        {"charging", BatteryState(0.55, true, true, false), false, "bolt.fill", ok, "Charging", ok},
        {"plugged in at 15 %, never critical", BatteryState(0.15, false, true, false), false, "powerplug.fill", white,
         "Plugged in", white},
        {"Low Power Mode on battery", BatteryState(0.5, false, false, true), false, "bolt.slash.fill",
         HubDesign::HubColor::Notch::textSecondary(false), "On battery",
         HubDesign::color(HubDesign::HubStatus::warning)},
        {"low on battery, higher contrast", BatteryState(0.1, false, false, false), true, "bolt.slash.fill",
         HubDesign::HubColor::Notch::textSecondary(true), "On battery",
         HubDesign::color(HubDesign::HubStatus::critical)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new fixture for each row makes every state a first state, so colours can be read at
        // once without waiting for an animation.
        PeekFixture f;
        f.environment.setIncreasesContrast(row.increasedContrast);
        PowerPeekView* view = f.show(row.state);
        EXPECT_EQ(view->symbol(), QString::fromLatin1(row.symbol));
        EXPECT_EQ(view->shownSymbolColor(), row.symbolColor);
        EXPECT_EQ(view->titleText()->text(), QString::fromLatin1(row.title));
        EXPECT_EQ(view->percentageText()->text(), HubDesign::percentText(row.state.level));
        EXPECT_EQ(view->percentageText()->color(), white) << "the value carries no status";
        EXPECT_EQ(view->glyph()->level(), row.state.level);
        EXPECT_EQ(view->glyph()->shownFill(), row.fill) << "the first state is drawn without a transition";
        EXPECT_TRUE(f.drawsAnything());
    }
}

TEST(PowerPeekView, followsTheAnnouncerWhileShownWithOneShortTransition)
{
    for (const bool reducesMotion : {false, true}) {
        SCOPED_TRACE(reducesMotion ? "reduced motion" : "full motion");
        PeekFixture f;
        f.environment.setReducesMotion(reducesMotion);
        PowerPeekView* view = f.show(BatteryState(0.8, false, true, false));
        EXPECT_NE(f.view->transition()->state(), QAbstractAnimation::Running);

        // The level stays at 0.8 and only the charging changes, so the transition checked here is
        // the one for symbol and title, not the one for the level.
        f.announcer.update(BatteryState(0.8, true, true, false));
        EXPECT_EQ(view->symbol(), QStringLiteral("bolt.fill"));
        EXPECT_EQ(view->titleText()->text(), QStringLiteral("Charging"));
        EXPECT_EQ(view->transition()->state(), QAbstractAnimation::Running);
        EXPECT_EQ(view->transition()->animation(), HubDesign::HubMotion::control) << "the same curve either way";
        // Ends the running transition, so that the next update starts from a view at rest.
        view->transition()->finishNow();

        f.announcer.update(BatteryState(0.83, true, true, false));
        EXPECT_EQ(view->percentageText()->text(), HubDesign::percentText(0.83));
        // level() gives the new value at once, although the glyph has its own animation for
        // getting there.
        EXPECT_EQ(view->glyph()->level(), 0.83);
        EXPECT_EQ(view->glyph()->levelAnimation()->animation(), HubDesign::HubMotion::control);
    }
}

TEST(PowerPeekView, drawsNothingWithoutABattery)
{
    PeekFixture f;
    PowerPeekView* view = f.show(std::nullopt);
    // The island is shown, so an invisible layout can only come from the view hiding it itself.
    EXPECT_FALSE(view->layoutView()->isVisible());
    EXPECT_FALSE(f.drawsAnything());

    // The same view has to bring its layout back when a battery appears, and hide it again when
    // the battery goes.
    f.announcer.update(BatteryState(0.5, false, false, false));
    EXPECT_TRUE(view->layoutView()->isVisible());
    EXPECT_EQ(view->titleText()->text(), QStringLiteral("On battery"));
    f.announcer.update(std::nullopt);
    EXPECT_FALSE(view->layoutView()->isVisible());
    EXPECT_FALSE(f.drawsAnything());
}
