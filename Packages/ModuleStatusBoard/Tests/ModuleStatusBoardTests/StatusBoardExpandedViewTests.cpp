/*
 * Checks the expanded page of the status board: empty state, rows and their texts, Clear All, list
 * animation, running times and contrast. Most tests use Page, which pairs a harness with the page
 * its module builds; they send statuses, advance the scheduler or click, and then read the page
 * through its accessors. The page has either an empty state or a header with rows, and the
 * accessors give null or an empty list for the part that is absent. Pointers to such parts are
 * therefore good only until the board changes in a way that removes them.
 */
#include "StatusViewHarness.h"

#include <ModuleStatusBoard/Views/StatusBoardExpandedView.h>
#include <ModuleStatusBoard/Views/StatusRowView.h>
#include <ModuleStatusBoard/Views/StatusStateSymbol.h>

#include <HubCore/Text/DurationText.h>

#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/NotchEmptyState.h>
#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/PillButton.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubMotion.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

using ModuleStatusBoard::StatusRowView;
using StatusFixtures::State;
namespace HubColor = HubDesign::HubColor;

namespace {

// The order of the members matters: the widget is initialized from the harness's module, and being
// declared second it is destroyed before that module.
struct Page {
    StatusFixtures::StatusViewHarness h;
    std::unique_ptr<QWidget> widget{h.module->expandedView(nullptr)};

    ModuleStatusBoard::StatusBoardExpandedView* view() const
    {
        return qobject_cast<ModuleStatusBoard::StatusBoardExpandedView*>(widget.get());
    }
    // Collects the text of every label below the empty state, so the tests need not know which
    // label holds the title. The list is empty while the board has rows. view() must not be null.
    QStringList emptyStateTexts() const
    {
        QStringList texts;
        if (auto* empty = view()->emptyState())
            for (auto* label : empty->findChildren<QLabel*>())
                texts << label->text();
        return texts;
    }
};

} // namespace

TEST(StatusBoardExpandedView, showsTheEmptyStateForTheAcceptSetting)
{
    struct Row {
        bool accepting;
        QString title, message;
    };
    const Row rows[] = {
        {true, "No statuses yet",
         "Send one with \u201C"
         "Brimvale status\u201D from a terminal or a script, or with the Show Status in "
         "Brimvale action."},
        {false, "Not accepting statuses",
         "Turn on \u201C"
         "Accept statuses from automation and the command line\u201D in Status Board settings."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.accepting);
        Page page;
        // The page already exists when the setting changes, so it has to replace its message on
        // its own.
        page.h.module->settings().setAcceptsStatuses(row.accepting);
        ASSERT_NE(page.view(), nullptr);
        EXPECT_TRUE(page.emptyStateTexts().contains(row.title));
        EXPECT_TRUE(page.emptyStateTexts().contains(row.message));
        EXPECT_EQ(page.view()->header(), nullptr);
        EXPECT_EQ(page.view()->clearAllButton(), nullptr);
        EXPECT_TRUE(page.view()->rowViews().isEmpty());
    }
}

TEST(StatusBoardExpandedView, listsRowsNewestFirstWithTheirLines)
{
    Page page;
    page.h.send("ci", "Tests passed", State::done);
    // The channel picks the first word of the source line: shortcuts reads as "Automation", while
    // the send above, which names no channel, reads as "Command line".
    page.h.send("agent", "<b>Review</b> needed", State::waiting, QStringLiteral("PR 12"),
                ModuleStatusBoard::StatusChannel::shortcuts);
    auto* view = page.view();
    EXPECT_EQ(view->emptyState(), nullptr);
    ASSERT_NE(view->header(), nullptr);
    EXPECT_EQ(view->headerText()->text(), QStringLiteral("Newest first"));
    EXPECT_EQ(view->clearAllButton()->text(), QStringLiteral("Clear All"));
    EXPECT_EQ(view->clearAllButton()->kind(), HubDesign::PillButton::Kind::neutral);

    const auto rows = view->rowViews();
    ASSERT_EQ(rows.size(), 2);
    // Outside text shows as it came, markup included.
    EXPECT_EQ(rows[0]->titleText()->text(), QStringLiteral("<b>Review</b> needed"));
    ASSERT_NE(rows[0]->detailText(), nullptr);
    EXPECT_EQ(rows[0]->detailText()->text(), QStringLiteral("PR 12"));
    EXPECT_EQ(rows[0]->sourceText()->text(), QStringLiteral("Automation \u00B7 agent"));
    EXPECT_EQ(rows[0]->symbol()->state(), State::waiting);
    EXPECT_EQ(rows[1]->titleText()->text(), QStringLiteral("Tests passed"));
    // A status sent without a detail gets no detail label at all, rather than an empty one.
    EXPECT_EQ(rows[1]->detailText(), nullptr);
    EXPECT_EQ(rows[1]->sourceText()->text(), QStringLiteral("Command line \u00B7 ci"));

    // The row is one accessible element: title, detail, source and age are joined with commas into
    // its name, and its labels are not offered as children.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(rows[0]);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name),
              QStringLiteral("<b>Review</b> needed, PR 12, Automation \u00B7 agent, 0 sec"));
    EXPECT_EQ(accessible->childCount(), 0);
}

