/*
 * Runs NetworkAnnouncer through scripted network states, waits and sleeps, and compares the
 * activities it posts with the expected ones. Time comes from a manual scheduler, so long outages
 * pass at once and a grace ends at an exact moment. Posts land in a fake poster, whose list is
 * read after the script has ended. The main table covers order and timing; the smaller tests look
 * at post settings, destruction during a grace, and what suspend and reset keep.
 */
#include <NotchKit/SystemEvents/NetworkAnnouncer.h>
#include <NotchKit/Views/NetworkPeekView.h>

#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/ManualScheduler.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

using NotchKit::NetworkAnnouncer;
using NotchKit::NetworkPeekView;
using NotchKit::NetworkState;
using NotchKit::NotchActivity;
using Link = NetworkState::Link;
using Loss = NetworkAnnouncer::Loss;

namespace {

// Counted in the same seconds as the wait steps: a loss is posted at exactly 3 and not yet at 2.9.
constexpr double grace = 3;

// The link may be nullopt, for a state that is online without saying over what.
NetworkState online(std::optional<Link> link = Link::wifi)
{
    return {.isOnline = true, .link = link, .isLinkUp = true};
}
// The link is up but the internet does not answer.
NetworkState unreachable(Link link = Link::wifi) { return {.isOnline = false, .link = link, .isLinkUp = true}; }
// Carries no link, so the announcer can name the lost one only from an earlier state.
NetworkState linkDown() { return {.isOnline = false, .link = std::nullopt, .isLinkUp = false}; }

// One entry of a script. The kind decides which other field counts: state for Kind::state, seconds
// for Kind::wait, and neither for the rest.
struct Step {
    enum class Kind { state, wait, suspend, resume, reset } kind;
    NetworkState state{};
    double seconds = 0;
};
Step see(NetworkState state) { return {Step::Kind::state, state}; }
Step wait(double seconds) { return {.kind = Step::Kind::wait, .seconds = seconds}; }
const Step asleep{Step::Kind::suspend};
const Step wake{Step::Kind::resume};
const Step reset{Step::Kind::reset};

// What one post should show. A message of nullopt means that the post has none.
struct Peek {
    QString title;
    std::optional<QString> message;
    NetworkPeekView::Event event;
};

// The scheduler and poster stand before the announcer because it is constructed from them. Members
// are destroyed in reverse order, so the announcer also goes first.
struct Announcer {
    TestSupport::ManualScheduler scheduler;
    TestSupport::FakeActivityPoster poster;
    NetworkAnnouncer announcer{poster, scheduler, grace};

    // Plays the steps in order, without an event loop. The announcer keeps its state afterwards,
    // so a test can go on from there with direct calls.
    void run(const std::vector<Step>& steps)
    {
        for (const Step& step : steps) {
            switch (step.kind) {
            case Step::Kind::state: announcer.update(step.state); break;
            case Step::Kind::wait: scheduler.advance(step.seconds); break;
            case Step::Kind::suspend: announcer.suspend(); break;
            case Step::Kind::resume: announcer.resume(); break;
            case Step::Kind::reset: announcer.reset(); break;
            }
        }
    }
};

std::optional<NetworkPeekView::Event> contentEvent(const NotchActivity& activity)
{
    // With no parent given, nothing else owns the widget, and the unique_ptr deletes it.
    std::unique_ptr<QWidget> content(activity.makeContent(nullptr));
    auto* view = qobject_cast<NetworkPeekView*>(content.get());
    // Content of another class gives nullopt, which equals no expected event, so the comparison in
    // the table fails instead of reading through a null pointer.
    if (!view)
        return std::nullopt;
    return view->event();
}

} // namespace

