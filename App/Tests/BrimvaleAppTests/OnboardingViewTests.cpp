/*
 * Shows the onboarding view over a model and test services, presses its buttons and keys, and
 * checks the widgets that result. A press moves the model's flow, and the view answers by fading
 * in another step widget while the old one lingers; the fixture's press() finishes the fades and
 * deletes leftovers before anything is looked up. Timed behaviour, such as the greeting and the
 * repeated permission reads, advances only with the fixture's scheduler, and permission answers
 * need settlePermissions() to arrive.
 */
#include <App/Onboarding/OnboardingView.h>

#include "OnboardingFixture.h"

#include <App/LoginItem/XdgAutostartLoginItem.h>
#include <App/Onboarding/OnboardingHeading.h>
#include <App/Onboarding/OnboardingModulesStep.h>
#include <App/Onboarding/OnboardingPermissionsStep.h>
#include <App/Onboarding/OnboardingReadyStep.h>
#include <App/Onboarding/OnboardingWelcomeStep.h>
#include <App/Settings/LaunchAtLoginToggle.h>

#include <NotchKit/State/ActivityCenter.h>
#include <NotchKit/Views/NotchPreview.h>
#include <NotchKit/Views/ViewTransition.h>

#include <HubDesign/Components/PermissionCard.h>
#include <HubDesign/Components/SelectableModuleCard.h>
#include <HubDesign/Components/SettingsForm.h>
#include <HubDesign/Components/StepDots.h>
#include <HubDesign/Tokens/HubMotion.h>
#include <HubDesign/Tokens/HubSize.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace Brimvale {
namespace {

using Greeting = OnboardingModel::Greeting;
using HubCore::HubPermission;
using HubDesign::PermissionCard;
using Step = HubCore::OnboardingFlow::Step;

// Adds a login item and a view to the base fixture. Declaration order matters: loginItem's path is
// taken from home, so home must be constructed first. The view is sized but left hidden, so each
// test decides when it appears.
struct ViewFixture : Testing::OnboardingFixture {
    QTemporaryDir home;
    // The autostart entry lives in a temporary directory, which keeps the tests away from the
    // user's own login settings and makes each fixture start with no entry.
    XdgAutostartLoginItem loginItem{home.filePath(QStringLiteral("autostart/brimvale.desktop")),
                                    QStringLiteral("/usr/bin/brimvale")};
    std::unique_ptr<OnboardingModel> model;
    std::unique_ptr<OnboardingView> view;

    explicit ViewFixture(Greeting greeting = Greeting::windowOnly,
                         const std::vector<Testing::OnboardingTestModule>& testModules = Testing::standardModules())
        : OnboardingFixture(testModules)
    {
        model = makeModel(greeting);
        view = std::make_unique<OnboardingView>(*model, test.services(), loginItem);
        view->resize(HubDesign::HubSize::onboardingWindow.toSize());
    }
    // The view is built on the model and must go first. The model in turn uses the registry,
    // poster and scheduler of the base, which are still alive here because base members are
    // destroyed last.
    ~ViewFixture()
    {
        view.reset();
        model.reset();
    }

