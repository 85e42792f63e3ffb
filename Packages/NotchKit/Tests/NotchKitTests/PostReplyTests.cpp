/*
 * Checks how the outcome of a command becomes a peek in the notch. postReply() builds the
 * activity, hands it to a poster and returns its id, while makeReply() builds the same kind of
 * activity without posting it, which lets the second test look at its widgets alone. The first two
 * tests read the activity and its content directly. The last one sends a reply through a real
 * ActivityCenter in virtual time, to see that it is shown and expires under a strict focus rule.
 */
#include <NotchKit/State/ActivityCenter.h>
#include <NotchKit/State/FocusPeekLevel.h>
#include <NotchKit/State/PostReply.h>

#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/PeekTextStyles.h>
#include <HubDesign/Components/StatusDot.h>

#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/FakeSystemNotifier.h>
#include <TestSupport/ManualScheduler.h>

#include <QLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using HubCore::CommandOutcome;
using HubDesign::HubStatus;
using NotchKit::NotchActivity;

TEST(PostReply, postsARequestedNormalPeekOfFiveSecondsCarryingTheOutcome)
{
    TestSupport::FakeActivityPoster poster;
    int clicks = 0;
    const QUuid id = NotchKit::postReply(poster, CommandOutcome("Sentence", "Saved", "", HubStatus::ok),
                                         QStringLiteral("shipments"), [&] { ++clicks; });

    // Stops the test here if nothing was posted, since front() on an empty list is undefined.
    ASSERT_EQ(poster.posted.size(), 1u);
    const NotchActivity& reply = poster.posted.front();
    EXPECT_EQ(reply.id(), id);
    EXPECT_FALSE(id.isNull());
    EXPECT_EQ(reply.moduleID(), QStringLiteral("shipments"));
    EXPECT_EQ(reply.priority(), NotchActivity::Priority::normal);
    EXPECT_EQ(reply.duration(), std::optional<double>(5.0));
    EXPECT_EQ(reply.style(), NotchActivity::Style::standard);
    EXPECT_EQ(reply.title(), QStringLiteral("Saved"));
    // An empty detail is an empty message, not a missing one.
    EXPECT_EQ(reply.message(), std::optional<QString>(QString()));
    EXPECT_EQ(reply.status(), HubStatus::ok);
    EXPECT_TRUE(reply.isRequested());
    EXPECT_FALSE(reply.isFeedback());
    // Runs the closure given to postReply() as its last argument; clicks moves from 0 to 1 only if
    // the activity kept it.
    reply.runAction();
    EXPECT_EQ(clicks, 1);

    // Status and action are both left out here, so the reply has nothing to run. The reference
    // reply points into the list this call adds to, so nothing below reads it.
    const QUuid second = NotchKit::postReply(poster, CommandOutcome("S", "T", "D"), QStringLiteral("shipments"));
    EXPECT_NE(second, id);
    EXPECT_FALSE(poster.posted.back().hasAction());
}

TEST(PostReply, contentShowsADotForAStatusAndColoursOnlyWarningAndCriticalDetails)
{
    struct Row {
        const char* name;
        std::optional<HubStatus> status;
        bool hasDot;
        // Having no status and having ok give the same neutral colour: an ok reply is marked by
        // its dot alone, while warning and critical colour the detail as well.
        QColor detailColor;
    };
    const Row rows[] = {
        {"none", std::nullopt, false, HubDesign::PeekTextStyles::valueColor(std::nullopt)},
        {"ok", HubStatus::ok, true, HubDesign::PeekTextStyles::valueColor(std::nullopt)},
        {"warning", HubStatus::warning, true, HubDesign::textColor(HubStatus::warning)},
        {"critical", HubStatus::critical, true, HubDesign::textColor(HubStatus::critical)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const NotchActivity reply = NotchKit::makeReply(CommandOutcome("S", "Title", "Detail", row.status),
                                                        QStringLiteral("m"));
        // The host is the parent of the content and deletes it at the end of each row, so no
        // widget carries over to the next search.
        QWidget host;
        QWidget* content = reply.makeContent(&host);
        ASSERT_NE(content, nullptr);

        const auto dots = content->findChildren<HubDesign::StatusDot*>();
        // This must be an ASSERT: dots.front() below needs an entry whenever the row expects a
        // dot.
        ASSERT_EQ(dots.size(), row.hasDot ? 1 : 0);
        if (row.hasDot) {
            EXPECT_EQ(dots.front()->status(), *row.status);
            EXPECT_FALSE(dots.front()->breathing());
            EXPECT_EQ(dots.front()->sizeHint(), QSize(10, 10));
        }

        const auto texts = content->findChildren<HubDesign::OneLineText*>();
        ASSERT_EQ(texts.size(), 2);
        // Finds the label by its text, so the test does not depend on the order in which the
        // children were created.
        const auto detail = std::find_if(texts.begin(), texts.end(),
                                         [](auto* text) { return text->text() == QStringLiteral("Detail"); });
        ASSERT_NE(detail, texts.end());
        EXPECT_EQ((*detail)->color(), row.detailColor);
        const auto title = std::find_if(texts.begin(), texts.end(),
                                        [](auto* text) { return text->text() == QStringLiteral("Title"); });
        ASSERT_NE(title, texts.end());
        // Different parents mean that the title and the detail sit in separate containers, one on
        // each side of the peek.
        EXPECT_NE((*title)->parentWidget(), (*detail)->parentWidget()) << "title and detail share a side";
        if (row.hasDot) {
            // The dot comes before the title on the leading side.
            QLayout* leading = (*title)->parentWidget()->layout();
            EXPECT_EQ(leading->indexOf(dots.front()), 0);
            EXPECT_EQ(leading->indexOf(*title), 1);
        }
    }
}

TEST(PostReply, showsUnderACriticalOnlyFocusForFiveSecondsWithoutANotification)
{
    TestSupport::ManualScheduler scheduler;
    NotchKit::ActivityCenter center(scheduler, 1.5);
    auto notifier = std::make_shared<TestSupport::FakeSystemNotifier>();
    center.setSystemNotifier(notifier);
    // Uses the real focus rule at its strictest level. The reply has normal priority and no
    // status, so it is not critical, and it gets through as something the user requested.
    center.setAllowsDuringFocus([](const NotchActivity& activity) {
        return NotchKit::allows(NotchKit::FocusPeekLevel::criticalOnly, activity);
    });
    // Refuses delivery to the notch for every module. The reply is still shown below, so this
    // check does not hold back a requested reply either.
    center.setAllowsNotchDelivery([](const QString&) { return false; });

    const QUuid id = NotchKit::postReply(center, CommandOutcome("S", "Done", "All good"), QStringLiteral("tools"));
    // The centre shows the reply from scheduled work, so that work has to run before current() is
    // read.
    scheduler.runDue();
    ASSERT_TRUE(center.current());
    EXPECT_EQ(center.current()->id(), id);
    scheduler.advance(4.9);
    EXPECT_TRUE(center.current());
    // 4.9 and 0.2 make 5.1, just past the five seconds of the reply, while the check before it at
    // 4.9 is still inside them.
    scheduler.advance(0.2);
    EXPECT_FALSE(center.current());
    // The reply was shown in the notch, so it must not appear a second time as a system
    // notification.
    EXPECT_TRUE(notifier->deliveries.empty());
}