TEST(NetworkAnnouncer, announcesLossesHeldPastTheGraceAndTheirReturnsWithTheOutage)
{
    using Lost = NetworkPeekView::Lost;
    using Restored = NetworkPeekView::Restored;
    const QString wifi = QStringLiteral("Wi-Fi");
    const QString ethernet = QStringLiteral("Ethernet");
    struct Row {
        const char* name;
        std::vector<Step> steps;
        // In the order of posting; an empty list means that the whole script stays silent.
        std::vector<Peek> peeks;
    };
    // Outages count from the first offline state, not from the post: 3 of grace and 39 more give
    // 42. A lost internet can turn into a lost link, with 3 + 5 giving 8, but a lost link that
    // comes up without internet stays a lost link. In the restart row 2 and 2.9 add up to more
    // than the grace, yet neither stretch reaches it alone. Waking while offline posts without a
    // grace and counts from the wake: 20, with the 600 asleep left out.
    const Row rows[] = {
        {"a first offline state and the online one after it are silent", {see(linkDown()), wait(10), see(online())}, {}},
        {"a first online state is silent", {see(online()), wait(10)}, {}},
        {"a loss shorter than the grace posts nothing",
         {see(online()), see(linkDown()), wait(grace - 0.1), see(online()), wait(10)},
         {}},
        {"a loss held past the grace, then its return counted from the first offline state",
         {see(online()), see(linkDown()), wait(grace), wait(39), see(online())},
         {{"Connection lost", wifi, Lost{Link::wifi, Loss::link}},
          {"Connected again", wifi, Restored{Link::wifi, Loss::link, 42}}}},
        {"offline states while lost post nothing more",
         {see(online()), see(linkDown()), wait(grace), see(linkDown()), wait(60), see(linkDown())},
         {{"Connection lost", wifi, Lost{Link::wifi, Loss::link}}}},
        {"the internet lost on Wi-Fi, then the link drops: the return is of the link",
         {see(online()), see(unreachable()), wait(grace), see(linkDown()), wait(5), see(online())},
         {{"No internet", wifi, Lost{Link::wifi, Loss::internet}},
          {"Connected again", wifi, Restored{Link::wifi, Loss::link, 8}}}},
        {"the link lost, then up without internet: still a lost link",
         {see(online(Link::ethernet)), see(linkDown()), wait(grace), see(unreachable(Link::ethernet)), wait(1),
          see(online(Link::ethernet))},
         {{"Connection lost", ethernet, Lost{Link::ethernet, Loss::link}},
          {"Connected again", ethernet, Restored{Link::ethernet, Loss::link, 4}}}},
        {"the internet lost and back",
         {see(online(Link::ethernet)), see(unreachable(Link::ethernet)), wait(grace), see(online(Link::ethernet))},
         {{"No internet", ethernet, Lost{Link::ethernet, Loss::internet}},
          {"Internet is back", ethernet, Restored{Link::ethernet, Loss::internet, 3}}}},
        {"a change of link while online is silent and names the later link",
         {see(online(Link::wifi)), see(online(Link::ethernet)), wait(10), see(linkDown()), wait(grace)},
         {{"Connection lost", ethernet, Lost{Link::ethernet, Loss::link}}}},
        {"a cellular link lost",
         {see(online(Link::cellular)), see(linkDown()), wait(grace)},
         {{"Connection lost", QStringLiteral("Cellular"), Lost{Link::cellular, Loss::link}}}},
        {"no link ever seen: a loss without message, a return without link",
         {see(online(std::nullopt)), see(linkDown()), wait(grace), see(online(std::nullopt))},
         {{"Connection lost", std::nullopt, Lost{std::nullopt, Loss::link}},
          {"Connected again", std::nullopt, Restored{std::nullopt, Loss::link, 3}}}},
        {"a loss that ends and starts again inside the grace restarts the grace",
         {see(online()), see(linkDown()), wait(2), see(online()), see(linkDown()), wait(grace - 0.1)},
         {}},
        {"sleep while lost, wake with the network back: no return peek",
         {see(online()), see(linkDown()), wait(grace), asleep, see(online()), wait(10), wake, wait(10)},
         {{"Connection lost", wifi, Lost{Link::wifi, Loss::link}}}},
        {"wake still offline: a loss at once, its return counted from the wake",
         {see(online()), see(linkDown()), wait(grace), asleep, wait(600), wake, wait(20), see(online())},
         {{"Connection lost", wifi, Lost{Link::wifi, Loss::link}},
          {"Connection lost", wifi, Lost{Link::wifi, Loss::link}},
          {"Connected again", wifi, Restored{Link::wifi, Loss::link, 20}}}},
        {"sleep during the grace cancels it; states while suspended are only recorded",
         {see(online()), see(linkDown()), wait(1), asleep, wait(10), see(online()), see(linkDown()), wait(10),
          see(online()), wake, wait(10)},
         {}},
        {"a loss begun while suspended is announced at once on wake",
         {see(online()), asleep, see(unreachable()), wake},
         {{"No internet", wifi, Lost{Link::wifi, Loss::internet}}}},
        {"a second resume, or one without a suspend, does nothing",
         {see(online()), see(linkDown()), wake, wait(grace), wake},
         {{"Connection lost", wifi, Lost{Link::wifi, Loss::link}}}},
        {"reset cancels the grace and makes the next state a first one again",
         {see(online()), see(linkDown()), wait(1), reset, wait(10), see(linkDown()), wait(10), see(online()), wait(10)},
         {}},
        {"reset lifts the suspension",
         {see(online()), asleep, reset, see(online()), see(linkDown()), wait(grace)},
         {{"Connection lost", wifi, Lost{Link::wifi, Loss::link}}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new announcer for each row, so no state, timer or post carries over and the first
        // state of a script really is a first one.
        Announcer f;
        f.run(row.steps);
        // Has to end the test on a mismatch, since the loop below uses one index for both lists.
        ASSERT_EQ(f.poster.posted.size(), row.peeks.size());
        for (std::size_t index = 0; index < row.peeks.size(); ++index) {
            SCOPED_TRACE(index);
            const NotchActivity& activity = f.poster.posted[index];
            const Peek& peek = row.peeks[index];
            EXPECT_EQ(activity.title(), peek.title);
            EXPECT_EQ(activity.message(), peek.message);
            // The event holds the link and the kind of loss and, for a return, the length of the
            // outage, which neither title nor message shows.
            EXPECT_TRUE(contentEvent(activity) == std::optional(peek.event));
        }
    }
}

TEST(NetworkAnnouncer, postsLossesHighAndCriticalForFiveSecondsAndReturnsNormalAndOkForThree)
{
    Announcer f;
    // Waiting exactly the grace is enough to post the loss; the online state then adds the return.
    // Post 0 is therefore the loss and post 1 the return, the order of the table below.
    f.run({see(online()), see(linkDown()), wait(grace), see(online())});
    ASSERT_EQ(f.poster.posted.size(), 2u);
    struct Expected {
        NotchActivity::Priority priority;
        double seconds;
        HubDesign::HubStatus status;
    };
    const Expected expected[] = {{NotchActivity::Priority::high, 5, HubDesign::HubStatus::critical},
                                 {NotchActivity::Priority::normal, 3, HubDesign::HubStatus::ok}};
    for (std::size_t index = 0; index < 2; ++index) {
        SCOPED_TRACE(index);
        const NotchActivity& activity = f.poster.posted[index];
        EXPECT_EQ(activity.moduleID(), QStringLiteral("network"));
        EXPECT_EQ(activity.priority(), expected[index].priority);
        EXPECT_EQ(activity.duration(), expected[index].seconds);
        EXPECT_EQ(activity.status(), expected[index].status);
        EXPECT_EQ(activity.style(), NotchActivity::Style::standard);
        EXPECT_FALSE(activity.isRequested());
        EXPECT_FALSE(activity.isFeedback());
        EXPECT_FALSE(activity.hasAction());
    }
    // The return is an activity of its own, with a new id, and the announcer does not dismiss the
    // loss when it comes.
    EXPECT_NE(f.poster.posted[0].id(), f.poster.posted[1].id());
    EXPECT_TRUE(f.poster.dismissedIDs.empty());
    EXPECT_TRUE(f.poster.dismissedModules.empty());
}

TEST(NetworkAnnouncer, aGraceRunningWhenTheAnnouncerGoesIsCancelled)
{
    TestSupport::ManualScheduler scheduler;
    TestSupport::FakeActivityPoster poster;
    // Held by pointer so that it can be destroyed while the scheduler and the poster live on.
    auto announcer = std::make_unique<NetworkAnnouncer>(poster, scheduler, grace);
    announcer->update(online());
    announcer->update(linkDown());
    // Makes sure that a grace is running; otherwise the empty scheduler below would prove nothing.
    ASSERT_TRUE(announcer->isLossPending());
    // The smart pointer's reset, which destroys the announcer, not the announcer's own reset().
    announcer.reset();
    // The timer has to leave the scheduler, since a callback left there could run on a destroyed
    // object. Advancing by 10, well past the grace, confirms that nothing is posted.
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    scheduler.advance(10);
    EXPECT_TRUE(poster.posted.empty());
}

TEST(NetworkAnnouncer, suspendKeepsTheStateSeenAndResetForgetsIt)
{
    Announcer f;
    // The loss is announced first, so that suspend has something to clear.
    f.run({see(online(Link::wifi)), see(unreachable()), wait(grace)});
    ASSERT_EQ(f.announcer.announcedLoss(), Loss::internet);

    f.announcer.suspend();
    EXPECT_TRUE(f.announcer.isSuspended());
    // With no announced loss left, a wake while online posts no return, and a wake while still
    // offline posts the loss anew.
    EXPECT_EQ(f.announcer.announcedLoss(), std::nullopt);
    EXPECT_EQ(f.announcer.current(), unreachable());
    // Kept through the sleep, so a loss posted on wake can still name its link when the state
    // itself has none.
    EXPECT_EQ(f.announcer.lastLink(), Link::wifi);

    f.announcer.reset();
    EXPECT_FALSE(f.announcer.isSuspended());
    // Reset goes further than suspend: without a remembered state or link, whatever comes next has
    // nothing to be compared with.
    EXPECT_EQ(f.announcer.current(), std::nullopt);
    EXPECT_EQ(f.announcer.lastLink(), std::nullopt);
}