    // Lets every fade end, so only the current step is left.
    void settleSteps()
    {
        for (NotchKit::ViewTransition* transition : view->findChildren<NotchKit::ViewTransition*>())
            transition->finish();
        // Widgets given to deleteLater() would otherwise stay until control returns to an event
        // loop, and findChildren() would still find the step that has been left.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void press(QPushButton* button)
    {
        button->click();
        settleSteps();
    }
    // Null when the current step is of another type, so a test's null check also proves which step
    // is showing. Pointers into a step must be fetched again after press(), which deletes the step
    // that was left.
    template <typename StepView>
    StepView* step() const
    {
        return qobject_cast<StepView*>(view->stepView());
    }
};

// Starts at the parent, so a scroll area does not count as being inside itself.
bool insideScrollArea(const QWidget* widget)
{
    for (const QWidget* above = widget->parentWidget(); above; above = above->parentWidget()) {
        if (qobject_cast<const QScrollArea*>(above))
            return true;
    }
    return false;
}

// Checks the whole footer in one go. count is the number of steps and current is zero-based, so 3
// and 2 mean the last of three. The 88 is a lower bound, so a short label such as "Done" cannot
// shrink the button below it.
void expectFooter(const ViewFixture& f, bool back, const QString& primary, int count, int current)
{
    // Asks whether the button would show if the view did, which separates a button hidden on
    // purpose from one whose window is hidden.
    EXPECT_EQ(f.view->backButton()->isVisibleTo(f.view.get()), back);
    EXPECT_EQ(f.view->primaryButton()->text(), primary);
    EXPECT_TRUE(f.view->primaryButton()->isDefault());
    EXPECT_TRUE(f.view->primaryButton()->isEnabled());
    EXPECT_GE(f.view->primaryButton()->width(), 88);
    EXPECT_EQ(f.view->stepDots()->count(), count);
    EXPECT_EQ(f.view->stepDots()->current(), current);
}

TEST(OnboardingView, theFooterFollowsTheStepListAsModulesAreChosen)
{
    ViewFixture f;
    f.view->show();
    ASSERT_NE(f.step<OnboardingWelcomeStep>(), nullptr);
    expectFooter(f, false, QStringLiteral("Continue"), 3, 0);

    // A plain click rather than press(), because press() would finish the fade before it could be
    // examined.
    f.view->primaryButton()->click();
    ASSERT_NE(f.step<OnboardingModulesStep>(), nullptr);
    // The new step fades in over the old one, the same short fade whatever the motion setting.
    const auto transitions = f.view->findChildren<NotchKit::ViewTransition*>();
    ASSERT_EQ(transitions.size(), 2);
    for (const NotchKit::ViewTransition* transition : transitions)
        EXPECT_EQ(transition->animation(), HubDesign::HubMotion::control);
    f.settleSteps();
    expectFooter(f, true, QStringLiteral("Continue"), 3, 1);

    // Choosing a module that needs a permission adds its step at once, and taking it back removes it.
    HubDesign::SelectableModuleCard* layouts = f.step<OnboardingModulesStep>()->card(QStringLiteral("layouts"));
    ASSERT_NE(layouts, nullptr);
    layouts->click();
    EXPECT_TRUE(layouts->isSelected());
    // The dots grow from 3 to 4 while the current one stays at 1, because the permissions step
    // goes in after the modules step.
    expectFooter(f, true, QStringLiteral("Continue"), 4, 1);
    layouts->click();
    EXPECT_FALSE(layouts->isSelected());
    expectFooter(f, true, QStringLiteral("Continue"), 3, 1);

    f.press(f.view->primaryButton());
    ASSERT_NE(f.step<OnboardingReadyStep>(), nullptr) << "no permission needed: straight to the end";
    expectFooter(f, true, QStringLiteral("Done"), 3, 2);

    f.press(f.view->backButton());
    // Looks the card up anew: the earlier pointer belonged to the modules step that was deleted on
    // the way to the ready step.
    f.step<OnboardingModulesStep>()->card(QStringLiteral("layouts"))->click();
    f.press(f.view->primaryButton());
    const auto* permissions = f.step<OnboardingPermissionsStep>();
    ASSERT_NE(permissions, nullptr);
    // One card only, since layouts is the sole chosen module that needs a permission.
    ASSERT_EQ(permissions->cards().size(), 1);
    EXPECT_NE(permissions->card(HubPermission::accessibility), nullptr);
    expectFooter(f, true, QStringLiteral("Continue"), 4, 2);

    f.press(f.view->primaryButton());
    expectFooter(f, true, QStringLiteral("Done"), 4, 3);
    // Arriving at the last step does not finish the flow; that takes the press on Done.
    EXPECT_EQ(f.finished, 0);
    f.press(f.view->primaryButton());
    EXPECT_EQ(f.finished, 1);
}

TEST(OnboardingView, returnPressesThePrimaryButtonWhereverTheKeyLands)
{
    ViewFixture f;
    f.view->show();
    // Keys are sent straight to a widget that has no use for them, and Qt passes an ignored key up
    // through the parents until one handles it.
    QTest::keyClick(f.view->stepView(), Qt::Key_Return);
    f.settleSteps();
    ASSERT_EQ(f.view->shownStep(), Step::modules);

    // From a module card and from the Back button, neither of which takes the key itself.
    QTest::keyClick(f.step<OnboardingModulesStep>()->card(QStringLiteral("shelf")), Qt::Key_Return);
    f.settleSteps();
    ASSERT_EQ(f.view->shownStep(), Step::ready);
    EXPECT_TRUE(f.model->flow().selectedModuleIDs().contains(QStringLiteral("shelf"))) << "the card was not toggled";

    f.press(f.view->backButton());
    // The keypad's Enter is a different key code from Return and is tested separately. Had Back
    // taken it, the flow would be at welcome instead of ready.
    QTest::keyClick(f.view->backButton(), Qt::Key_Enter, Qt::KeypadModifier);
    f.settleSteps();
    ASSERT_EQ(f.view->shownStep(), Step::ready);

    QCheckBox* atLogin = f.step<OnboardingReadyStep>()->launchAtLogin()->control()->toggle();
    // The box starts unchecked, as the temporary home has no autostart entry. Return must finish
    // the flow and leave it so. The view outlives this, because the fixture only counts the
    // finish.
    QTest::keyClick(atLogin, Qt::Key_Return);
    EXPECT_EQ(f.finished, 1) << "Done";
    EXPECT_FALSE(atLogin->isChecked());
}

TEST(OnboardingView, theWelcomeStepHasItsOwnPreviewOnlyWhenTheGreetingIsNotInTheIsland)
{
    for (const Greeting greeting : {Greeting::island, Greeting::windowAndIsland, Greeting::windowOnly}) {
        SCOPED_TRACE(static_cast<int>(greeting));
        ViewFixture f(greeting);
        f.view->show();
        const auto* welcome = f.step<OnboardingWelcomeStep>();
        ASSERT_NE(welcome, nullptr);
        EXPECT_EQ(welcome->heading()->subtitleLabel()->text(),
                  QStringLiteral("A live information hub at the top of your screen."));
        NotchKit::NotchPreview* preview = welcome->preview();
        // With the greeting in the island the step builds no preview at all, so the checks below
        // would have nothing to look at.
        if (greeting == Greeting::island) {
            EXPECT_EQ(preview, nullptr);
            continue;
        }
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->height(), 170);
        // The preview has an activity center of its own and waits out the delay even for
        // windowAndIsland, whose model posts at once elsewhere. Stopping 0.01 short and then
        // adding it pins the moment.
        f.test.scheduler.advance(OnboardingModel::helloDelay - 0.01);
        ASSERT_NE(preview->activityCenter(), nullptr);
        EXPECT_FALSE(preview->activityCenter()->current().has_value());
        f.test.scheduler.advance(0.01);
        ASSERT_TRUE(preview->activityCenter()->current().has_value());
        EXPECT_EQ(preview->activityCenter()->current()->title(), QStringLiteral("Hello"));
    }
}

TEST(OnboardingView, theWelcomeStepGreetsEachTimeItAppearsAndEndsTheHeldHelloWhenItGoes)
{
    ViewFixture f(Greeting::island);
    f.view->show();
    f.test.scheduler.advance(OnboardingModel::helloDelay);
    ASSERT_EQ(f.poster.posted.size(), 1u);

    f.press(f.view->primaryButton());
    // Compares the whole list, so leaving the step must dismiss this hello and nothing else,
    // exactly once.
    EXPECT_EQ(f.poster.dismissedIDs, std::vector<QUuid>{f.poster.posted.at(0).id()});
    f.press(f.view->backButton());
    f.test.scheduler.advance(OnboardingModel::helloDelay);
    ASSERT_EQ(f.poster.posted.size(), 2u) << "coming back greets again";

    // Hiding the window with the welcome step on it takes the hello away.
    f.view->hide();
    // Only the last entry is compared, because the list still holds the dismissal from the first
    // visit.
    EXPECT_EQ(f.poster.dismissedIDs.back(), f.poster.posted.at(1).id());
}

TEST(OnboardingView, theModulesStepOffersOneCardPerModuleInThreeColumns)
{
    std::vector<Testing::OnboardingTestModule> testModules = Testing::standardModules();
    // The empty name is passed explicitly, since leaving it out would default it to the id. The
    // sixth module also fills the second row: layouts, mixer, tools, then calendar, shelf, blank.
    testModules.push_back({QStringLiteral("blank"), {}, false, QString(), QString()});
    ViewFixture f(Greeting::windowOnly, testModules);
    f.view->show();
    f.press(f.view->primaryButton());
    auto* modules = f.step<OnboardingModulesStep>();
    ASSERT_NE(modules, nullptr);
    ASSERT_EQ(modules->cardCount(), 6);
    for (const Testing::OnboardingTestModule& testModule : testModules) {
        SCOPED_TRACE(testModule.id.toStdString());
        HubDesign::SelectableModuleCard* card = modules->card(testModule.id);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->isSelected(), testModule.enabled);
        EXPECT_EQ(card->toolTip(),
                  testModule.name.isEmpty() ? QString() : testModule.name + QStringLiteral(" does things"));
    }
    // The third card level with the first and the fourth below it, at the same left edge, together
    // prove a row of exactly three.
    const QRect first = modules->card(QStringLiteral("layouts"))->geometry();
    const QRect third = modules->card(QStringLiteral("tools"))->geometry();
    const QRect fourth = modules->card(QStringLiteral("calendar"))->geometry();
    EXPECT_EQ(third.top(), first.top());
    EXPECT_GT(third.left(), first.right());
    EXPECT_EQ(third.width(), first.width()) << "equal columns whatever the titles";
    EXPECT_GT(fourth.top(), first.bottom());
    EXPECT_EQ(fourth.left(), first.left());

