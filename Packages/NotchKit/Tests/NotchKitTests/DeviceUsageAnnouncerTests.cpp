/*
 * Feeds usage reports to the announcer and compares the peeks it posts. A start is posted after a
 * settle on a manual clock, an end at once, but only for a use that counts as announced;
 * suspending or resetting drops a settle that is pending. Because the outcome depends on what the
 * announcer remembers, the first test plays each case as a script of steps. The second looks
 * closely at one start, one end and the views they make.
 */
#include <NotchKit/State/NotchActivity.h>
#include <NotchKit/SystemEvents/DeviceUsageAnnouncer.h>
#include <NotchKit/Views/DeviceUsagePeekView.h>

#include <HubDesign/Tokens/HubTiming.h>

#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/ManualScheduler.h>

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using NotchKit::DeviceUsage;
using NotchKit::DeviceUsageAnnouncer;
using NotchKit::DeviceUsagePeekView;
using NotchKit::NotchActivity;

namespace {

struct Fixture {
    TestSupport::FakeActivityPoster poster;
    TestSupport::ManualScheduler scheduler;
    // Declared last because it is built from the two members above; it is also destroyed before
    // them.
    DeviceUsageAnnouncer announcer{poster, scheduler, HubDesign::HubTiming::deviceUsageSettle};

    // One text for each post, in posting order, such as "Camera: In use". A missing message leaves
    // nothing after the colon, so it shows up as a difference in the comparison.
    std::vector<QString> peeks() const
    {
        std::vector<QString> texts;
        for (const NotchActivity& activity : poster.posted)
            texts.push_back(activity.title() + QStringLiteral(": ") + activity.message().value_or(QString()));
        return texts;
    }
};

// The three values are the camera in use, the microphone in use, and the applications using the
// microphone.
const DeviceUsage idle;
const DeviceUsage camera{true, false, {}};
// An empty list still means in use: the peek then says "In use" in place of an application's name.
DeviceUsage microphone(QStringList apps) { return DeviceUsage{false, true, std::move(apps)}; }
DeviceUsage both(QStringList apps) { return DeviceUsage{true, true, std::move(apps)}; }

} // namespace

