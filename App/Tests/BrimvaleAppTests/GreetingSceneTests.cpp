/*
 * Steps the greeting scene through its entrance, waves and hops without waiting for real time. Two
 * clocks are moved separately: the ManualScheduler decides when waves and hops start, while each
 * animation driver is set to a given millisecond to read a pose within the movement. Advancing one
 * does not move the other, so a test can have reached the second wave with the entrance still at
 * its start. Stage joins scene, host and environment; the other tests cover the look,
 * accessibility, the splitting of text and optional pictures.
 */
#include <App/Onboarding/GreetingScene.h>

#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Components/IslandEnvironment.h>

#include <TestSupport/ManualScheduler.h>
#include <TestSupport/WidgetPixels.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace Brimvale {
namespace {

using Badge = GreetingScene::ModuleBadge;
using Pose = GreetingScene::Pose;

const QString message = QStringLiteral("Your updates will show up right here");

QList<Badge> threeBadges()
{
    return {{QStringLiteral("calendar"), QStringLiteral("calendar"), QColor(0xFF, 0x45, 0x3A)},
            {QStringLiteral("shelf"), QStringLiteral("folder"), QColor(0x0A, 0x84, 0xFF)},
            {QStringLiteral("tools"), QStringLiteral("timer"), QColor(0x30, 0xD1, 0x58)}};
}

// A scene inside a host that carries its island environment, on virtual time.
struct Stage {
    // The order of these members matters. They are destroyed in reverse, so the host goes first
    // and takes the scene with it while the environment and scheduler the scene uses still exist.
    TestSupport::ManualScheduler scheduler;
    HubDesign::IslandEnvironment environment;
    QWidget host;
    // Owned by the host as its child. Deleting it earlier is allowed, as a QObject leaves its
    // parent's list when destroyed.
    GreetingScene* scene;

    explicit Stage(const QString& greeting = QStringLiteral("Hello"), QList<Badge> badges = threeBadges(),
                   bool reducesMotion = false)
    {
        // Set before the scene is made, so the scene starts out with the right motion setting
        // instead of switching to it.
        environment.setReducesMotion(reducesMotion);
        HubDesign::IslandEnvironment::install(&host, &environment);
        scene = new GreetingScene(greeting, message, std::move(badges), scheduler, &host);
        host.resize(400, 100);
        // The host has no layout, so the scene is sized by hand, after the host has its own size.
        scene->setGeometry(host.rect());
    }