    // A card without any text must still work, as the choice goes by id. Both the flow and the
    // card have to show it.
    modules->card(QStringLiteral("blank"))->click();
    EXPECT_TRUE(f.model->flow().selectedModuleIDs().contains(QStringLiteral("blank")));
    EXPECT_TRUE(modules->card(QStringLiteral("blank"))->isSelected());
}

TEST(OnboardingView, thePermissionsStepShowsWhatIsNeededAndReadsItAgainEverySecondWhileShown)
{
    ViewFixture f;
    f.view->show();
    f.press(f.view->primaryButton());
    // Chosen in the reverse of the order expected below, so the cards must follow the permissions'
    // fixed order and not that of the clicks.
    for (const char* id : {"calendar", "mixer", "layouts"})
        f.model->toggle(QString::fromLatin1(id));
    f.press(f.view->primaryButton());
    auto* step = f.step<OnboardingPermissionsStep>();
    ASSERT_NE(step, nullptr);
    const QList<HubPermission> order{HubPermission::accessibility, HubPermission::audioCapture,
                                     HubPermission::calendars};
    ASSERT_EQ(step->cards().size(), order.size());
    for (qsizetype i = 0; i < order.size(); ++i) {
        // Reading has not been allowed to complete yet, so each card shows the needed state as its
        // starting value.
        EXPECT_EQ(step->cards().at(i), step->card(order.at(i)));
        EXPECT_EQ(step->cards().at(i)->status(), PermissionCard::Status::needed) << "before the first read";
        EXPECT_EQ(step->cards().at(i)->grantButton()->text(), QStringLiteral("Allow…"));
    }

    Testing::settlePermissions();
    EXPECT_EQ(step->card(HubPermission::accessibility)->status(), PermissionCard::Status::needed);
    // Audio capture cannot be granted from here in advance: its card replaces the button with a
    // note.
    EXPECT_EQ(step->card(HubPermission::audioCapture)->status(), PermissionCard::Status::askedLater);
    EXPECT_FALSE(step->card(HubPermission::audioCapture)->grantButton()->isVisibleTo(step));
    EXPECT_TRUE(step->card(HubPermission::audioCapture)->laterNoteLabel()->isVisibleTo(step));
    // No calendar folder chosen, and none at the default place.
    EXPECT_EQ(step->card(HubPermission::calendars)->status(), PermissionCard::Status::needed);
    // Counts reads of the window manager: one on appearing, a second after one second has passed.
    // The card changes only once settlePermissions() lets the new answer in.
    EXPECT_EQ(f.fake.state->windowManagerProbes, 1);

    // A change made outside shows within a second.
    f.fake.state->windowManagerReachable = true;
    f.test.scheduler.advance(1);
    Testing::settlePermissions();
    EXPECT_EQ(f.fake.state->windowManagerProbes, 2);
    EXPECT_EQ(step->card(HubPermission::accessibility)->status(), PermissionCard::Status::granted);

    // Going back stops the reading.
    f.press(f.view->backButton());
    // Five seconds would bring five more reads if the timer still ran. The empty scheduler also
    // shows that the timer is cancelled, not just ignored.
    f.test.scheduler.advance(5);
    Testing::settlePermissions();
    EXPECT_EQ(f.fake.state->windowManagerProbes, 2);
    EXPECT_EQ(f.test.scheduler.pendingCount(), 0u);
}

