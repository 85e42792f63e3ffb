/*
 * Checks the onboarding flow as a plain value: which steps it lists, how toggling modules changes
 * that list, and how advance() and goBack() move along it. Each flow test starts from makeFlow(),
 * a fixed offer of modules. The permissions step is listed only while a selected module needs a
 * permission, so a toggle can take away the step the flow is standing on.
 */
#include <HubCore/Onboarding/OnboardingFlow.h>

#include <gtest/gtest.h>

using namespace HubCore;
using Step = OnboardingFlow::Step;

namespace {

// Offered in this order; "calendar" lists its permissions out of declaration order on purpose.
OnboardingFlow makeFlow()
{
    // Two modules need no permission, which lets a test reach the last step without the
    // permissions step. The repeated id covers duplicates: its first entry counts.
    return OnboardingFlow({
        {QStringLiteral("serverMonitor"), {}},
        {QStringLiteral("calendar"), {HubPermission::calendars, HubPermission::notifications}},
        {QStringLiteral("windowLayouts"), {HubPermission::accessibility}},
        {QStringLiteral("shelf"), {}},
        {QStringLiteral("calendar"), {HubPermission::folderAccess}},
    });
}

} // namespace

TEST(OnboardingFlow, stepsComeFromTheirRawValues)
{
    EXPECT_EQ(OnboardingFlow::stepFromRawValue(0), Step::welcome);
    EXPECT_EQ(OnboardingFlow::stepFromRawValue(2), Step::permissions);
    EXPECT_EQ(OnboardingFlow::stepFromRawValue(3), Step::ready);
    // Raw values run from 0 to 3. The neighbours -1 and 4 have to give nothing, not the nearest
    // step.
    EXPECT_EQ(OnboardingFlow::stepFromRawValue(-1), std::nullopt);
    EXPECT_EQ(OnboardingFlow::stepFromRawValue(4), std::nullopt);
}

TEST(OnboardingFlow, startsAtWelcomeWithoutThePermissionsStep)
{
    const OnboardingFlow flow = makeFlow();
    EXPECT_EQ(flow.step(), Step::welcome);
    EXPECT_TRUE(flow.selectedModuleIDs().isEmpty());
    EXPECT_TRUE(flow.neededPermissions().isEmpty());
    EXPECT_EQ(flow.steps(), (QList<Step>{Step::welcome, Step::modules, Step::ready}));
    EXPECT_TRUE(flow.isFirstStep());
    EXPECT_FALSE(flow.isLastStep());
}

TEST(OnboardingFlow, modulesWithoutPermissionsGoStraightToReady)
{
    OnboardingFlow flow = makeFlow();
    flow.toggle(QStringLiteral("shelf"));
    flow.toggle(QStringLiteral("serverMonitor"));
    flow.advance();
    EXPECT_EQ(flow.step(), Step::modules);
    flow.advance();
    EXPECT_EQ(flow.step(), Step::ready);
    EXPECT_TRUE(flow.isLastStep());
    flow.advance();
    EXPECT_EQ(flow.step(), Step::ready) << "advancing at the last step changes nothing";
    EXPECT_EQ(flow.selectedModulesInOrder(), (QStringList{"serverMonitor", "shelf"}))
        << "display order, not click order";
}

TEST(OnboardingFlow, neededPermissionsFollowDeclarationOrderWhateverTheModules)
{
    OnboardingFlow flow = makeFlow();
    flow.toggle(QStringLiteral("windowLayouts"));
    flow.toggle(QStringLiteral("calendar"));
    // Accessibility, notifications, calendars is the order of the permissions themselves. It
    // follows neither the toggles nor the calendar entry, which names calendars first.
    EXPECT_EQ(flow.neededPermissions(), (QList<HubPermission>{HubPermission::accessibility,
                                                              HubPermission::notifications, HubPermission::calendars}))
        << "the repeated calendar entry's folder access is ignored";
    EXPECT_EQ(flow.modules(HubPermission::calendars), QStringList{"calendar"});
    EXPECT_EQ(flow.modules(HubPermission::accessibility), QStringList{"windowLayouts"});
    EXPECT_TRUE(flow.modules(HubPermission::folderAccess).isEmpty());
    EXPECT_EQ(flow.steps(), (QList<Step>{Step::welcome, Step::modules, Step::permissions, Step::ready}));
}

TEST(OnboardingFlow, toggleIgnoresModulesThatWereNotOffered)
{
    OnboardingFlow flow = makeFlow();
    // Comparing with a copy of the whole flow also catches a change to the step, not only to the
    // selection.
    const OnboardingFlow untouched = flow;
    flow.toggle(QStringLiteral("prompter"));
    flow.toggle(QString());
    EXPECT_EQ(flow, untouched);

    flow.toggle(QStringLiteral("calendar"));
    EXPECT_TRUE(flow.selectedModuleIDs().contains(QStringLiteral("calendar")));
    EXPECT_NE(flow, untouched);
    flow.toggle(QStringLiteral("calendar"));
    EXPECT_EQ(flow, untouched) << "toggling twice leaves the module unselected";
}

TEST(OnboardingFlow, walksThroughThePermissionsStepAndBack)
{
    OnboardingFlow flow = makeFlow();
    flow.goBack();
    EXPECT_EQ(flow.step(), Step::welcome) << "going back at the first step changes nothing";
    flow.toggle(QStringLiteral("windowLayouts"));
    flow.advance();
    flow.advance();
    EXPECT_EQ(flow.step(), Step::permissions);
    // The index counts within the steps listed now: welcome 0, modules 1, permissions 2, ready 3.
    // Without a needed permission, ready would be 2.
    EXPECT_EQ(flow.stepIndex(), 2);
    EXPECT_FALSE(flow.isLastStep());
    flow.advance();
    EXPECT_EQ(flow.step(), Step::ready);
    EXPECT_EQ(flow.stepIndex(), 3);
    flow.goBack();
    EXPECT_EQ(flow.step(), Step::permissions);
}

TEST(OnboardingFlow, droppingTheLastNeedingModuleAtPermissionsFallsBackToTheStart)
{
    OnboardingFlow flow = makeFlow();
    flow.toggle(QStringLiteral("windowLayouts"));
    flow.toggle(QStringLiteral("shelf"));
    flow.advance();
    flow.advance();
    ASSERT_EQ(flow.step(), Step::permissions);

    // Shelf stays selected but needs nothing, so permissions drops out of steps() while step()
    // still names it. A step that is not listed counts as index 0, which makes isFirstStep() true
    // and sends the next advance() to index 1, modules.
    flow.toggle(QStringLiteral("windowLayouts"));
    EXPECT_EQ(flow.stepIndex(), 0);
    EXPECT_TRUE(flow.isFirstStep());
    EXPECT_FALSE(flow.isLastStep());

    // A copy, so that going back and advancing are both tried from the same state.
    OnboardingFlow back = flow;
    back.goBack();
    EXPECT_EQ(back.step(), Step::permissions) << "a step that is not listed cannot go back";

    flow.advance();
    EXPECT_EQ(flow.step(), Step::modules);
}
