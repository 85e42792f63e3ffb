/*
 * Drives the prompter's showcase and compact views through a player and checks the distance they
 * report, the offset they draw and the controls they show. Time runs on two tracks: advance()
 * moves the fixture's clock, which the player follows, while Qt animations are jumped to a chosen
 * point by the helpers below or by setCurrentTime. A test that needs both in step must move both.
 * The last test puts the showcase into a whole island and follows one script until it leaves the
 * queue.
 */
#include "PrompterFixtures.h"

#include <ModulePrompter/Views/PrompterCompactView.h>
#include <ModulePrompter/Views/PrompterRoundButton.h>
#include <ModulePrompter/Views/PrompterShowcaseView.h>

#include <NotchKit/State/NotchSettings.h>
#include <NotchKit/State/NotchViewModel.h>
#include <NotchKit/Views/NotchRootView.h>
#include <NotchKit/Window/FullscreenMonitor.h>

#include <HubCore/Module/ModuleRegistry.h>

#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Tokens/HubColor.h>

#include <TestSupport/FakeFullscreenSource.h>
#include <TestSupport/FakeModule.h>
#include <TestSupport/FakeSystemStatusReader.h>

#include <QAbstractAnimation>
#include <QEnterEvent>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

using namespace ModulePrompter;
using Phase = PrompterPlayer::Phase;

