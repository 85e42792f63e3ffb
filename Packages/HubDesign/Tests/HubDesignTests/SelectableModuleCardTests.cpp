/*
 * Tests two onboarding controls that share a host with a fixed tint: a card that can be selected
 * and a row of step dots. Both move to a new state through an AnimationDriver, and the tests set
 * its time by hand, so intermediate frames are checked without waiting for a clock. A click on the
 * card just runs the caller's action; the selection changes through setSelected. The expected
 * colours come from the host's palette, and the accessible state is read through Qt's
 * accessibility interface.
 */
#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/SelectableModuleCard.h>
#include <HubDesign/Components/StepDots.h>
#include <HubDesign/Components/SystemPalette.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubMotion.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace HubDesign;

namespace {

// Hosts views with a known tint and an environment whose motion setting the test picks.
struct Host {
    QWidget window;
    IslandEnvironment environment;

    explicit Host(bool reducesMotion)
    {
        // Set before any view is made, so each one starts under the chosen motion setting.
        environment.setReducesMotion(reducesMotion);
        IslandEnvironment::install(&window, &environment);
        QPalette palette = window.palette();
        // Must stay the same colour that tint() returns, since the colour checks compare views
        // against it.
        palette.setColor(QPalette::Highlight, QColor(0x30, 0xD1, 0x58));
        window.setPalette(palette);
    }
    QColor tint() const { return QColor(0x30, 0xD1, 0x58); }
    QColor separator() const { return SystemPalette::separator(window.palette()); }
};

// The window owns the card, so callers keep a plain pointer and do not delete it. The clicks
// counter is held by address and must outlive the clicks made on the card.
SelectableModuleCard* makeCard(Host& host, bool selected, int* clicks = nullptr,
                               const QString& title = QStringLiteral("Calendar"))
{
    auto* card = new SelectableModuleCard(
        QStringLiteral("calendar"), HubColor::Module::calendar(), title, selected,
        [clicks] {
            if (clicks)
                ++*clicks;
        },
        &host.window);
    card->resize(320, card->height());
    return card;
}

} // namespace

TEST(SelectableModuleCard, anUnselectedCardHasNoMarkAPlainBorderAndNoGrowth)
{
    Host host(false);
    SelectableModuleCard* card = makeCard(host, false);
    EXPECT_EQ(card->checkmarkOpacity(), 0.0);
    EXPECT_EQ(card->borderColor(), host.separator());
    EXPECT_EQ(card->currentScale(), 1.0);
    EXPECT_FALSE(card->isChecked());
}

TEST(SelectableModuleCard, selectingSpringsTheCardAndItsMarkIn)
{
    Host host(false);
    SelectableModuleCard* card = makeCard(host, false);
    // The state is set at once but the look follows the animation, so the values are read at
    // chosen times below.
    card->setSelected(true);
    AnimationDriver* animation = card->selectionAnimation();
    ASSERT_EQ(animation->state(), QAbstractAnimation::Running);
    EXPECT_EQ(animation->animation(), HubMotion::select);

    // Early in the spring the mark is still short of full size, while the card has already begun
    // to grow.
    animation->setCurrentTime(40);
    EXPECT_GT(card->checkmarkScale(), HubMotion::checkmarkStartScale);
    EXPECT_LT(card->checkmarkScale(), 1.0);
    EXPECT_GT(card->currentScale(), 1.0);

    // Reaching the duration stops the animation, and the values must then sit exactly on their
    // targets with no remainder of the spring.
    animation->setCurrentTime(animation->duration());
    EXPECT_EQ(animation->state(), QAbstractAnimation::Stopped);
    EXPECT_DOUBLE_EQ(card->currentScale(), HubMotion::selectedScale);
    EXPECT_EQ(card->checkmarkOpacity(), 1.0);
    EXPECT_EQ(card->checkmarkScale(), 1.0);
    EXPECT_EQ(card->borderColor(), host.tint());
    EXPECT_TRUE(card->isChecked());
}

TEST(SelectableModuleCard, reducedMotionFadesOnlyAndNeverGrows)
{
    Host host(true);
    SelectableModuleCard* card = makeCard(host, false);
    card->setSelected(true);
    AnimationDriver* animation = card->selectionAnimation();
    EXPECT_EQ(animation->animation(), HubMotion::reduced);
    EXPECT_EQ(animation->duration(), 200);

    // Sampled from start to end, because a scale that moved and came back would pass a check of
    // the end alone.
    for (int ms : {0, 50, 100, 150, 200}) {
        SCOPED_TRACE(ms);
        animation->setCurrentTime(ms);
        EXPECT_EQ(card->currentScale(), 1.0);
        EXPECT_EQ(card->checkmarkScale(), 1.0);
    }
    EXPECT_EQ(card->checkmarkOpacity(), 1.0);
    EXPECT_EQ(card->borderColor(), host.tint());

    card->setSelected(false);
    // Halfway through the 200 ms the mark is partly faded, so deselecting fades as well instead of
    // switching off.
    animation->setCurrentTime(100);
    EXPECT_GT(card->checkmarkOpacity(), 0.0);
    EXPECT_LT(card->checkmarkOpacity(), 1.0);
    EXPECT_EQ(card->checkmarkScale(), 1.0);
}