TEST(OnboardingView, aGrantButtonAsksAndShowsTheOutcomeAtOnce)
{
    ViewFixture f;
    f.view->show();
    f.press(f.view->primaryButton());
    f.model->toggle(QStringLiteral("layouts"));
    f.press(f.view->primaryButton());
    auto* step = f.step<OnboardingPermissionsStep>();
    ASSERT_NE(step, nullptr);
    Testing::settlePermissions();
    PermissionCard* card = step->card(HubPermission::accessibility);
    ASSERT_EQ(card->status(), PermissionCard::Status::needed);

    // The scheduler is not advanced from here on, so the new status can come only from the click
    // and not from the repeated reading.
    f.fake.state->windowManagerReachable = true;
    card->grantButton()->click();
    Testing::settlePermissions();
    EXPECT_EQ(card->status(), PermissionCard::Status::granted) << "without waiting for the next second";
    // The stored value is optional, so a key that was never written fails this as well as a false
    // one.
    EXPECT_EQ(f.test.defaults.boolValue(QStringLiteral("permissions.asked.accessibility")), true);
}

TEST(OnboardingView, everyStepAndTheFooterArePaintedOffscreen)
{
    struct Shot {
        const char* name;
        Greeting greeting;
        QStringList toggled;
        int presses;
    };
    // Presses are counted from welcome: one reaches modules. Two reach permissions when modules
    // needing them are chosen, and ready when none are, which is why the last two shots share a
    // number.
    const Shot shots[] = {
        {"welcome-island", Greeting::island, {}, 0},
        {"welcome-preview", Greeting::windowAndIsland, {}, 0},
        {"modules", Greeting::island, {}, 1},
        {"permissions", Greeting::island, {"layouts", "mixer", "calendar"}, 2},
        {"ready", Greeting::island, {}, 2},
    };
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.name);
        ViewFixture f(shot.greeting);
        f.view->show();
        for (int press = 0; press < shot.presses; ++press) {
            // The first press has just opened the modules step, so the choices are made there,
            // before the second press decides which step follows.
            if (press == 1) {
                for (const QString& id : shot.toggled)
                    f.model->toggle(id);
            }
            f.press(f.view->primaryButton());
        }
        // Lets the permission answers, the delayed greeting and pending layout and paint events
        // through, so sizes and pictures are taken from a settled view.
        Testing::settlePermissions();
        f.test.scheduler.advance(OnboardingModel::helloDelay);
        QCoreApplication::processEvents();

        QWidget* step = f.view->stepView();
        ASSERT_NE(step, nullptr);
        EXPECT_GT(step->height(), 300);
        EXPECT_EQ(f.view->footer()->height(), 76);
        // QRect::bottom() is the last row inside the rectangle, so a footer flush with the
        // window's end gives height - 1.
        EXPECT_EQ(f.view->footer()->geometry().bottom(), f.view->height() - 1);
        // Every text of the step is in the window, none cut off at its bottom edge.
        for (const QLabel* label : step->findChildren<QLabel*>()) {
            if (!label->isVisibleTo(step) || label->text().isEmpty())
                continue;
            SCOPED_TRACE(label->text().toStdString());
            // Content of a scroll area may reach past the edge, since the user can scroll to it.
            if (insideScrollArea(label))
                continue;
            // A label's own geometry is relative to its direct parent; mapping puts nested labels
            // into the step's coordinates, where they can be compared with its height.
            const QRect inStep(label->mapTo(step, QPoint(0, 0)), label->size());
            EXPECT_LE(inStep.bottom(), step->height());
        }
        Testing::saveOnboardingPicture(*f.view, QString::fromLatin1(shot.name));
    }
}

} // namespace
} // namespace Brimvale