TEST(StatusRowView, keepsSourceDotAndAgeFourPointsApartWhateverTheRowsWidth)
{
    Page page;
    // A title far wider than the source line, so the column has room to spare beside it.
    page.h.send("ci", "Deploying the release candidate to every staging server", State::running);
    page.h.send("x", "Lint", State::info);
    // A narrow and a wide page, so that spare width has a chance to pull the three texts apart.
    for (int width : {340, 600}) {
        SCOPED_TRACE(width);
        page.widget->resize(width, 400);
        page.widget->show();
        // Layout requests are posted events. Until they are delivered, the geometries read below
        // could still be those of the previous width.
        QCoreApplication::sendPostedEvents();
        for (StatusRowView* row : page.view()->rowViews()) {
            SCOPED_TRACE(row->titleText()->text().toStdString());
            const QRect source = row->sourceText()->geometry();
            const QRect dot = row->separatorText()->geometry();
            const QRect age = row->ageText()->geometry();
            // Uses left plus width because QRect::right() is one less than that sum. A source at 0
            // that is 50 wide puts the dot at 54.
            EXPECT_EQ(dot.left(), source.left() + source.width() + 4);
            EXPECT_EQ(age.left(), dot.left() + dot.width() + 4);
            EXPECT_EQ(source.width(), row->sourceText()->sizeHint().width()) << "the source does not stretch";
        }
    }
}

TEST(StatusBoardExpandedView, clearAllEmptiesOnlyTheBoard)
{
    Page page;
    page.h.send("ci", "Build failed", State::failed);
    page.h.send("ci", "Deploy", State::running);
    // Both counts are taken after the sends and compared after the click: clearing the board must
    // neither give senders their quota back nor post or dismiss an activity.
    const auto limited = page.h.module->limiter().accepted().size();
    const auto posted = page.h.poster.posted.size();
    ASSERT_NE(page.view()->clearAllButton(), nullptr);

    // The button is asked for again and not kept, because the page has no Clear All button once
    // the board is empty.
    page.view()->clearAllButton()->click();

    EXPECT_TRUE(page.h.board().rows().isEmpty());
    EXPECT_TRUE(page.view()->rowViews().isEmpty());
    EXPECT_TRUE(page.emptyStateTexts().contains(QStringLiteral("No statuses yet")));
    EXPECT_EQ(page.h.module->limiter().accepted().size(), limited);
    EXPECT_EQ(page.h.poster.posted.size(), posted);
    EXPECT_TRUE(page.h.poster.dismissedModules.empty());
    EXPECT_TRUE(page.h.poster.dismissedIDs.empty());
}

TEST(StatusBoardExpandedView, animatesChangesOfTheRowSequence)
{
    struct Row {
        const char* name;
        bool reducesMotion;
        HubDesign::HubAnimation expected;
    };
    // The same steps run twice, and only the kind of animation may differ: with reduced motion the
    // list still animates, but with the reduced one.
    const Row rows[] = {
        {"spring", false, HubDesign::HubMotion::resize},
        {"reduced motion", true, HubDesign::HubMotion::reduced},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StatusFixtures::StatusViewHarness h;
        QWidget host;
        HubDesign::IslandEnvironment environment;
        environment.setReducesMotion(row.reducesMotion);
        HubDesign::IslandEnvironment::install(&host, &environment);
        // Built straight into the host, with the environment already installed, so the page has
        // its motion setting before the first row arrives. The host owns the page and is destroyed
        // before the harness.
        auto* view = qobject_cast<ModuleStatusBoard::StatusBoardExpandedView*>(h.module->expandedView(&host));
        ASSERT_NE(view, nullptr);
        host.show();
        // Fetched once and used to the end, so the page has to keep the same driver through every
        // change of its rows.
        HubDesign::AnimationDriver* driver = view->listAnimation();

        // The first row replaces the empty state, which already counts as a change of the
        // sequence.
        h.send("ci", "build", State::running);
        ASSERT_TRUE(view->lastListAnimation().has_value());
        EXPECT_EQ(*view->lastListAnimation(), row.expected);
        EXPECT_EQ(driver->state(), QAbstractAnimation::Running);
        // Besides settling the page, this stops the driver, so finding it running after the next
        // send proves that a new animation began.
        driver->finishNow();
        // Settled, the page is free to take its natural height again.
        EXPECT_EQ(view->maximumHeight(), QWIDGETSIZE_MAX);
        EXPECT_EQ(view->minimumHeight(), 0);

        // A new row goes in front, so the order is now lint, build. The next update of lint keeps
        // that order, and the update of build after it turns it into build, lint.
        h.send("ci", "lint", State::running);
        EXPECT_EQ(driver->state(), QAbstractAnimation::Running);
        driver->finishNow();

        // A new update of the first row keeps the sequence.
        h.send("ci", "lint", State::done);
        EXPECT_EQ(driver->state(), QAbstractAnimation::Stopped);
        ASSERT_EQ(view->rowViews().size(), 2);
        EXPECT_EQ(view->rowViews()[0]->symbol()->state(), State::done);

        // An older row moved to the front does not.
        h.send("ci", "build", State::done);
        EXPECT_EQ(driver->state(), QAbstractAnimation::Running);
        EXPECT_EQ(view->rowViews()[0]->titleText()->text(), QStringLiteral("build"));
        driver->finishNow();
    }
}