TEST(SelectableModuleCard, aClickRunsTheActionAndLeavesTheSelectionToTheCaller)
{
    Host host(false);
    int clicks = 0;
    SelectableModuleCard* card = makeCard(host, false, &clicks);
    host.window.resize(400, 200);
    host.window.show();
    // Empty space near the trailing edge still belongs to the card.
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() - 6, card->height() / 2));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(card->isSelected());
    EXPECT_FALSE(card->isChecked()) << "the click does not toggle the state";

    card->setSelected(true);
    // Assistive tools have to learn of the selection too, through the checked state, and get the
    // title as the name.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(card);
    ASSERT_NE(accessible, nullptr);
    EXPECT_TRUE(accessible->state().checked);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Calendar"));
}

TEST(SelectableModuleCard, onlyTheRoundedCardTakesClicksNotTheMarginAroundIt)
{
    Host host(false);
    int clicks = 0;
    SelectableModuleCard* card = makeCard(host, false, &clicks);
    card->resize(400, card->height());
    host.window.resize(420, 200);
    host.window.show();
    // The card is 80 high and 400 / 1.02 wide, centred: the rest is room for its growth.
    const int middleY = card->height() / 2;
    // At rest the card is about 392 wide, which leaves about 3.9 on each side: x = 1 and x = 398
    // miss it and x = 388 hits. The point (6, 2) is past the side margin but is cut off by the
    // rounded corner.
    struct Row {
        const char* name;
        QPoint at;
        int clicks;
    } rows[] = {
        {"leading margin", {1, middleY}, 0},
        {"trailing margin", {card->width() - 2, middleY}, 0},
        {"margin above", {card->width() / 2, 0}, 0},
        {"outside the rounded corner", {6, 2}, 0},
        {"empty space inside", {card->width() - 12, middleY}, 1},
        {"inside near the top edge", {card->width() / 2, 2}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The counter is shared by all rows, so it is cleared to make each one count its own
        // click.
        clicks = 0;
        QTest::mouseClick(card, Qt::LeftButton, {}, row.at);
        EXPECT_EQ(clicks, row.clicks);
    }

    // A selected card has grown, and so has the area that takes clicks.
    card->setSelected(true);
    // Jumps to the end of the growth. At full scale the card is 80 * 1.02 = 81.6 high, enough to
    // reach y = 0, where the same click missed before.
    card->selectionAnimation()->finishNow();
    clicks = 0;
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, 0));
    EXPECT_EQ(clicks, 1);
}

TEST(SelectableModuleCard, aLongTitleIsCutAtTheEndOfTheSecondLine)
{
    Host host(false);
    const QString longTitle = QStringLiteral(
        "A module with a name far too long to fit on two lines of this narrow card");
    SelectableModuleCard* card = makeCard(host, false, nullptr, longTitle);
    // Narrow enough that the title needs more than two lines.
    card->resize(200, card->height());
    const QStringList lines = card->titleLines();
    // Stops the test here on a wrong count, since the next check reads the second line by index.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.at(1).endsWith(QChar(0x2026))) << lines.at(1).toStdString();
    EXPECT_EQ(makeCard(host, false)->titleLines(), QStringList{QStringLiteral("Calendar")});
}

TEST(StepDots, tintsOnlyTheCurrentDotAndReadsAsOneValue)
{
    Host host(false);
    struct Row {
        int count;
        int current;
        int tinted;
        const char* value;
    };
    // The value reads as current + 1 over count, so index 1 of 4 gives "2/4". An index outside the
    // row is not clamped: 3 of 3 reads "4/3" and -1 reads "0/3", and no dot is tinted, which the
    // -1 in the third column stands for.
    const Row rows[] = {{4, 1, 1, "2/4"}, {3, 0, 0, "1/3"}, {3, 3, -1, "4/3"}, {3, -1, -1, "0/3"}, {0, 0, -1, "1/0"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        auto* dots = new StepDots(row.count, row.current, &host.window);
        for (int i = 0; i < row.count; ++i)
            EXPECT_EQ(dots->dotColor(i), i == row.tinted ? host.tint() : host.separator()) << i;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(dots);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Value), QString::fromLatin1(row.value));
        EXPECT_EQ(accessible->childCount(), 0) << "the dots are not read one by one";
    }
    // With no dots there are no gaps either, so the width is 0 and not negative.
    EXPECT_EQ(StepDots(0, 0).sizeHint().width(), 0);
    // Four dots of 7 with three gaps of 6 between them: 28 + 18 = 46 wide and 7 high.
    EXPECT_EQ(StepDots(4, 0).sizeHint(), QSize(4 * 7 + 3 * 6, 7));
}

TEST(StepDots, movingTheCurrentStepCrossFadesOverTheControlCurve)
{
    Host host(false);
    auto* dots = new StepDots(3, 0, &host.window);
    dots->setCurrent(1);
    AnimationDriver* animation = dots->animation();
    EXPECT_EQ(animation->animation(), HubMotion::control);
    // Midway the dot being left shows neither end colour, while dot 2, which takes no part in the
    // move, keeps the separator colour.
    animation->setCurrentTime(100);
    EXPECT_NE(dots->dotColor(0), host.tint());
    EXPECT_NE(dots->dotColor(0), host.separator());
    EXPECT_EQ(dots->dotColor(2), host.separator());
    // By 200 ms the fade is over and the two dots have swapped colours exactly.
    animation->setCurrentTime(200);
    EXPECT_EQ(dots->dotColor(0), host.separator());
    EXPECT_EQ(dots->dotColor(1), host.tint());
}