TEST(DeviceUsageAnnouncer, announcesStartsAfterTheSettleAndEndsAtOnce)
{
    enum class Op { update, advance, suspend, resume, reset };
    struct Step {
        Op op;
        // Read by update alone; the other operations ignore it.
        DeviceUsage usage = {};
        // How far advance moves the clock; the other operations ignore it.
        double seconds = 0;
        // Peeks posted so far, after this step.
        std::size_t postedAfter = 0;
    };
    // For suspended cases, the moment of waking counts. A device still in use then is taken as
    // announced, so its end later posts "Off" although no start was shown. One that started and
    // went off before waking leaves no peek at all.
    struct Row {
        const char* name;
        std::vector<Step> steps;
        // Everything posted by the end, in order, with the camera before the microphone when both
        // start together. Several applications shorten to the first one and "and others".
        std::vector<QString> peeks;
        bool dismissedAll = false;
    };
    // The steps take the settle to be 1 second: nothing is posted after 0.99, and 0.01 more brings
    // the peek. A second start begins the wait anew: with the camera at 0 and the microphone at
    // 0.5, nothing is posted by 1.4, and both peeks come at 1.5.
    const Row rows[] = {
        {"already in use at start",
         {{Op::update, camera, 0, 0}, {Op::advance, {}, 0.99, 0}, {Op::advance, {}, 0.01, 1}},
         {"Camera: In use"}},
        {"a microphone used for less than the settle",
         {{Op::update, microphone({"Recorder"})}, {Op::advance, {}, 0.9}, {Op::update, idle}, {Op::advance, {}, 5}},
         {}},
        {"two applications",
         {{Op::update, microphone({"Meeting", "Recorder"})}, {Op::advance, {}, 1, 1}},
         {"Microphone: Meeting and others"}},
        {"this application alone", {{Op::update, microphone({})}, {Op::advance, {}, 1, 1}}, {"Microphone: In use"}},
        {"camera and microphone together, camera first",
         {{Op::update, both({"Meeting"})}, {Op::advance, {}, 1, 2}},
         {"Camera: In use", "Microphone: Meeting"}},
        {"a second start restarts the settle",
         {{Op::update, camera},
          {Op::advance, {}, 0.5},
          {Op::update, both({"Meeting"})},
          {Op::advance, {}, 0.9, 0},
          {Op::advance, {}, 0.1, 2}},
         {"Camera: In use", "Microphone: Meeting"}},
        {"off comes at once without a settle",
         {{Op::update, microphone({"Recorder"})}, {Op::advance, {}, 1, 1}, {Op::update, idle, 0, 2}},
         {"Microphone: Recorder", "Microphone: Off"}},
        {"repeated reports of the same usage post nothing more",
         {{Op::update, camera}, {Op::advance, {}, 1, 1}, {Op::update, camera}, {Op::advance, {}, 5, 1}},
         {"Camera: In use"}},
        {"off while suspended still posts at once",
         {{Op::update, camera}, {Op::advance, {}, 1, 1}, {Op::suspend}, {Op::update, idle, 0, 2}},
         {"Camera: In use", "Camera: Off"}},
        {"a start while suspended is never announced; once awake it counts as announced",
         {{Op::suspend},
          {Op::update, camera},
          {Op::advance, {}, 5, 0},
          {Op::resume},
          {Op::advance, {}, 5, 0},
          {Op::update, idle, 0, 1}},
         {"Camera: Off"}},
        {"sleep cancels a pending settle; what went off meanwhile gets no peek",
         {{Op::update, camera},
          {Op::advance, {}, 0.5},
          {Op::suspend},
          {Op::advance, {}, 5, 0},
          {Op::update, idle},
          {Op::resume},
          {Op::advance, {}, 5, 0}},
         {}},
        {"reset forgets the announcement and dismisses the peeks",
         {{Op::update, camera}, {Op::advance, {}, 1, 1}, {Op::reset}, {Op::update, idle}, {Op::advance, {}, 5, 1}},
         {"Camera: In use"},
         true},
        {"reset cancels a pending settle",
         {{Op::update, camera}, {Op::advance, {}, 0.5}, {Op::reset}, {Op::advance, {}, 5, 0}},
         {},
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fixture fixture;
        for (std::size_t index = 0; index < row.steps.size(); ++index) {
            // Added to the row's name, so a failure also tells which step it was, counted from 0.
            SCOPED_TRACE(index);
            const Step& step = row.steps[index];
            switch (step.op) {
            case Op::update: fixture.announcer.update(step.usage); break;
            case Op::advance: fixture.scheduler.advance(step.seconds); break;
            case Op::suspend: fixture.announcer.setSuspended(true); break;
            case Op::resume: fixture.announcer.setSuspended(false); break;
            case Op::reset: fixture.announcer.reset(); break;
            }
            // A step that leaves the count out looks the same as one that expects 0. Zero is
            // therefore checked only after an advance, where it shows that the time passed without
            // a peek.
            if (step.postedAfter > 0 || step.op == Op::advance) {
                EXPECT_EQ(fixture.poster.posted.size(), step.postedAfter);
            }
        }
        EXPECT_EQ(fixture.peeks(), row.peeks);
        // Dismissal goes by module, once for each reset; rows without a reset expect none.
        EXPECT_EQ(fixture.poster.dismissedModules, row.dismissedAll
                                                       ? std::vector<QString>{QStringLiteral("system.deviceUsage")}
                                                       : std::vector<QString>{});
    }
}

TEST(DeviceUsageAnnouncer, postsShortPeeksOfItsModuleThatDrawTheDevice)
{
    Fixture fixture;
    fixture.announcer.update(microphone({"Recorder", "Recorder 2"}));
    // Completes the settle, so the start is announced. Without this the idle report below would
    // post nothing.
    fixture.scheduler.advance(1);
    fixture.announcer.update(idle);
    ASSERT_EQ(fixture.poster.posted.size(), 2u);

    const NotchActivity& on = fixture.poster.posted[0];
    const NotchActivity& off = fixture.poster.posted[1];
    // The end is an activity of its own, not an update of the one that announced the start.
    EXPECT_NE(on.id(), off.id());
    for (const NotchActivity* activity : {&on, &off}) {
        EXPECT_EQ(activity->moduleID(), QStringLiteral("system.deviceUsage"));
        EXPECT_EQ(activity->duration(), HubDesign::HubTiming::peekDurationNormal);
        EXPECT_EQ(activity->style(), NotchActivity::Style::standard);
        EXPECT_FALSE(activity->status().has_value());
        EXPECT_FALSE(activity->hasAction());
        EXPECT_FALSE(activity->isRequested());
        EXPECT_FALSE(activity->isFeedback());
    }
    // A start ranks above an end.
    EXPECT_EQ(on.priority(), NotchActivity::Priority::normal);
    EXPECT_EQ(off.priority(), NotchActivity::Priority::low);

    QWidget parent;
    // The cast gives null for a widget of another type, so both results are asserted before they
    // are used.
    auto* onView = qobject_cast<DeviceUsagePeekView*>(on.makeContent(&parent));
    auto* offView = qobject_cast<DeviceUsagePeekView*>(off.makeContent(&parent));
    ASSERT_NE(onView, nullptr);
    ASSERT_NE(offView, nullptr);
    EXPECT_EQ(onView->device(), DeviceUsagePeekView::Device::microphone);
    EXPECT_TRUE(onView->isOn());
    // The view gets the full list, while the text of the peek names only the first application.
    EXPECT_EQ(onView->apps(), QStringList({"Recorder", "Recorder 2"}));
    EXPECT_FALSE(offView->isOn());
    // The end carries no applications, although the start before it named two.
    EXPECT_TRUE(offView->apps().isEmpty());
}
