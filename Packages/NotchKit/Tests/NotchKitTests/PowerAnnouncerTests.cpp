/*
 * Checks when a change of the battery state is worth a peek. PowerAnnouncer compares each state
 * with the one before it and posts only when the plug went in or out, while changed() reports any
 * difference in the battery. The first state after creation, after a reset or after a time without
 * a battery only sets the starting point. While suspended the announcer still takes in states but
 * posts nothing. A table of steps covers these rules, and the later tests look at the posted
 * activity, its live content and the signal.
 */
#include <NotchKit/State/NotchActivity.h>
#include <NotchKit/SystemEvents/PowerAnnouncer.h>
#include <NotchKit/Views/PowerPeekView.h>

#include <HubDesign/Components/PercentText.h>

#include <TestSupport/FakeActivityPoster.h>

#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

using NotchKit::BatteryState;
using NotchKit::NotchActivity;
using NotchKit::PowerAnnouncer;

namespace {

// One step the coordinator takes: a state to hand over, or a change of the suspended mark, or
// a reset.
struct Step {
    enum class Kind { update, suspend, wake, reset } kind = Kind::update;
    // Read only for an update, where an empty value means that there is no battery.
    std::optional<BatteryState> state;
};

Step update(std::optional<BatteryState> state) { return {Step::Kind::update, state}; }
const Step suspend{Step::Kind::suspend, std::nullopt};
const Step wake{Step::Kind::wake, std::nullopt};
const Step reset{Step::Kind::reset, std::nullopt};

struct Peek {
    const char* title;
    double level;
    std::optional<HubDesign::HubStatus> status;
};

// The arguments are the level, whether it charges, whether it is plugged in, and Low Power Mode.
// The sample full is plugged in without charging, which is what sets the title "Plugged in" apart
// from "Charging".
const BatteryState charging(0.55, true, true, false);
const BatteryState full(1.0, false, true, false);
const BatteryState unplugged(0.8, false, false, false);
const BatteryState unpluggedLower(0.79, false, false, false);

} // namespace

TEST(PowerAnnouncer, announcesOnlyAChangeOfThePlugOutsideSleep)
{
    struct Row {
        const char* name;
        std::vector<Step> steps;
        std::vector<Peek> peeks;
        std::optional<BatteryState> battery;
    };
    // The row about the level or the charging alone shows the rule best. From 0.8 to 0.79 the plug
    // stays out, so nothing is posted. Then charging puts the plug in and gives the one peek at
    // 0.55. Then full ends the charging with the plug still in, which is silent again. In the row
    // with suspend and wake, the unplugging is taken in during the suspension, so the same state
    // after the wake is no change.
    const Row rows[] = {
        {"the first state, plugged in", {update(charging)}, {}, charging},
        {"the first state, on battery", {update(unplugged)}, {}, unplugged},
        {"unplugging", {update(full), update(unplugged)}, {{"On battery", 0.8, std::nullopt}}, unplugged},
        {"plugging in while it charges",
         {update(unplugged), update(charging)},
         {{"Charging", 0.55, HubDesign::HubStatus::ok}},
         charging},
        {"plugging in at full charge", {update(unplugged), update(full)}, {{"Plugged in", 1.0, std::nullopt}}, full},
        {"the level or the charging alone",
         {update(unplugged), update(unpluggedLower), update(charging), update(full)},
         {{"Charging", 0.55, HubDesign::HubStatus::ok}},
         full},
        {"unplugging while suspended, and waking",
         {update(full), suspend, update(unplugged), wake, update(unplugged)},
         {},
         unplugged},
        {"no battery, then a battery again", {update(full), update(std::nullopt), update(unplugged)}, {}, unplugged},
        {"no battery at all", {update(std::nullopt), update(std::nullopt)}, {}, std::nullopt},
        {"after a reset", {update(full), reset, update(unplugged)}, {}, unplugged},
        {"a reset keeps the suspended mark", {suspend, reset, update(full), update(unplugged)}, {}, unplugged},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestSupport::FakeActivityPoster poster;
        PowerAnnouncer announcer(poster);
        for (const Step& step : row.steps) {
            switch (step.kind) {
            case Step::Kind::update: announcer.update(step.state); break;
            case Step::Kind::suspend: announcer.setSuspended(true); break;
            case Step::Kind::wake: announcer.setSuspended(false); break;
            case Step::Kind::reset: announcer.reset(); break;
            }
        }
        EXPECT_EQ(announcer.battery(), row.battery);
        // The sizes must match before the loop below uses one index for both lists.
        ASSERT_EQ(poster.posted.size(), row.peeks.size());
        for (std::size_t index = 0; index < row.peeks.size(); ++index) {
            const NotchActivity& posted = poster.posted[index];
            EXPECT_EQ(posted.title(), QString::fromLatin1(row.peeks[index].title));
            EXPECT_EQ(posted.message(), HubDesign::percentText(row.peeks[index].level));
            EXPECT_EQ(posted.status(), row.peeks[index].status);
        }
    }
}

