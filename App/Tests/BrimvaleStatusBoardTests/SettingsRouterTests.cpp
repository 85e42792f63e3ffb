/*
 * Pins down when two settings pages are equal and when the router signals a change. The two belong
 * together: setSelection emits changed only if the new page differs from the present one, so a
 * mistake in equality would lose signals or send needless ones.
 */
#include <App/Settings/SettingsRouter.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

using Brimvale::SettingsPane;
using Brimvale::SettingsRouter;

TEST(SettingsPane, isEqualBySameCaseAndModuleID)
{
    struct Row {
        const char* name;
        SettingsPane a;
        SettingsPane b;
        bool equal;
    };
    const Row rows[] = {
        {"same module", SettingsPane::module("shelf"), SettingsPane::module("shelf"), true},
        {"other module", SettingsPane::module("shelf"), SettingsPane::module("tools"), false},
        {"module and general", SettingsPane::module(""), SettingsPane::general(), false},
        {"general and notch", SettingsPane::general(), SettingsPane::notch(), false},
        {"about", SettingsPane::about(), SettingsPane::about(), true},
        // An id carried by a page that has none never tells two such pages apart.
        {"stray id", SettingsPane{SettingsPane::Kind::notch, "x"}, SettingsPane::notch(), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.a == row.b, row.equal);
        if (row.equal) {
            // Hash containers rely on equal values having equal hashes. Unequal pages are not
            // checked, as they may collide.
            EXPECT_EQ(qHash(row.a), qHash(row.b));
        }
    }
}

TEST(SettingsRouter, startsOnGeneralAndSignalsOnlyRealChanges)
{
    SettingsRouter router;
    EXPECT_EQ(router.selection(), SettingsPane::general());
    QSignalSpy changed(&router, &SettingsRouter::changed);

    struct Step {
        std::optional<SettingsPane> pane;
        int emitted;
    };
    // All steps run on one router, so each expected count depends on the page the step before
    // left. Shelf after general emits once, shelf again emits nothing, and having no selection is
    // a value of its own that emits when entered or left.
    const Step steps[] = {
        {SettingsPane::general(), 0},
        {SettingsPane::module("shelf"), 1},
        {SettingsPane::module("shelf"), 0},
        {SettingsPane::module("tools"), 1},
        {std::nullopt, 1},
        {std::nullopt, 0},
        {SettingsPane::about(), 1},
    };
    int index = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(index++);
        // Drops the signals of earlier steps, so that the count below belongs to this step alone.
        changed.clear();
        router.setSelection(step.pane);
        EXPECT_EQ(changed.count(), step.emitted);
        EXPECT_EQ(router.selection(), step.pane);
    }
}

TEST(SettingsRouter, startsOnGeneral) { EXPECT_EQ(SettingsRouter().selection(), SettingsPane::general()); }
