/*
 * Checks how a status row becomes a notch activity and how that activity's view draws it. A
 * fixture update is wrapped in a row, turned into an activity, and the activity then builds the
 * peek view as its content. The view tests skip the activity and construct the view directly, with
 * text widths from a table where the fit must be exact and with the real font elsewhere. The
 * symbol test covers colour and accessible name for each state.
 */
#include "StatusFixtures.h"

#include <ModuleStatusBoard/Views/StatusPeek.h>
#include <ModuleStatusBoard/Views/StatusPeekView.h>
#include <ModuleStatusBoard/Views/StatusStateSymbol.h>

#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/PeekLayout.h>

#include <QHash>

#include <gtest/gtest.h>

#include <memory>

using ModuleStatusBoard::StatusChannel;
using ModuleStatusBoard::StatusPeekView;
using ModuleStatusBoard::StatusRow;
using ModuleStatusBoard::StatusStateSymbol;
using ModuleStatusBoard::StatusUpdate;
using NotchKit::NotchActivity;
using StatusFixtures::State;
using StatusFixtures::status;

namespace {

// The ID is derived from the channel and the update, as the row requires, so tests cannot pair a
// row with a foreign ID. The fixed 1000 keeps rows comparable between runs.
StatusRow rowOf(const StatusUpdate& update, StatusChannel channel = StatusChannel::commandLine)
{
    return {StatusRow::ID::of(channel, update), channel, update, 1000};
}

// Widths as the test decides them, keyed by text.
StatusPeekView::TextWidth widths(QHash<QString, double> table)
{
    // The table is captured by copy because the returned function outlives this call. A text that
    // is not listed measures 0, so a mistyped key would make a detail seem to fit.
    return [table](const QString& text) { return table.value(text, 0); };
}

} // namespace

TEST(StatusPeek, announcesEachStateWithItsPriorityAndStatus)
{
    struct Row {
        State state;
        NotchActivity::Priority priority;
        std::optional<HubDesign::HubStatus> status;
    };
    // Only waiting and failed raise the priority. Running and info carry no status at all, which
    // is different from an ok status.
    const Row rows[] = {
        {State::running, NotchActivity::Priority::normal, std::nullopt},
        {State::waiting, NotchActivity::Priority::high, HubDesign::HubStatus::warning},
        {State::done, NotchActivity::Priority::normal, HubDesign::HubStatus::ok},
        {State::failed, NotchActivity::Priority::high, HubDesign::HubStatus::critical},
        {State::info, NotchActivity::Priority::normal, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(ModuleStatusBoard::toString(row.state).toStdString());
        const NotchActivity activity = ModuleStatusBoard::StatusPeek::activity(rowOf(status("ci", "Tests", row.state)),
                                                                               "statusBoard");
        EXPECT_EQ(activity.priority(), row.priority);
        EXPECT_EQ(activity.status(), row.status);
        // The duration has to follow from the priority; the next test pins the value for normal
        // priority to 3 seconds.
        EXPECT_EQ(activity.duration(), NotchActivity::automaticDuration(row.priority));
    }
}

TEST(StatusPeek, buildsAnUnrequestedStandardActivityForTheRow)
{
    const StatusRow plain = rowOf(status("ci", "Tests passed", State::done));
    const NotchActivity first = ModuleStatusBoard::StatusPeek::activity(plain, "statusBoard");
    EXPECT_EQ(first.moduleID(), "statusBoard");
    EXPECT_EQ(first.title(), "Tests passed");
    EXPECT_EQ(first.message(), QStringLiteral("Command line \u00B7 ci"));
    EXPECT_EQ(first.duration(), 3.0);
    EXPECT_EQ(first.style(), NotchActivity::Style::standard);
    EXPECT_FALSE(first.isRequested());
    EXPECT_FALSE(first.isFeedback());
    EXPECT_FALSE(first.hasAction());
    // Building twice from the same row must give two different ids, so an id cannot be used to
    // recognise a row.
    EXPECT_NE(first.id(), ModuleStatusBoard::StatusPeek::activity(plain, "statusBoard").id()) << "a new id each time";

    // The same update text reads differently by channel: shortcuts is labelled Automation, and a
    // detail is appended after a colon.
    const StatusRow detailed = rowOf(status("ci", "Tests passed", State::done, "412 tests"), StatusChannel::shortcuts);
    EXPECT_EQ(ModuleStatusBoard::StatusPeek::activity(detailed, "statusBoard").message(),
              QStringLiteral("Automation \u00B7 ci: 412 tests"));

    const NotchActivity withDetail = ModuleStatusBoard::StatusPeek::activity(detailed, "statusBoard");
    // The content is created without a parent, so the test has to own and delete it.
    std::unique_ptr<QWidget> content(withDetail.makeContent(nullptr));
    auto* view = qobject_cast<StatusPeekView*>(content.get());
    ASSERT_NE(view, nullptr);
    // The view receives the update and the source label separately, so the detail is not already
    // joined to the label as it is in the message.
    EXPECT_EQ(view->update(), detailed.update);
    EXPECT_EQ(view->sourceLabel(), QStringLiteral("Automation \u00B7 ci"));
}

TEST(StatusPeekView, showsTheDetailOnlyWhenItFitsBesideTheSourceLabel)
{
    struct Row {
        const char* name;
        double label;
        double detail;
        bool shown;
    };
    // Both widths are rounded up before they are added, and 188 is the largest sum that fits. So
    // 99.2 and 87.1 become 100 and 88 and fit, while 88.01 becomes 89 and gives 189, one too many.
    const Row rows[] = {
        {"exactly filling the side", 100, 88, true},
        {"one point too wide", 100, 89, false},
        {"fractions are rounded up", 99.2, 87.1, true},
        {"rounded up past the side", 100, 88.01, false},
    };
    const QString label = QStringLiteral("Command line \u00B7 ci");
    const QString detail = QStringLiteral("412 tests");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto measure = widths({{label, row.label}, {detail, row.detail}});
        EXPECT_EQ(StatusPeekView::detailFits(detail, label, measure), row.shown);
        // The view gets the same measuring function as the static check, so both must reach the
        // same decision for a row.
        StatusPeekView view(status("ci", "Tests passed", State::done, detail), label, nullptr, measure);
        // A detail that does not fit is left out entirely, leaving a null pointer, rather than
        // being cut with an ellipsis.
        EXPECT_EQ(view.detailText() != nullptr, row.shown);
        ASSERT_NE(view.sourceText(), nullptr) << "the source label is always drawn";
        EXPECT_EQ(view.sourceText()->text(), label);
        if (view.detailText()) {
            EXPECT_EQ(view.detailText()->text(), detail);
        }
    }
}