    // Entrance clock, in seconds since the scene came on screen.
    void at(double seconds) { scene->entranceDriver()->setCurrentTime(static_cast<int>(std::lround(seconds * 1000))); }
    // Reaching its duration also stops the driver, as with any QAbstractAnimation that has no
    // loops left.
    void settle() { scene->entranceDriver()->setCurrentTime(scene->entranceDriver()->duration()); }
};

bool isRunning(const HubDesign::AnimationDriver* driver) { return driver->state() == QAbstractAnimation::Running; }

// Exact comparisons on purpose: a settled element must be at its place and not merely close to it.
void expectShownPose(const Pose& pose)
{
    EXPECT_EQ(pose.opacity, 1.0);
    EXPECT_EQ(pose.scale, 1.0);
    EXPECT_EQ(pose.verticalOffset, 0.0);
    EXPECT_EQ(pose.blur, 0.0);
    EXPECT_EQ(pose.angle, 0.0);
}

// Every element of a "Hello" scene with three badges, with when it starts entering and how it
// waits hidden before.
struct Entrance {
    const char* name;
    std::function<Pose(const GreetingScene&)> pose;
    // In seconds on the entrance clock.
    double delay;
    Pose hidden;
};

// The rows are in order of their delays: the hand at 0.15, five letters from 0.25 to 0.45, the
// message at 0.75 and the badges at 1.0, 1.07 and 1.14. "Hello" gives the five letters and
// threeBadges() the three badges.
std::vector<Entrance> entrances()
{
    std::vector<Entrance> rows;
    rows.push_back({"hand", [](const GreetingScene& s) { return s.handPose(); }, 0.15, {0, 0.4, 0, 0, 0}});
    for (int i = 0; i < 5; ++i)
        rows.push_back(
            {"letter", [i](const GreetingScene& s) { return s.letterPose(i); }, 0.25 + 0.05 * i, {0, 1, 10, 6, 0}});
    rows.push_back({"message", [](const GreetingScene& s) { return s.messagePose(); }, 0.75, {0, 1, 6, 0, 0}});
    for (int i = 0; i < 3; ++i)
        rows.push_back(
            {"badge", [i](const GreetingScene& s) { return s.badgePose(i); }, 1.0 + 0.07 * i, {0, 0.4, 0, 0, 0}});
    return rows;
}

TEST(GreetingSceneTimeline, everyElementWaitsHiddenUntilItsDelayThenEntersAndSettlesInPlace)
{
    Stage stage;
    EXPECT_FALSE(stage.scene->isShown());
    EXPECT_FALSE(isRunning(stage.scene->entranceDriver())) << "nothing runs before the scene is on screen";
    EXPECT_FALSE(TestSupport::drawsAnything(*stage.scene));

    // The show event is delivered within show(), so the state can be checked right after it.
    stage.host.show();
    ASSERT_TRUE(stage.scene->isShown());
    ASSERT_TRUE(isRunning(stage.scene->entranceDriver()));

    const std::vector<Entrance> rows = entrances();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Entrance& row = rows[r];
        SCOPED_TRACE(testing::Message() << row.name << " (row " << r << ")");
        // 10 ms before the start and 30 ms after it. Neighbouring letters are 50 ms apart, so the
        // clock only moves forward: 0.28 for the first letter, then 0.29 for the second. The
        // rounding in at() keeps floating-point error from costing a millisecond.
        stage.at(row.delay - 0.01);
        const Pose before = row.pose(*stage.scene);
        EXPECT_EQ(before.opacity, row.hidden.opacity);
        EXPECT_DOUBLE_EQ(before.scale, row.hidden.scale);
        EXPECT_DOUBLE_EQ(before.verticalOffset, row.hidden.verticalOffset);
        EXPECT_DOUBLE_EQ(before.blur, row.hidden.blur);

        stage.at(row.delay + 0.03);
        const Pose entering = row.pose(*stage.scene);
        // Strictly between the ends, so an element that jumps straight to its place fails.
        EXPECT_GT(entering.opacity, 0.0);
        EXPECT_LT(entering.opacity, 1.0);
    }

    // Ends the entrance, after which the driver must have stopped by itself.
    stage.settle();
    EXPECT_FALSE(isRunning(stage.scene->entranceDriver()));
    for (const Entrance& row : rows) {
        SCOPED_TRACE(row.name);
        expectShownPose(row.pose(*stage.scene));
    }
    EXPECT_TRUE(TestSupport::drawsAnything(*stage.scene));
}

TEST(GreetingSceneTimeline, wavesFirstAfterAPauseThenWavesAndHopsTogetherEveryInterval)
{
    Stage stage;
    stage.host.show();
    EXPECT_TRUE(stage.scene->isWaving());

    // Tests the pause from both sides: nothing at 0.44 s, the wave at 0.45 s.
    stage.scheduler.advance(0.44);
    EXPECT_EQ(stage.scene->waves(), 0);
    stage.scheduler.advance(0.01);
    EXPECT_EQ(stage.scene->waves(), 1) << "the first wave at 0.45 s";
    EXPECT_EQ(stage.scene->hops(), 0) << "the badges do not hop with the first wave";
    EXPECT_TRUE(isRunning(stage.scene->waveDriver()));
    EXPECT_FALSE(isRunning(stage.scene->hopDriver()));

    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        // Again from both sides of the 5 s interval, so the waves fall at 5.45, 10.45 and 15.45 s.
        // The hops stay one behind the waves because the first wave had none.
        stage.scheduler.advance(4.99);
        EXPECT_EQ(stage.scene->waves(), round);
        stage.scheduler.advance(0.01);
        EXPECT_EQ(stage.scene->waves(), round + 1);
        EXPECT_EQ(stage.scene->hops(), round);
        EXPECT_TRUE(isRunning(stage.scene->waveDriver()));
        EXPECT_TRUE(isRunning(stage.scene->hopDriver()));
        // Each wave schedules the next one. A second pending entry would mean two chains running
        // side by side and waves coming too often.
        EXPECT_EQ(stage.scheduler.pendingCount(), 1u) << "one pending wave at a time";
    }
}