TEST(StatusBoardExpandedView, countsTimesWhileShownAndDropsExpiredRows)
{
    Page page;
    page.h.send("ci", "Tests passed", State::done);
    page.widget->show();
    // value(0) gives null for an empty list, so a missing row fails the assertion below instead of
    // reading past the end.
    StatusRowView* row = page.view()->rowViews().value(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->ageText()->text(), QStringLiteral("0 sec"));

    // 65 seconds make one minute and five seconds. The same row pointer is read again, so the text
    // must change in place without the row being rebuilt.
    page.h.scheduler.advance(65);
    EXPECT_EQ(row->ageText()->text(), QStringLiteral("1 min, 5 sec"));

    // A hidden page keeps no timer waiting, and showing it again starts the tick anew.
    page.widget->hide();
    EXPECT_FALSE(page.view()->hasPendingTick());
    page.widget->show();
    EXPECT_TRUE(page.view()->hasPendingTick());

    // The board's own wake takes the done row away after its 30 minutes.
    page.h.scheduler.advance(1801);
    EXPECT_TRUE(page.view()->rowViews().isEmpty());
    EXPECT_TRUE(page.emptyStateTexts().contains(QStringLiteral("No statuses yet")));
    // With no rows left there is no time to count, so the tick stops although the page is still
    // shown.
    EXPECT_FALSE(page.view()->hasPendingTick());
}

TEST(StatusBoardExpandedView, writesElapsedTimesInTwoUnits)
{
    const StatusFixtures::EnglishLocale english;
    struct Row {
        double seconds;
        QString text;
        // Seconds until the text next differs. Below an hour it changes every second, from an hour
        // on every minute: 3725 s is 1 hr, 2 min and 5 s, so the next change is 55 s away. A time
        // of -5 reads as "0 sec" until it reaches 1, which takes 6 s.
        double untilChange;
    };
    const Row rows[] = {
        {-5, "0 sec", 6},   {0, "0 sec", 1},           {59.75, "59 sec", 0.25},
        {60, "1 min", 1},   {65, "1 min, 5 sec", 1},   {3599, "59 min, 59 sec", 1},
        {3600, "1 hr", 60}, {3725, "1 hr, 2 min", 55}, {21599, "5 hr, 59 min", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.seconds);
        EXPECT_EQ(HubCore::DurationText::relative(row.seconds), row.text);
        // The text and the wait come from two separate functions and must agree, or a row would
        // tick too late or for nothing.
        EXPECT_DOUBLE_EQ(StatusRowView::untilTextChanges(row.seconds), row.untilChange);
    }
}

TEST(StatusBoardExpandedView, lightensItsGreysForIncreasedContrast)
{
    // The page learns the contrast from the island it is put in, not from its module.
    HubDesign::IslandEnvironment environment;
    Page page;
    page.h.send("ci", "Deploy", State::running, QStringLiteral("step 2 of 5"));
    QWidget island;
    HubDesign::IslandEnvironment::install(&island, &environment);
    page.widget->setParent(&island);
    // Changed only after the page has its row and its parent, so the labels already there must
    // take the new greys.
    environment.setIncreasesContrast(true);
    StatusRowView* row = page.view()->rowViews().value(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(page.view()->headerText()->color(), HubColor::Notch::textTertiary(true));
    EXPECT_EQ(row->detailText()->color(), HubColor::Notch::textSecondary(true));
    EXPECT_EQ(row->sourceText()->color(), HubColor::Notch::textTertiary(true));
    EXPECT_EQ(row->ageText()->color(), HubColor::Notch::textTertiary(true));
    EXPECT_EQ(row->symbol()->currentColor(), HubColor::Notch::textSecondary(true));

    // Rows that arrive later take the same greys.
    page.h.send("ci", "Lint", State::info, QStringLiteral("3 warnings"));
    EXPECT_EQ(page.view()->rowViews().value(0)->detailText()->color(), HubColor::Notch::textSecondary(true));
    // The island is destroyed before the page and would delete the widget as its child, so it is
    // taken out first to leave the unique_ptr its only owner.
    page.widget->setParent(nullptr);
}
