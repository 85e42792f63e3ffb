/*
 * Drives an onboarding model by its own calls, with no view, and checks what it posts, stores and
 * reports. Delays run on a scheduler that moves only when a test advances it, and posts land in a
 * fake poster, so a test can stop just short of a deadline. The model walks its steps by advance()
 * and goBack(), and the advance() past the last step applies the module choice and reports that it
 * finished. Permission answers come back later, and settlePermissions() lets them arrive.
 */
#include <App/Onboarding/OnboardingModel.h>

#include "OnboardingFixture.h"

#include <App/Onboarding/GreetingScene.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace Brimvale {
namespace {

using Greeting = OnboardingModel::Greeting;
using Testing::OnboardingFixture;

TEST(OnboardingModel, greetsAsItsVariantSays)
{
    // Both counts are totals since the start, not increments: windowAndIsland has 1 and 1 because
    // its single post comes at once and the delay must not add a second.
    struct Case {
        const char* name;
        Greeting greeting;
        int postedAtOnce;
        int postedAfterDelay;
        std::optional<double> lifetime;
    };
    const Case cases[] = {
        {"island", Greeting::island, 0, 1, std::nullopt},
        {"windowAndIsland", Greeting::windowAndIsland, 1, 1, OnboardingModel::helloLifetime},
        {"windowOnly", Greeting::windowOnly, 0, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OnboardingFixture f;
        const auto model = f.makeModel(c.greeting);
        model->sayHello();
        EXPECT_EQ(static_cast<int>(f.poster.posted.size()), c.postedAtOnce);
        // The two advances add up to exactly helloDelay, so a post made too early fails the first
        // check and one made too late fails the second.
        f.test.scheduler.advance(OnboardingModel::helloDelay - 0.01);
        EXPECT_EQ(static_cast<int>(f.poster.posted.size()), c.postedAtOnce);
        f.test.scheduler.advance(0.01);
        // Fatal, because front() below needs a post. windowOnly rightly has none and skips the
        // rest.
        ASSERT_EQ(static_cast<int>(f.poster.posted.size()), c.postedAfterDelay);
        if (f.poster.posted.empty())
            continue;
        const NotchKit::NotchActivity& hello = f.poster.posted.front();
        EXPECT_EQ(hello.moduleID(), QStringLiteral("onboarding"));
        EXPECT_EQ(hello.title(), QStringLiteral("Hello"));
        EXPECT_EQ(hello.message(), QStringLiteral("Your updates will show up right here"));
        EXPECT_EQ(hello.style(), NotchKit::NotchActivity::Style::showcase);
        EXPECT_EQ(hello.priority(), NotchKit::NotchActivity::Priority::normal);
        // A held hello has no duration and stays until it is dismissed; the one posted at once
        // carries its own lifetime.
        EXPECT_EQ(hello.duration(), c.lifetime);
        EXPECT_FALSE(hello.isRequested());
        EXPECT_FALSE(hello.isFeedback());
        hello.runAction();
        EXPECT_EQ(f.clicked, 1) << "clicking the hello brings the window forward";
    }
}

TEST(OnboardingModel, theHeldHelloIsNeverPostedWhenTheStepIsLeftWithinItsDelayAndDismissedAfter)
{
    OnboardingFixture f;
    const auto model = f.makeModel(Greeting::island);
    model->sayHello();
    f.test.scheduler.advance(OnboardingModel::helloDelay / 2);
    model->advance();
    // Far more time than the pending half delay needed, so an empty poster means that leaving the
    // step cancelled the post.
    f.test.scheduler.advance(10);
    EXPECT_TRUE(f.poster.posted.empty());

    // goBack() alone is not relied on to greet: sayHello() is called again, and this time the full
    // delay passes before the step is left, so there is a posted hello to dismiss by its id.
    model->goBack();
    model->sayHello();
    f.test.scheduler.advance(OnboardingModel::helloDelay);
    ASSERT_EQ(f.poster.posted.size(), 1u);
    model->advance();
    ASSERT_FALSE(f.poster.dismissedIDs.empty());
    EXPECT_EQ(f.poster.dismissedIDs.back(), f.poster.posted.front().id());
}

TEST(OnboardingModel, aHelloPostedAtOnceOutlivesTheHeldOnesEnd)
{
    OnboardingFixture f;
    const auto model = f.makeModel(Greeting::windowAndIsland);
    model->sayHello();
    // Tries both ways that take away a held hello, ending it directly and leaving the step.
    // Neither may touch this one, which expires by its lifetime.
    model->heldHello().end();
    model->advance();
    EXPECT_TRUE(f.poster.dismissedIDs.empty());
    EXPECT_EQ(f.poster.posted.size(), 1u);
}

TEST(OnboardingModel, theHelloShowsTheGreetingOverTheAvailableModules)
{
    OnboardingFixture f;
    const auto model = f.makeModel(Greeting::island);
    const NotchKit::NotchActivity hello = model->helloActivity(NotchKit::NotchActivity::Lifetime::untilDismissed(), {});
    // Each hello needs an id of its own, since dismissal goes by id and must not hit a later
    // greeting.
    EXPECT_NE(hello.id(), model->helloActivity(NotchKit::NotchActivity::Lifetime::untilDismissed(), {}).id());
    QWidget host;
    auto* scene = qobject_cast<GreetingScene*>(hello.makeContent(&host));
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->greeting(), QStringLiteral("Hello"));
    QStringList badges;
    for (const GreetingScene::ModuleBadge& badge : scene->modules())
        badges.append(badge.id);
    // The badges keep the registry's order, that of standardModules(), and include modules that
    // are off.
    EXPECT_EQ(badges, (QStringList{"layouts", "mixer", "tools", "calendar", "shelf"}));
}

TEST(OnboardingModel, finishingSwitchesOnlyTheModulesWhoseChoiceChanged)
{
    struct Case {
        const char* name;
        QStringList toggled;
        QStringList stored;
        QStringList enabled;
    };
    // Shelf and tools start on (stored true); the others were never stored.
    const QStringList before{"shelf=true", "tools=true"};
    // Expected lists are alphabetical because both sides are sorted. In "one on, one off",
    // calendar gains an entry, shelf turns from true to false, tools keeps its own, and layouts
    // and mixer stay absent rather than being stored as false.
    const Case cases[] = {
        {"no change", {}, before, {"shelf", "tools"}},
        {"preselected ones off", {"tools", "shelf"}, {"shelf=false", "tools=false"}, {}},
        {"one on, one off",
         {"calendar", "shelf"},
         {"calendar=true", "shelf=false", "tools=true"},
         {"calendar", "tools"}},
        {"chosen and unchosen again", {"mixer", "mixer"}, before, {"shelf", "tools"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OnboardingFixture f;
        ASSERT_EQ(f.storedSwitches(), before);
        // Counted after the fixture has stored its two initial switches, so only writes made by
        // the model show up.
        const int writesBefore = f.test.defaults.writeCount();
        const auto model = f.makeModel(Greeting::windowOnly);
        model->advance();
        for (const QString& id : c.toggled)
            model->toggle(id);
        // The number of presses varies: from the modules step two finish the flow, or three when
        // calendar adds the permissions step. The cap makes a flow that never finishes fail below
        // instead of hanging.
        int guard = 0;
        while (f.finished == 0 && guard++ < 10)
            model->advance();
        EXPECT_EQ(f.finished, 1);
        EXPECT_EQ(f.storedSwitches(), c.stored);
        QStringList enabled(f.registry().enabledModuleIDs().begin(), f.registry().enabledModuleIDs().end());
        enabled.sort();
        EXPECT_EQ(enabled, c.enabled);
        if (c.stored == before) {
            EXPECT_EQ(f.test.defaults.writeCount(), writesBefore) << "nothing is written";
        }
    }
}

TEST(OnboardingModel, aFirstLaunchWithNothingOnStartsUnchosenAndWritesNothing)
{
    std::vector<Testing::OnboardingTestModule> testModules = Testing::standardModules();
    // Must happen before the fixture is built, because its constructor stores a switch for each
    // enabled module. That is why the write count can be compared with 0 at the end.
    for (auto& testModule : testModules)
        testModule.enabled = false;
    OnboardingFixture f(testModules);
    const auto model = f.makeModel(Greeting::island);
    EXPECT_TRUE(model->flow().selectedModuleIDs().isEmpty());
    EXPECT_EQ(model->flow().steps().size(), 3);
    for (int press = 0; press < 3; ++press)
        model->advance();
    EXPECT_EQ(f.finished, 1);
    EXPECT_TRUE(f.storedSwitches().isEmpty());
    EXPECT_EQ(f.test.defaults.writeCount(), 0);
}

TEST(OnboardingModel, readsTheNeededStatusesInOrderAndDropsAnswersAfterItIsGone)
{
    OnboardingFixture f;
    f.fake.state->windowManagerReachable = true;
    auto model = f.makeModel(Greeting::windowOnly);
    // Chosen in the opposite order to the permissions' own. Shelf and tools, already selected,
    // need nothing, so exactly two statuses are read and each new answer gives one signal.
    model->toggle(QStringLiteral("calendar"));
    model->toggle(QStringLiteral("layouts"));
    QSignalSpy changes(model.get(), &OnboardingModel::statusesChanged);
    int done = 0;
    model->refreshStatuses(nullptr, [&done] { ++done; });
    Testing::settlePermissions();
    EXPECT_EQ(done, 1);
    ASSERT_EQ(model->statuses().size(), 2u);
    EXPECT_EQ(model->statuses().at(HubCore::HubPermission::accessibility), HubCore::PermissionStatus::granted);
    EXPECT_TRUE(model->statuses().contains(HubCore::HubPermission::calendars));
    EXPECT_EQ(changes.count(), 2);

    // The same answers again change nothing anyone sees; a status no longer needed stays.
    model->toggle(QStringLiteral("layouts"));
    model->refreshStatuses(nullptr, [&done] { ++done; });
    Testing::settlePermissions();
    EXPECT_EQ(done, 2);
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(model->statuses().size(), 2u);

    // An answer that comes once the model is gone goes nowhere.
    model->toggle(QStringLiteral("layouts"));
    // Holds the probe at the gate, so the model is certainly destroyed between question and
    // answer. Releasing it then lets the answer come, and done staying at 2 shows the callback was
    // dropped.
    f.fake.state->probeWaits = true;
    model->refreshStatuses(nullptr, [&done] { ++done; });
    model.reset();
    f.fake.state->probeGate.release();
    Testing::settlePermissions();
    EXPECT_EQ(done, 2);
}

} // namespace
} // namespace Brimvale
