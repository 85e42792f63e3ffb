/*
 * Checks how the controller opens, raises and closes the onboarding window together with the model
 * and view behind it. show() creates all of them or raises what is already open, and both Done and
 * closing store the completion flag, though only Done applies the module choice. Closing makes the
 * controller forget the window at once while the objects themselves are deleted later, so tests
 * call settle() before relying on their being gone or on a postponed show having run.
 */
#include <App/Onboarding/OnboardingWindowController.h>

#include "OnboardingFixture.h"

#include <App/Onboarding/OnboardingView.h>

#include <NotchKit/State/ActivityCenter.h>
#include <NotchKit/Views/NotchPreview.h>
#include <NotchKit/Views/ViewTransition.h>

#include <TestSupport/ExpectedMessages.h>

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace Brimvale {
namespace {

using Greeting = OnboardingModel::Greeting;
using Step = HubCore::OnboardingFlow::Step;

const QString completed = QStringLiteral("onboarding.completed");

// A controller over this test's services, with no island: the offscreen screens have no names,
// so no island could claim them. Whatever window is left is closed and gone before the
// services go.
struct ControllerFixture : Testing::OnboardingFixture {
    ~ControllerFixture()
    {
        // A destructor's body runs before its members and base are destroyed, so the controller
        // and the services still exist while the window closes and settle() carries out the
        // deletions.
        if (QWidget* window = controller().window())
            window->close();
        settle();
    }

    OnboardingWindowController& controller() { return m_controller; }
    const OnboardingWindowController& controller() const { return m_controller; }
    OnboardingModel* model() const { return controller().model(); }
    // Needs an open window, since it looks inside it; model() may be asked at any time and is null
    // when none is open.
    OnboardingView* view() const { return controller().window()->findChild<OnboardingView*>(); }

    // Closed windows and models go, and whatever waited for them runs.
    static void settle()
    {
        // One round can cause work for the next: deleting an old window may let a waiting show
        // run, which posts events of its own.
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
    // Goes forward only, so the step must be the current one or lie ahead in the flow.
    // Step::permissions is there only while a chosen module needs one; otherwise the walk would
    // run past the end and close the window.
    void walkTo(Step step)
    {
        while (model()->flow().step() != step) {
            model()->advance();
            for (NotchKit::ViewTransition* transition : view()->findChildren<NotchKit::ViewTransition*>())
                transition->finish();
        }
    }

private:
    OnboardingWindowController m_controller{test.services()};
};

TEST(OnboardingWindowController, opensOneFixedWindowAndRaisesItAgainAsItIs)
{
    ControllerFixture f;
    EXPECT_EQ(f.controller().window(), nullptr);
    f.controller().show(f.registry());
    QWidget* window = f.controller().window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Brimvale"));
    EXPECT_EQ(window->size(), QSize(720, 560));
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "not resizable";
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    ASSERT_NE(f.view(), nullptr);
    EXPECT_EQ(f.model()->greeting(), Greeting::windowAndIsland) << "no island owner";

    // Moves the flow and changes the choice first, so that a second show() which rebuilt anything
    // would be noticed by its pointer, step or selection.
    f.walkTo(Step::modules);
    f.model()->toggle(QStringLiteral("calendar"));
    OnboardingModel* model = f.model();
    f.controller().show(f.registry());
    EXPECT_EQ(f.controller().window(), window);
    EXPECT_EQ(f.model(), model);
    EXPECT_EQ(f.model()->flow().step(), Step::modules);
    EXPECT_TRUE(f.model()->flow().selectedModuleIDs().contains(QStringLiteral("calendar")));
}

TEST(OnboardingWindowController, aPressOnTheBackgroundMovesTheWindowButNotOneOnAControl)
{
    ControllerFixture f;
    int moves = 0;
    const auto standard = f.controller().moveWindow;
    f.controller().moveWindow = [&moves](QWindow* window) {
        // Counts a move only when a real window is handed over, so a null one leaves the expected
        // total short.
        moves += window != nullptr;
        return true;
    };
    f.controller().show(f.registry());
    QWidget* window = f.controller().window();
    ASSERT_NE(window, nullptr);

    // Takes the first widget that is on screen, skipping hidden ones such as Back on the welcome
    // step. Both returns are cast to QWidget* so that the lambda has a single return type.
    const auto visible = [](const auto& widgets) {
        for (auto* widget : widgets) {
            if (widget->isVisible())
                return static_cast<QWidget*>(widget);
        }
        return static_cast<QWidget*>(nullptr);
    };
    QWidget* button = visible(window->findChildren<QAbstractButton*>());
    QWidget* text = visible(window->findChildren<QLabel*>());
    ASSERT_NE(button, nullptr);
    ASSERT_NE(text, nullptr);
    QTest::mousePress(button, Qt::LeftButton);
    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_EQ(moves, 0) << "a control keeps its press";
    QTest::mousePress(text, Qt::LeftButton);
    EXPECT_EQ(moves, 1) << "a text is background";
    // Two pixels in from the left and bottom edges, (2, 558) in a window 560 high, sent to the
    // window itself and not to a child.
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(2, window->height() - 2));
    EXPECT_EQ(moves, 2);
    QTest::mousePress(text, Qt::RightButton);
    EXPECT_EQ(moves, 2) << "only the primary button moves it";
    // The replacement refers to the local counter, which is destroyed before the fixture closes
    // the window, so it must not stay installed.
    f.controller().moveWindow = standard;
}

TEST(OnboardingWindowController, closingOnAnyStepRecordsCompletionAndLeavesTheModulesAsTheyWere)
{
    for (const Step step : {Step::welcome, Step::modules, Step::permissions, Step::ready}) {
        SCOPED_TRACE(static_cast<int>(step));
        ControllerFixture f;
        const QStringList before = f.storedSwitches();
        f.controller().show(f.registry());
        // Calendar needs a permission, which puts the permissions step into the flow for the walk.
        // Together with shelf it also leaves one switch to turn on and one to turn off, neither of
        // which closing may store.
        f.model()->toggle(QStringLiteral("calendar"));
        f.model()->toggle(QStringLiteral("shelf"));
        f.walkTo(step);
        // Becomes null by itself when the model is destroyed. The controller drops its model at
        // once, but the object is only sure to be gone after settle().
        const QPointer<OnboardingModel> model = f.model();
        f.controller().window()->close();
        EXPECT_EQ(f.test.defaults.boolValue(completed), true);
        EXPECT_EQ(f.controller().window(), nullptr);
        EXPECT_EQ(f.controller().model(), nullptr);
        f.settle();
        EXPECT_TRUE(model.isNull());
        EXPECT_EQ(f.storedSwitches(), before);

        // Asked again, it starts over with the modules that are on.
        f.controller().show(f.registry());
        ASSERT_NE(f.model(), nullptr);
        EXPECT_EQ(f.model()->flow().step(), Step::welcome);
        // Calendar is out and shelf is back, so the abandoned choice did not carry over, and the
        // completion flag does not stop a new show.
        EXPECT_EQ(f.model()->flow().selectedModuleIDs(), (QSet<QString>{"shelf", "tools"}));
    }
}

TEST(OnboardingWindowController, doneAppliesTheChoiceAndClosesTheWindow)
{
    ControllerFixture f;
    f.controller().show(f.registry());
    f.model()->toggle(QStringLiteral("shelf"));
    // Without shelf only tools is left, which needs no permission, so ready comes straight after
    // modules.
    f.walkTo(Step::ready);
    f.view()->primaryButton()->click();
    EXPECT_EQ(f.controller().window(), nullptr);
    EXPECT_EQ(f.test.defaults.boolValue(completed), true);
    EXPECT_EQ(f.storedSwitches(), (QStringList{"shelf=false", "tools=true"}));
    f.settle();
}

TEST(OnboardingWindowController, withoutAnIslandOnItsScreenTheWindowGreetsAndTheHelloIsPostedForFourSeconds)
{
    ControllerFixture f;
    f.controller().show(f.registry());
    ASSERT_EQ(f.model()->greeting(), Greeting::windowAndIsland);
    EXPECT_NE(f.view()->findChild<NotchKit::NotchPreview*>(), nullptr);
    // The controller makes its own model over the services, so the hello arrives in their activity
    // center and not in the fixture's fake poster.
    const auto& hello = f.test.activityCenter.current();
    ASSERT_TRUE(hello.has_value()) << "posted at once";
    EXPECT_EQ(hello->title(), QStringLiteral("Hello"));
    EXPECT_EQ(hello->duration(), OnboardingModel::helloLifetime);
    f.controller().window()->close();
    // No time has been advanced, so the lifetime cannot have run out, and closing the window must
    // not dismiss this hello as it would a held one.
    EXPECT_TRUE(f.test.activityCenter.current().has_value()) << "not held, so it plays out";
    f.settle();
}

TEST(OnboardingWindowController, aShowWhileTheOldWindowIsGoingOpensTheNewOneOnceItIsGone)
{
    ControllerFixture f;
    f.controller().show(f.registry());
    const QPointer<QWidget> old = f.controller().window();
    old->close();
    // Arrives between the close and the actual deletion. The controller has to remember the
    // request, because nothing calls show() again and the new window must still appear during
    // settle().
    f.controller().show(f.registry());
    EXPECT_EQ(f.controller().window(), nullptr) << "the old window still exists";
    ASSERT_FALSE(old.isNull());
    f.settle();
    EXPECT_TRUE(old.isNull());
    ASSERT_NE(f.controller().window(), nullptr);
    EXPECT_TRUE(f.controller().window()->isVisible());
    EXPECT_EQ(f.model()->flow().step(), Step::welcome);
}

TEST(OnboardingWindowController, showsNothingBeforeItHasServices)
{
    ControllerFixture f;
    // The registry passed to show() is a working one, so the empty services are the only reason
    // for it to refuse.
    OnboardingWindowController bare({});
    TestSupport::ExpectedMessages expected;
    // Registered before show(), so the warning is already expected when it is logged.
    expected.expectWarning(QRegularExpression(QStringLiteral("services")));
    bare.show(f.registry());
    EXPECT_EQ(bare.window(), nullptr);
    // With no window opened there is none to close, so completion must stay unrecorded.
    EXPECT_FALSE(f.test.defaults.contains(completed));
}

} // namespace
} // namespace Brimvale