namespace {

const QString twoParagraphs = QStringLiteral(
    "The first paragraph is long enough to wrap over more than one line in the showcase window.\n\n"
    "And a second one closes the script.");

// Setting a running animation to its total duration makes Qt stop it at its end there and then, so
// no test has to wait. Stopped and paused animations are left as they are.
void finish(QAbstractAnimation* animation)
{
    if (animation->state() == QAbstractAnimation::Running)
        animation->setCurrentTime(animation->totalDuration());
}

void finishAll(QObject& root)
{
    for (auto* animation : root.findChildren<QAbstractAnimation*>())
        finish(animation);
}

// The island's own animations, never the scroll, which the test steps itself.
void finishIsland(QObject& root)
{
    // Ending one animation can start another or swap a view, so several rounds run and the scrolls
    // are collected anew in each.
    for (int round = 0; round < 4; ++round) {
        QList<QAbstractAnimation*> scrolls;
        for (auto* view : root.findChildren<PrompterShowcaseView*>())
            scrolls.append(view->scrollAnimation());
        // A negative duration is Qt's mark for an undefined length, which has no end to jump to.
        for (auto* animation : root.findChildren<QAbstractAnimation*>())
            if (!scrolls.contains(animation) && animation->duration() >= 0)
                finish(animation);
        QCoreApplication::sendPostedEvents();
        // Qt holds back deferred deletions while no event loop runs, so they are asked for by
        // type; otherwise a view released with deleteLater would still turn up in findChild.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The event is sent directly, so the widget has handled it on return and the real pointer's place
// does not matter.
void hover(QWidget& widget, bool inside)
{
    if (inside) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(&widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&widget, &leave);
    }
}

} // namespace

// The distance is the text height less one line, so the scroll ends with the last line where the
// first one stood.
TEST(PrompterShowcaseView, reportsTheDistancePerTextSize)
{
    double previous = 0;
    for (const PrompterTextSize size : allPrompterTextSizes) {
        SCOPED_TRACE(toString(size).toStdString());
        PlayerFixture f;
        f.store.setTextSize(size);
        f.player.play(script(twoParagraphs));
        PrompterShowcaseView view(f.player);
        view.resize(440, 100);
        ASSERT_TRUE(f.player.timeline()->distance);
        EXPECT_GT(view.lineHeight(), 0);
        EXPECT_DOUBLE_EQ(*f.player.timeline()->distance, view.textHeight() - view.lineHeight());
        // Three lines or more: at least two line heights to travel.
        EXPECT_GE(*f.player.timeline()->distance, 2 * view.lineHeight());
        // The sizes are taken in list order, so each must give a strictly longer way than the one
        // before it.
        EXPECT_GT(*f.player.timeline()->distance, previous);
        previous = *f.player.timeline()->distance;
    }

    PlayerFixture oneLine;
    oneLine.player.play(script("Hello"));
    PrompterShowcaseView shortView(oneLine.player);
    shortView.resize(440, 100);
    // One line is as high as the whole text, which gives a distance that is known and 0, and so a
    // scroll without duration.
    EXPECT_EQ(oneLine.player.timeline()->distance, 0.0);
    EXPECT_EQ(oneLine.player.scroll().duration, 0);

    // Whitespace alone gives nothing to scroll: the player stays cued even with a view laid out.
    PlayerFixture blank;
    blank.player.play(script(" \n\n "));
    PrompterShowcaseView blankView(blank.player);
    blankView.resize(440, 100);
    EXPECT_EQ(blank.player.phase(), Phase::cued);
}

TEST(PrompterShowcaseView, framesMoveLaidOutTextOnly)
{
    PlayerFixture f;
    f.player.play(script(twoParagraphs));
    PrompterShowcaseView view(f.player);
    view.resize(440, 100);
    // Taken once the size is settled, since the resize itself may lay out; from here on moving the
    // text must not add to it.
    const int layouts = view.layoutCount();
    const int revision = f.player.revision();
    // The rebuilt scroll after the lead-in started reports nothing new.
    EXPECT_EQ(f.player.revision(), revision);
    const double distance = *f.player.timeline()->distance;
    EXPECT_EQ(view.currentScroll().to, distance);
    EXPECT_EQ(view.currentScroll().delay, 1.5);

    HubDesign::AnimationDriver* scroll = view.scrollAnimation();
    ASSERT_EQ(scroll->state(), QAbstractAnimation::Running);
    QImage first;
    // Eleven frames go from start to end in tenths of the total duration, and grab() forces a
    // paint at each.
    for (int frame = 0; frame <= 10; ++frame) {
        scroll->setCurrentTime(scroll->totalDuration() * frame / 10);
        const QImage image = view.grab().toImage();
        if (frame == 0)
            first = image;
    }
    EXPECT_EQ(view.layoutCount(), layouts);
    EXPECT_DOUBLE_EQ(view.offset(), distance);
    // Shows that the frames really drew the text elsewhere, so the steady layout count does not
    // come from a view that stood still.
    EXPECT_NE(view.grab().toImage(), first);

    // A pause is a new revision: the text stands where it is, dimmed, laid out as before.
    f.player.pause();
    EXPECT_EQ(view.currentScroll().duration, 0);
    EXPECT_EQ(view.layoutCount(), layouts);
    // A new size lays out again and keeps the covered fraction.
    f.store.setTextSize(PrompterTextSize::large);
    EXPECT_EQ(view.layoutCount(), layouts + 1);
    EXPECT_GT(*f.player.timeline()->distance, distance);
}

TEST(PrompterShowcaseView, fadesItsEdges)
{
    struct Case {
        double height;
        double stop;
    };
    // The stops fit 14 / height, held to one half: 14 / 100 is 0.14, 14 / 28 is 0.5, and 14 / 20
    // would be 0.7 but stays at 0.5. Height 0 must give 0.5 as well.
    const Case cases[] = {{100, 0.14}, {28, 0.5}, {20, 0.5}, {1, 0.5}, {0, 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        EXPECT_DOUBLE_EQ(PrompterShowcaseView::fadeStop(c.height), c.stop);
    }
}

TEST(PrompterShowcaseView, showsControlsWhileHoveredAndTheBadgeWhilePaused)
{
    PlayerFixture f;
    f.store.setSpeed(25);
    f.player.play(script(twoParagraphs));
    PrompterShowcaseView view(f.player);
    view.resize(440, 100);
    // A child's isVisible() is false while its parent is hidden, so without this the checks for
    // hidden buttons would prove nothing.
    view.show();
    EXPECT_FALSE(view.stopButton()->isVisible());

    hover(view, true);
    finishAll(view);
    EXPECT_EQ(view.controlsOpacity(), 1);
    ASSERT_TRUE(view.slowerButton()->isVisible());
    EXPECT_EQ(view.slowerButton()->toolTip(), "Slower");
    // One click is a step of 5: 25 becomes 20, the lowest speed, where the button is disabled. The
    // upper end is reached below from 115 to 120.
    QTest::mouseClick(view.slowerButton(), Qt::LeftButton, {}, QPoint(12, 12));
    EXPECT_EQ(f.store.speed(), 20);
    EXPECT_FALSE(view.slowerButton()->isEnabled());
    f.player.setSpeed(115);
    QTest::mouseClick(view.fasterButton(), Qt::LeftButton, {}, QPoint(12, 12));
    EXPECT_EQ(f.store.speed(), 120);
    EXPECT_FALSE(view.fasterButton()->isEnabled());

    f.player.pause();
    // Pausing only starts the badge's fade, so it is still at 0 until the animation is finished.
    EXPECT_EQ(view.badgeOpacity(), 0);
    finishAll(view);
    EXPECT_EQ(view.badgeOpacity(), 1);

    hover(view, false);
    // Leaving starts a fade-out; the buttons are hidden only once it has ended.
    EXPECT_GT(view.controlsOpacity(), 0);
    finishAll(view);
    EXPECT_FALSE(view.stopButton()->isVisible());

    hover(view, true);
    finishAll(view);
    QTest::mouseClick(view.stopButton(), Qt::LeftButton, {}, QPoint(12, 12));
    EXPECT_EQ(f.player.phase(), Phase::stopped);
    finishAll(view);
    // Over a stopped showcase there are no controls.
    EXPECT_FALSE(view.stopButton()->isVisible());
}

TEST(PrompterCompactView, followsThePhase)
{
    PlayerFixture f;
    f.player.play(script("One\nTwo"));
    PrompterCompactView view(f.player);
    view.show();
    EXPECT_EQ(view.progressText()->text(), "0%");
    EXPECT_FALSE(view.progressText()->isRefreshing());

    // No showcase lays the text out here, so the test reports the distance itself; before that the
    // progress has nothing to refresh.
    f.player.layoutChanged(90);
    EXPECT_TRUE(view.progressText()->isRefreshing());
    f.advance(1);
    EXPECT_EQ(view.progressText()->text(), "0%");
    // Three seconds in all less the 1.5 of lead-in leave 1.5 seconds of motion; at 45 per second
    // that is 67.5 of 90, or 75%.
    f.advance(2);
    EXPECT_EQ(view.progressText()->text(), "75%");
    EXPECT_EQ(view.symbolName(), "text.justify.leading");
    EXPECT_EQ(view.color(), HubDesign::HubColor::Notch::textPrimary());

    f.player.pause();
    EXPECT_EQ(view.symbolName(), "pause.fill");
    EXPECT_EQ(view.color(), HubDesign::HubColor::Notch::textSecondary(false));
    EXPECT_FALSE(view.progressText()->isRefreshing());
    f.advance(10);
    EXPECT_EQ(view.progressText()->text(), "75%");

    f.player.resume();
    view.hide();
    EXPECT_FALSE(view.progressText()->isRefreshing());
    view.show();
    EXPECT_TRUE(view.progressText()->isRefreshing());
    f.advance(1.01);
    EXPECT_EQ(view.progressText()->text(), "100%");

    // Turkish puts the percent sign before the number, so text joined from a number and a fixed
    // "%" would fail here.
    view.setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(view.progressText()->text(), "%100");
}

// The showcase in a real island: it moves after the lead-in, a click pauses it in place, and
// it leaves the queue a hold after the end.
TEST(PrompterShowcaseView, playsInTheIsland)
{
    PlayerFixture f;
    // These locals are destroyed in reverse order, so the root view goes first and the objects it
    // was handed by reference outlive it.
    HubCore::InMemoryDefaults islandDefaults;
    std::vector<std::unique_ptr<HubCore::HubModule>> none;
    HubCore::ModuleRegistry registry(std::move(none), islandDefaults);
    NotchKit::NotchSettings settings(&islandDefaults);
    auto source = std::make_unique<TestSupport::FakeFullscreenSource>();
    const QRectF frame(0, 0, 1512, 982);
    // The display id 3 must match the one given to the view model, and the list is filled before
    // the move leaves source null.
    source->displays = {{3, frame, std::nullopt}};
    NotchKit::FullscreenMonitor fullscreen(std::move(source), f.scheduler);
    NotchKit::NotchViewModel model(
        NotchKit::NotchGeometry(frame, QSizeF(185, 32), true), 3, registry, f.center, settings, fullscreen,
        NotchKit::NotchViewModel::Environment{&f.scheduler, [] { return false; },
                                              [] { return std::make_unique<TestSupport::FakeSystemStatusReader>(); }});
    model.startObserving();
    NotchKit::NotchRootView root(model, f.scheduler);
    root.show();

    f.player.play(script(twoParagraphs));
    f.settle();
    finishIsland(root);
    auto* view = root.findChild<PrompterShowcaseView*>();
    ASSERT_TRUE(view);
    EXPECT_LE(view->width(), 440);
    ASSERT_EQ(f.player.phase(), Phase::running);
    EXPECT_EQ(view->offset(), 0);

    // After the lead-in and one second of motion the text has moved by the speed.
    f.advance(1.5 + 1);
    HubDesign::AnimationDriver* scroll = view->scrollAnimation();
    // Set by hand to the clock's moment: 1500 ms of lead-in, then 1000 ms of motion at 45 per
    // second.
    scroll->setCurrentTime(2500);
    EXPECT_NEAR(view->offset(), 45, 0.5);

    QTest::mouseClick(view, Qt::LeftButton, {}, view->rect().center());
    f.settle();
    finishIsland(root);
    EXPECT_EQ(f.player.phase(), Phase::paused);
    // Looked up again, because the island may have replaced the view and finishIsland carries out
    // deferred deletions.
    view = root.findChild<PrompterShowcaseView*>();
    ASSERT_TRUE(view);
    EXPECT_NEAR(view->offset(), 45, 1e-6);
    EXPECT_EQ(view->badgeOpacity(), 1);

    QTest::mouseClick(view, Qt::LeftButton, {}, view->rect().center());
    f.settle();
    EXPECT_EQ(f.player.phase(), Phase::running);
    const double left = *f.player.timeline()->timeLeft(f.now());
    // The hold is about two seconds: still running 1.9 after the end of the text, stopped at 2.1.
    f.advance(left + 1.9);
    EXPECT_EQ(f.player.phase(), Phase::running);
    f.advance(0.2);
    EXPECT_EQ(f.player.phase(), Phase::stopped);
    EXPECT_EQ(f.center.pendingCount(), 0u);
    finishIsland(root);
    EXPECT_FALSE(root.findChild<PrompterShowcaseView*>());
}