TEST(StatusPeekView, measuresWithTheRealFont)
{
    const QString label = QStringLiteral("Command line \u00B7 ci");
    // The real font differs between machines, so the two details are chosen far from the limit:
    // two letters against 120 wide ones.
    EXPECT_TRUE(StatusPeekView::detailFits(QStringLiteral("ok"), label, StatusPeekView::measuredTextWidth));
    EXPECT_FALSE(StatusPeekView::detailFits(QString(120, QLatin1Char('W')), label, StatusPeekView::measuredTextWidth));

    StatusPeekView view(status("ci", QString(60, QLatin1Char('M')), State::failed), label);
    // The view is far wider than the title's frame, so lack of room in the window cannot explain
    // the cut title.
    view.resize(600, 46);
    view.show();
    EXPECT_EQ(view.titleText()->width(), 164) << "a long title is cut to its frame";
    EXPECT_TRUE(view.titleText()->displayedText().endsWith(QChar(0x2026)));
    EXPECT_EQ(view.symbol()->state(), State::failed);
    // The side that holds the title must be wider than the title's own 164.
    EXPECT_GT(view.layoutView()->sideWidth(), 164);
}

TEST(StatusStateSymbol, drawsEachStateInItsColourAndNamesIt)
{
    struct Row {
        State state;
        const char* symbol;
        QColor standard;
        QColor increased;
        const char* name;
    };
    // Only running and info, the grey states, have a lighter colour for increased contrast; the
    // others use one colour in both modes.
    const Row rows[] = {
        {State::running, "circle.dotted", QColor(174, 174, 178), QColor(209, 209, 214), "Running"},
        {State::waiting, "hand.raised.fill", QColor(255, 214, 10), QColor(255, 214, 10), "Waiting"},
        {State::done, "checkmark.circle.fill", QColor(48, 209, 88), QColor(48, 209, 88), "Done"},
        {State::failed, "xmark.octagon.fill", QColor(255, 69, 58), QColor(255, 69, 58), "Failed"},
        {State::info, "info.circle.fill", QColor(174, 174, 178), QColor(209, 209, 214), "Info"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Declared before the symbol, so the environment is destroyed after the symbol that uses
        // it.
        HubDesign::IslandEnvironment environment;
        StatusStateSymbol symbol(row.state, 14);
        HubDesign::IslandEnvironment::install(&symbol, &environment);
        EXPECT_EQ(StatusStateSymbol::symbolName(row.state), QString::fromUtf8(row.symbol));
        EXPECT_EQ(symbol.accessibleName(), QString::fromUtf8(row.name));
        EXPECT_EQ(symbol.currentColor(), row.standard);
        // The change is made on the installed environment, so an existing symbol must pick up the
        // new colour without being rebuilt.
        environment.setIncreasesContrast(true);
        EXPECT_EQ(symbol.currentColor(), row.increased);
    }
}
