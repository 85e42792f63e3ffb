/*
 * Checks the settings page by clicking its checkboxes and reading back the defaults store, the
 * settings object, the board and the recorded dismissals. A click travels from the checkbox
 * through a handler or the settings into the defaults, and a change made directly on the settings
 * must travel back to the checkbox. Tests that need the module's own accept handler build the page
 * through the harness; the others construct the view with a handler of their own, or with none.
 */
#include "StatusViewHarness.h"

#include <ModuleStatusBoard/Views/StatusBoardSettingsView.h>
#include <ModuleStatusBoard/Views/StatusCodeExample.h>
#include <ModuleStatusBoard/Views/StatusSendExamples.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

using ModuleStatusBoard::StatusBoardSettings;
using StatusFixtures::State;

namespace {

// The widget is declared after the harness, so it is destroyed first, while the module that made
// it still exists.
struct SettingsPage {
    StatusFixtures::StatusViewHarness h;
    std::unique_ptr<QWidget> widget;

    // Accepting is written before the page is built, so the switch starts from the setting and
    // does not depend on a later change signal.
    explicit SettingsPage(bool accepting = true)
    {
        h.module->settings().setAcceptsStatuses(accepting);
        widget.reset(h.module->settingsView(nullptr));
    }
    // The cast looks at the top widget only, so it gives null if the module wraps the view in a
    // container.
    ModuleStatusBoard::StatusBoardSettingsView* view() const
    {
        return qobject_cast<ModuleStatusBoard::StatusBoardSettingsView*>(widget.get());
    }
};

} // namespace

TEST(StatusBoardSettingsView, startsFromAFreshInstall)
{
    StatusFixtures::StatusViewHarness h;
    // A store apart from the harness's own, with nothing written to it, so the page shows the
    // values used for missing keys.
    HubCore::InMemoryDefaults fresh;
    StatusBoardSettings settings(fresh);
    // The accept handler may stay empty because this test only reads the switch.
    ModuleStatusBoard::StatusBoardSettingsView view(settings, {}, h.scheduler, QStringLiteral("/usr/bin/brimvale"));

    EXPECT_EQ(view.acceptSwitch()->text(), QStringLiteral("Accept statuses from automation and the command line"));
    EXPECT_EQ(view.acceptDescription()->text(),
              QStringLiteral("Any app on this computer can then show text here. Every status shows where it came "
                             "from and can never run anything."));
    EXPECT_FALSE(view.acceptSwitch()->isChecked());
    struct Row {
        State state;
        const char* label;
        bool on;
    };
    const Row rows[] = {
        {State::waiting, "Waiting", true},  {State::failed, "Failed", true}, {State::done, "Done", true},
        {State::running, "Running", false}, {State::info, "Info", false},
    };
    // Starts below zero so that a first box at y = 0 still passes the strict comparison.
    int previousTop = -1;
    // Positions mean something only after layout, so the view gets a fixed size and is shown
    // before they are read.
    view.resize(600, 900);
    view.show();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        QCheckBox* box = view.peekSwitch(row.state);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QString::fromLatin1(row.label));
        EXPECT_EQ(box->isChecked(), row.on);
        EXPECT_TRUE(box->isEnabled());
        // Listed top to bottom in this order.
        const int top = box->mapTo(&view, QPoint()).y();
        EXPECT_GT(top, previousTop);
        previousTop = top;
    }
}

TEST(StatusBoardSettingsView, acceptSwitchGoesThroughTheModule)
{
    SettingsPage page;
    // Sent while accepting is on, so that switching it off has a row to remove.
    page.h.send("ci", "Deploy", State::running);
    ASSERT_TRUE(page.view()->acceptSwitch()->isChecked());

    page.view()->acceptSwitch()->click();
    EXPECT_FALSE(page.view()->acceptSwitch()->isChecked());
    EXPECT_EQ(page.h.defaults.boolValue(StatusBoardSettings::acceptsStatusesKey()), false);
    EXPECT_TRUE(page.h.board().rows().isEmpty());
    EXPECT_EQ(page.h.poster.dismissedModules, std::vector<QString>{QStringLiteral("statusBoard")});

    page.view()->acceptSwitch()->click();
    EXPECT_TRUE(page.view()->acceptSwitch()->isChecked());
    EXPECT_EQ(page.h.defaults.boolValue(StatusBoardSettings::acceptsStatusesKey()), true);
    // Turning it on forgets nothing.
    EXPECT_EQ(page.h.poster.dismissedModules.size(), 1U);
}

TEST(StatusBoardSettingsView, acceptSwitchOnlyAsksAndShowsTheSetting)
{
    StatusFixtures::StatusViewHarness h;
    StatusBoardSettings& settings = h.module->settings();
    settings.setAcceptsStatuses(false);
    QList<bool> asked;
    ModuleStatusBoard::StatusBoardSettingsView view(
        settings, [&](bool on) { asked << on; }, h.scheduler, QStringLiteral("/usr/bin/brimvale"));

    // A click flips a checkbox by itself, so the view has to put it back when the setting did not
    // follow.
    view.acceptSwitch()->click();
    EXPECT_EQ(asked, QList<bool>{true});
    // Nobody changed the setting, so the switch stays as the setting is.
    EXPECT_FALSE(view.acceptSwitch()->isChecked());
    EXPECT_FALSE(settings.acceptsStatuses());

    settings.setAcceptsStatuses(true);
    EXPECT_TRUE(view.acceptSwitch()->isChecked());
    // Following the setting is not a request: the only call is still the one from the click.
    EXPECT_EQ(asked.size(), 1);
}

TEST(StatusBoardSettingsView, peekSwitchesWriteTheirKeys)
{
    for (const State state : ModuleStatusBoard::StatusBoardSettingsView::offeredPeekStates) {
        SCOPED_TRACE(ModuleStatusBoard::toString(state).toStdString());
        // Also usable while accepting is off.
        SettingsPage page(/*accepting=*/false);
        QCheckBox* box = page.view()->peekSwitch(state);
        // Some states start on and others off, so each is flipped from the value found here.
        const bool wasOn = box->isChecked();

        box->click();
        EXPECT_EQ(box->isChecked(), !wasOn);
        EXPECT_EQ(page.h.defaults.boolValue(StatusBoardSettings::peekKey(state)), !wasOn);
        EXPECT_EQ(page.h.module->settings().peekStates().contains(state), !wasOn);

        // A change made elsewhere shows at once.
        page.h.module->settings().setPeeks(wasOn, state);
        EXPECT_EQ(box->isChecked(), wasOn);
    }
}

TEST(StatusBoardSettingsView, endsWithTheSendExamplesOfThisExecutable)
{
    SettingsPage page;
    ModuleStatusBoard::StatusSendExamples* examples = page.view()->sendExamples();
    ASSERT_NE(examples, nullptr);
    // In a test run this is the path of the test binary, so a fixed install path in the page would
    // fail here.
    EXPECT_EQ(examples->terminalExample()->code(),
              ModuleStatusBoard::StatusSendExamples::terminalCommand(QCoreApplication::applicationFilePath()));
}