TEST(PowerAnnouncer, postsAStandardNormalPeekWithTheLiveBatteryAsItsContent)
{
    TestSupport::FakeActivityPoster poster;
    PowerAnnouncer announcer(poster);
    // The first update only sets the starting point; the second pulls the plug and posts.
    announcer.update(full);
    announcer.update(unplugged);
    ASSERT_EQ(poster.posted.size(), 1u);
    const NotchActivity& peek = poster.posted.front();
    EXPECT_EQ(peek.moduleID(), QStringLiteral("power"));
    EXPECT_EQ(peek.priority(), NotchActivity::Priority::normal);
    EXPECT_EQ(peek.style(), NotchActivity::Style::standard);
    EXPECT_EQ(peek.duration(), 3.0);
    EXPECT_FALSE(peek.hasAction());
    EXPECT_FALSE(peek.isRequested());
    EXPECT_FALSE(peek.isFeedback());

    QWidget island;
    // makeContent() returns a plain widget, and the cast gives null if the content is of another
    // type.
    auto* content = qobject_cast<NotchKit::PowerPeekView*>(peek.makeContent(&island));
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->battery(), unplugged);
    // Only the level changes here, so no second peek is posted, but the view already on screen
    // follows the announcer to 0.79.
    announcer.update(unpluggedLower);
    EXPECT_EQ(content->battery(), unpluggedLower);

    SCOPED_TRACE("the announcer goes while its peek is still on screen");
    // This second announcer shares the poster but starts without a state, so it needs its own pair
    // of updates. The total of two posts also confirms that the level change above posted nothing.
    auto owned = std::make_unique<PowerAnnouncer>(poster);
    owned->update(full);
    owned->update(unplugged);
    ASSERT_EQ(poster.posted.size(), 2u);
    auto* orphan = qobject_cast<NotchKit::PowerPeekView*>(poster.posted.back().makeContent(&island));
    // The announcer is destroyed before the view that follows it. The view then has to keep its
    // last state and must not read the announcer again.
    owned.reset();
    ASSERT_NE(orphan, nullptr);
    EXPECT_EQ(orphan->battery(), unplugged) << "keeps what it drew";
}

TEST(PowerAnnouncer, publishesOnlyARealChangeOfTheBattery)
{
    TestSupport::FakeActivityPoster poster;
    PowerAnnouncer announcer(poster);
    QSignalSpy changes(&announcer, &PowerAnnouncer::changed);
    announcer.update(unplugged);
    announcer.update(unplugged);
    // Going from no battery to the first state counts as the one change so far.
    EXPECT_EQ(changes.count(), 1) << "an equal state is not published again";
    announcer.update(unpluggedLower);
    EXPECT_EQ(changes.count(), 2);
    announcer.update(std::nullopt);
    announcer.update(std::nullopt);
    announcer.reset();
    // The third change is the step from 0.79 to no battery. The second empty update and the reset
    // find the battery already gone, so they emit nothing.
    EXPECT_EQ(changes.count(), 3) << "only the first none changes anything";
}