TEST(GreetingSceneTimeline, leavingTheScreenStopsEveryClockAndComingBackWavesAgainWithoutReplayingTheEntrance)
{
    struct Row {
        const char* name;
        // Two ways off the screen, the widget being hidden or the island not showing. Either must
        // stop the scene, and undoing it must start the scene again.
        std::function<void(Stage&)> leave;
        std::function<void(Stage&)> comeBack;
    };
    const Row rows[] = {
        {"hidden", [](Stage& s) { s.host.hide(); }, [](Stage& s) { s.host.show(); }},
        {"island not showing", [](Stage& s) { s.environment.setShowing(false); },
         [](Stage& s) { s.environment.setShowing(true); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Stage stage;
        stage.host.show();
        // 0.45 s for the first wave and 5 s for the second, which also brings the first hop.
        stage.scheduler.advance(5.45);
        ASSERT_EQ(stage.scene->waves(), 2);
        // The scheduler only starts the wave. Its driver is still at 0, where the hand is at rest,
        // so it is moved into the swing to have something to reset.
        stage.scene->waveDriver()->setCurrentTime(200);
        ASSERT_NE(stage.scene->handPose().angle, 0.0);

        row.leave(stage);
        EXPECT_FALSE(stage.scene->isWaving());
        EXPECT_EQ(stage.scheduler.pendingCount(), 0u);
        for (const auto* driver : {stage.scene->entranceDriver(), stage.scene->waveDriver(), stage.scene->hopDriver()})
            EXPECT_FALSE(isRunning(driver));
        // Only the scheduler was advanced, so the entrance was still at its beginning when the
        // scene left. Leaving therefore has to finish the entrance as well as bring the hand and
        // badges to rest; freezing them would fail here.
        expectShownPose(stage.scene->handPose());
        expectShownPose(stage.scene->badgePose(2));
        // Long enough for six more waves, had the chain survived.
        stage.scheduler.advance(30);
        EXPECT_EQ(stage.scene->waves(), 2);
        EXPECT_EQ(stage.scene->hops(), 1);

        row.comeBack(stage);
        EXPECT_FALSE(isRunning(stage.scene->entranceDriver()));
        expectShownPose(stage.scene->letterPose(4));
        // Coming back begins with the short first pause again, not with the rest of the 5 s
        // interval.
        stage.scheduler.advance(0.45);
        EXPECT_EQ(stage.scene->waves(), 3);
    }
}

TEST(GreetingSceneTimeline, removingTheSceneBeforeTheFirstWaveCancelsIt)
{
    Stage stage;
    stage.host.show();
    // Before the first wave at 0.45 s, so its call is still pending when the scene is deleted.
    stage.scheduler.advance(0.3);
    delete stage.scene;
    EXPECT_EQ(stage.scheduler.pendingCount(), 0u);
    // Passes the time of the cancelled wave. A call left behind would now run on a deleted scene.
    stage.scheduler.advance(1);
}

TEST(GreetingSceneTimeline, anEntranceStartedWhileHiddenWaitsForTheScreen)
{
    Stage stage;
    // The widget becomes visible while its island is not showing. Both are needed before the scene
    // counts as shown and either clock starts.
    stage.environment.setShowing(false);
    stage.host.show();
    EXPECT_FALSE(stage.scene->isShown());
    EXPECT_EQ(stage.scheduler.pendingCount(), 0u);
    stage.environment.setShowing(true);
    EXPECT_TRUE(stage.scene->isShown());
    EXPECT_TRUE(isRunning(stage.scene->entranceDriver()));
}

TEST(GreetingSceneWave, swingsUpBackAndUpAgainWithinItsAnglesThenRestsAtZero)
{
    Stage stage;
    stage.host.show();
    // Finishes the entrance, so the hand's pose comes from the wave alone.
    stage.settle();
    stage.scheduler.advance(0.45);
    HubDesign::AnimationDriver* wave = stage.scene->waveDriver();
    EXPECT_EQ(wave->duration(), 900);

    // Sets the wave's time and reads the angle at once; the pose follows the driver's current time
    // with no event loop in between.
    const auto angleAt = [&](int ms) {
        wave->setCurrentTime(ms);
        return stage.scene->handPose().angle;
    };
    EXPECT_EQ(angleAt(0), 0.0);
    EXPECT_GT(angleAt(180), 5.0) << "turned clockwise, up";
    EXPECT_LT(angleAt(360), 0.0) << "swung back past rest";
    EXPECT_GT(angleAt(540), 5.0) << "up again";
    // Samples the whole swing in steps of 10 ms, both ends included, to catch an overshoot between
    // the moments tested above: at most 18 one way and 8 the other.
    for (int ms = 0; ms <= 900; ms += 10) {
        SCOPED_TRACE(ms);
        const double angle = angleAt(ms);
        EXPECT_LE(angle, 18.0);
        EXPECT_GE(angle, -8.0);
    }
    // Exactly zero, so the hand does not jump when the wave ends.
    EXPECT_EQ(angleAt(900), 0.0);
    EXPECT_FALSE(isRunning(wave));
}

TEST(GreetingSceneWave, theHandTurnsAboutItsWristNotItsCentre)
{
    Stage stage;
    stage.host.show();
    stage.settle();
    stage.scheduler.advance(0.45);
    // A moment when the hand is well turned, by more than 5 degrees. At rest the transform would
    // tell nothing about its pivot.
    stage.scene->waveDriver()->setCurrentTime(180);

    const QRectF hand = stage.scene->handRect();
    const QTransform transform = stage.scene->handTransform();
    // The pivot lies at 80 % of the width and 90 % of the height. In a 20 by 20 hand at the origin
    // that is (16, 18), with the centre at (10, 10).
    const QPointF wrist(hand.x() + 0.8 * hand.width(), hand.y() + 0.9 * hand.height());
    const QPointF wristMoved = transform.map(wrist) - wrist;
    // A pivot maps onto itself; the tolerance only takes up floating-point error.
    EXPECT_LT(std::hypot(wristMoved.x(), wristMoved.y()), 1e-9);
    const QPointF centreMoved = transform.map(hand.center()) - hand.center();
    // The centre has to move by more than a pixel, which a turn about the centre would not do.
    EXPECT_GT(std::hypot(centreMoved.x(), centreMoved.y()), 1.0);
    // Clockwise on screen: the top of the hand swings right.
    EXPECT_GT(transform.map(QPointF(wrist.x(), hand.top())).x(), wrist.x());
}

TEST(GreetingSceneHop, badgesLeaveTheGroundOneAfterAnotherAndLand)
{
    Stage stage;
    stage.host.show();
    stage.settle();
    // The second wave, the first one that comes with a hop.
    stage.scheduler.advance(5.45);
    HubDesign::AnimationDriver* hop = stage.scene->hopDriver();
    ASSERT_TRUE(isRunning(hop));

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The badges leave at 0.30, 0.36 and 0.42 s on the hop's clock. Each is looked at 10 ms
        // before and 160 ms after, so the first at 290 and 460 ms. The clock then goes back to 350
        // ms for the second, which works because a pose depends only on the current time.
        const double leaves = 0.3 + 0.06 * i;
        hop->setCurrentTime(static_cast<int>(std::lround((leaves - 0.01) * 1000)));
        EXPECT_EQ(stage.scene->badgePose(i).verticalOffset, 0.0);
        hop->setCurrentTime(static_cast<int>(std::lround((leaves + 0.16) * 1000)));
        const double top = stage.scene->badgePose(i).verticalOffset;
        EXPECT_LT(top, -1.0) << "up is negative";
        EXPECT_GE(top, -4.0);
        EXPECT_EQ(stage.scene->badgePose(i).opacity, 1.0);
    }
    // At the end the last badge has landed too, not just the first.
    hop->setCurrentTime(hop->duration());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(stage.scene->badgePose(i).verticalOffset, 0.0);
}

TEST(GreetingSceneHop, withoutModulesThereIsNoBadgeAndNothingHops)
{
    Stage stage(QStringLiteral("Hello"), {});
    stage.host.show();
    // Time for the second wave, which would start the hop if there were badges.
    stage.scheduler.advance(5.45);
    EXPECT_EQ(stage.scene->waves(), 2);
    EXPECT_FALSE(isRunning(stage.scene->hopDriver()));
    // An index without a badge gives a null rectangle.
    EXPECT_TRUE(stage.scene->badgeRect(0).isNull());
}

TEST(GreetingSceneReducedMotion, everythingFadesInTogetherWithinAFifthOfASecondAndNothingWaves)
{
    Stage stage(QStringLiteral("Hello"), threeBadges(), true);
    stage.host.show();
    EXPECT_EQ(stage.scene->entranceDriver()->duration(), 200);
    // Shown and yet nothing scheduled: with reduced motion no wave is even planned.
    EXPECT_EQ(stage.scheduler.pendingCount(), 0u);

    // Steps of 25 ms meet 0, 100 and 200 exactly, the three times at which the opacity itself is
    // checked.
    for (int ms = 0; ms <= 200; ms += 25) {
        SCOPED_TRACE(ms);
        stage.at(ms / 1000.0);
        // Ten poses in all: hand, message, five letters and three badges. The first stands for the
        // common opacity the others are compared with.
        std::vector<Pose> poses{stage.scene->handPose(), stage.scene->messagePose()};
        for (int i = 0; i < 5; ++i)
            poses.push_back(stage.scene->letterPose(i));
        for (int i = 0; i < 3; ++i)
            poses.push_back(stage.scene->badgePose(i));
        for (const Pose& pose : poses) {
            EXPECT_EQ(pose.opacity, poses.front().opacity) << "all together";
            EXPECT_EQ(pose.scale, 1.0);
            EXPECT_EQ(pose.verticalOffset, 0.0);
            EXPECT_EQ(pose.blur, 0.0);
            EXPECT_EQ(pose.angle, 0.0);
        }
        if (ms == 0) {
            EXPECT_EQ(poses.front().opacity, 0.0);
        } else if (ms == 100) {
            // A wide band around the middle, so the test holds for different easing curves but not
            // for a jump.
            EXPECT_GT(poses.front().opacity, 0.2);
            EXPECT_LT(poses.front().opacity, 0.8);
        } else if (ms == 200) {
            EXPECT_EQ(poses.front().opacity, 1.0);
        }
    }

    // Without reduced motion this would be time for four waves, at 0.45, 5.45, 10.45 and 15.45 s.
    stage.scheduler.advance(20);
    EXPECT_EQ(stage.scene->waves(), 0);
    EXPECT_EQ(stage.scene->hops(), 0);
}

TEST(GreetingSceneReducedMotion, reducingMotionWhileWavingBringsTheHandToRestAndStopsWaving)
{
    Stage stage;
    stage.host.show();
    stage.scheduler.advance(0.45);
    // Puts the hand in mid-swing, so that the change of setting has an angle to take back.
    stage.scene->waveDriver()->setCurrentTime(180);
    ASSERT_NE(stage.scene->handPose().angle, 0.0);

    stage.environment.setReducesMotion(true);
    EXPECT_EQ(stage.scene->handPose().angle, 0.0);
    EXPECT_FALSE(isRunning(stage.scene->waveDriver()));
    EXPECT_EQ(stage.scheduler.pendingCount(), 0u);
    stage.scheduler.advance(10);
    // The interrupted wave stays counted, as waves() counts starts, and no further one follows.
    EXPECT_EQ(stage.scene->waves(), 1);
}

TEST(GreetingSceneLook, theMessageGreyIsLighterWithIncreasedContrast)
{
    Stage stage;
    // Read from a scene that is never shown: the colour follows the environment directly and needs
    // no paint.
    EXPECT_EQ(stage.scene->messageColor(), QColor(174, 174, 178));
    stage.environment.setIncreasesContrast(true);
    EXPECT_EQ(stage.scene->messageColor(), QColor(209, 209, 214));
}

TEST(GreetingSceneLook, assistiveToolsSeeNothingOfTheScene)
{
    Stage stage;
    stage.host.show();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(stage.scene);
    ASSERT_NE(accessible, nullptr);
    // The greeting and message are painted text. The scene reports itself invisible, without
    // children and without a name, so none of it is offered to a screen reader.
    EXPECT_TRUE(accessible->state().invisible);
    EXPECT_EQ(accessible->childCount(), 0);
    EXPECT_TRUE(accessible->text(QAccessible::Name).isEmpty());
}

TEST(GreetingSceneLook, badgesWithoutNameOrKnownSymbolStillDrawAGlyphOnTheirTile)
{
    const QColor tint(0x0A, 0x84, 0xFF);
    // One badge with empty strings and one with a symbol name that does not exist, both on the
    // same tint so that the counts below serve for both.
    Stage stage(QStringLiteral("Hi"),
                {{QString(), QString(), tint}, {QStringLiteral("x"), QStringLiteral("no.such.symbol"), tint}});
    stage.host.show();
    stage.settle();

    QImage image(stage.scene->size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    // DrawChildren alone leaves out the window background, so the black fill stays wherever the
    // scene paints nothing.
    stage.scene->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // The smallest whole-pixel rectangle around the tile. Its edge and corner pixels may be
        // blended, so pixels are counted instead of all being expected to match.
        const QRect tile = stage.scene->badgeRect(i).toAlignedRect();
        ASSERT_FALSE(tile.isEmpty());
        int tinted = 0;
        int light = 0;
        for (int y = tile.top(); y <= tile.bottom(); ++y) {
            for (int x = tile.left(); x <= tile.right(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Adds one for an exact match only, which leaves out blended edges.
                tinted += pixel == tint;
                // The tint's red is low; the white glyph lifts it.
                light += pixel.red() > 128;
            }
        }
        // Low limits that tell a filled tile and a drawn glyph from stray pixels without fixing
        // the glyph's shape.
        EXPECT_GT(tinted, 100);
        EXPECT_GT(light, 15) << "the fallback glyph";
    }
}

TEST(GreetingSceneGraphemes, splitsIntoWholeUserPerceivedCharacters)
{
    struct Row {
        const char* name;
        QString text;
        QStringList expected;
    };
    // Several characters here take more than one code point, and the emoji more than one UTF-16
    // unit each, so splitting by QChar would cut them apart. Marks, skin tones and joined emoji
    // stay with their base. Flags are pairs of regional indicators, so four of them make two
    // flags, not one or four.
    const Row rows[] = {
        {"empty", QString(), {}},
        {"one letter", QStringLiteral("A"), {QStringLiteral("A")}},
        {"plain word",
         QStringLiteral("Hello"),
         {QStringLiteral("H"), QStringLiteral("e"), QStringLiteral("l"), QStringLiteral("l"), QStringLiteral("o")}},
        {"combining marks",
         QStringLiteral("Ce\u0301\u0327!"),
         {QStringLiteral("C"), QStringLiteral("e\u0301\u0327"), QStringLiteral("!")}},
        {"skin tone",
         QStringLiteral("\U0001F44B\U0001F3FDo"),
         {QStringLiteral("\U0001F44B\U0001F3FD"), QStringLiteral("o")}},
        {"joined family",
         QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467"),
         {QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467")}},
        {"flags",
         QStringLiteral("\U0001F1F9\U0001F1F7\U0001F1E9\U0001F1EA"),
         {QStringLiteral("\U0001F1F9\U0001F1F7"), QStringLiteral("\U0001F1E9\U0001F1EA")}},
        {"Turkish dotted capital, decomposed",
         QStringLiteral("I\u0307yi"),
         {QStringLiteral("I\u0307"), QStringLiteral("y"), QStringLiteral("i")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(GreetingScene::graphemes(row.text), row.expected);
    }
}

TEST(GreetingSceneGraphemes, shortAndComposedGreetingsEnterPerGraphemeAndStillWave)
{
    struct Row {
        const char* name;
        QString greeting;
        // Graphemes expected, not code points: the waving hand with its skin tone, the joined
        // family and the exclamation mark make 3.
        int letters;
    };
    const Row rows[] = {
        {"empty", QString(), 0},
        {"one grapheme", QStringLiteral("e\u0301"), 1},
        {"emoji sequences", QStringLiteral("\U0001F44B\U0001F3FD\U0001F468\u200D\U0001F469\u200D\U0001F467!"), 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Stage stage(row.greeting);
        ASSERT_EQ(stage.scene->letters().size(), row.letters);
        stage.host.show();
        // An empty greeting has no last letter to ask for.
        if (row.letters > 0) {
            // The start of the last letter: 0.25 s for one grapheme and 0.25 + 0.05 * 2 = 0.35 s
            // for three. Had the text been split by code point, this letter would not be the last.
            const double last = 0.25 + 0.05 * (row.letters - 1);
            stage.at(last - 0.01);
            EXPECT_EQ(stage.scene->letterPose(row.letters - 1).opacity, 0.0);
            stage.at(last + 0.03);
            EXPECT_GT(stage.scene->letterPose(row.letters - 1).opacity, 0.0);
        }
        // The wave keeps its own pause on the scheduler, whatever the number of letters, even
        // none.
        stage.scheduler.advance(0.45);
        EXPECT_EQ(stage.scene->waves(), 1);
    }
}

// Kept for review beside the build, never committed; only when asked (BRIMVALE_TEST_PICTURES=1).
TEST(GreetingScenePictures, rendersTheEntranceOnTheIslandsBlack)
{
    Stage stage;
    stage.host.resize(420, 100);
    stage.scene->setGeometry(stage.host.rect());
    stage.host.show();
    // The scene is rendered in either case, so the drawing runs in ordinary test runs too; only
    // the folder and the files depend on the variable.
    const bool save = qEnvironmentVariable("BRIMVALE_TEST_PICTURES") == QLatin1String("1");
    const QString folder = QStringLiteral(BRIMVALE_BINARY_DIR "/test-output/onboarding");
    if (save)
        QDir().mkpath(folder);

    const struct {
        const char* name;
        // Seconds on the entrance clock. A negative value stands for the settled scene.
        double seconds;
    } frames[] = {{"greeting-0.35s", 0.35}, {"greeting-0.8s", 0.8}, {"greeting-shown", -1}};
    for (const auto& frame : frames) {
        SCOPED_TRACE(frame.name);
        if (frame.seconds < 0)
            stage.settle();
        else
            stage.at(frame.seconds);
        // Twice the pixels with a device pixel ratio of 2: the 420 by 100 scene fills 840 by 200
        // pixels. The ratio has to be set before rendering, or the scene would fill only a quarter
        // of the picture.
        QImage image(stage.scene->size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::black);
        stage.scene->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        if (save) {
            EXPECT_TRUE(image.save(folder + QLatin1Char('/') + QLatin1String(frame.name) + QStringLiteral(".png")));
        }
    }
}

} // namespace
} // namespace Brimvale
