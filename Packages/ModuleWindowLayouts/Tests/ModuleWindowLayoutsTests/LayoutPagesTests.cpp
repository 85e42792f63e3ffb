/*
 * Runs the layouts page and the settings page as widgets over the fixture's manager and store,
 * with windows, trust and time under the test's control. A test presses buttons or types in a
 * field, the action passes through the manager into the store, and the test then reads both the
 * stored layouts and what the widgets show. Changes made directly in the store or the manager are
 * followed the other way, into widgets that already exist. Work that waits runs only when the test
 * moves it on, by advancing the scheduler or releasing held window answers, so states in between
 * can be checked.
 */
#include "LayoutManagerFixture.h"

#include <ModuleWindowLayouts/Views/LayoutExpandedView.h>
#include <ModuleWindowLayouts/Views/LayoutRow.h>
#include <ModuleWindowLayouts/Views/LayoutSettingsRow.h>
#include <ModuleWindowLayouts/Views/LayoutSettingsView.h>

#include <HubDesign/Components/NotchEmptyState.h>
#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/PillButton.h>
#include <HubDesign/Components/SettingsForm.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace ModuleWindowLayouts;
using namespace LayoutFixtures;
using Kind = HubDesign::PillButton::Kind;

namespace {

// GoogleTest builds a new object for each test, so the store, the manager and the other fixture
// members start afresh and no test depends on the order they run in.
class LayoutPagesTest : public ::testing::Test, public LayoutManagerFixture {};

// Reads the names from the row widgets and not from the store, so a comparison covers both which
// layouts are shown and their order.
QStringList rowNames(const LayoutExpandedView& view)
{
    QStringList names;
    for (LayoutRow* row : view.rows())
        names.append(row->nameText()->text());
    return names;
}

} // namespace

// The layouts page

TEST_F(LayoutPagesTest, showsThePromptUntilTrustArrivesAndPollsOnlyWhileShown)
{
    // The manager is built again after the flag is cleared, so it and the page start without
    // trust.
    trusted = false;
    manager = makeManager();
    int requests = 0;
    LayoutExpandedView view(*manager, [&] { ++requests; });
    view.show();
    EXPECT_TRUE(view.showsPermissionPrompt());
    EXPECT_TRUE(manager->isWaitingForTrust());
    view.allowAccessButton()->click();
    EXPECT_EQ(requests, 1);

    trusted = true;
    // Changing the flag tells nobody. The page learns of it from the poll, which gets its turn
    // when the scheduler advances.
    scheduler.advance(1);
    EXPECT_FALSE(view.showsPermissionPrompt());
    EXPECT_TRUE(view.summaryLabel()->isVisibleTo(&view));
    EXPECT_EQ(view.summaryLabel()->text(), "Built-in + 1 external");
    EXPECT_FALSE(manager->isWaitingForTrust());

    trusted = false;
    // Waiting ended when trust arrived, so the loss is brought in by a direct refresh.
    manager->refreshTrust();
    EXPECT_TRUE(view.showsPermissionPrompt());
    view.hide();
    view.show();
    EXPECT_TRUE(manager->isWaitingForTrust());
    view.hide();
    EXPECT_FALSE(manager->isWaitingForTrust());
    // A poll left in the scheduler would go on running with no page to show its result.
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(LayoutPagesTest, headerFollowsOutcomeUndoAndBusy)
{
    openTwoWindows();
    LayoutExpandedView view(*manager, {});
    view.show();
    EXPECT_TRUE(view.outcomeLabel()->isHidden());
    EXPECT_TRUE(view.undoButton()->isHidden());
    ASSERT_TRUE(view.emptyState());
    EXPECT_EQ(view.saveButton()->kind(), Kind::neutral);

    // The store is empty and the page asks for no name, so the manager gives the first generated
    // one, "Layout 1".
    view.saveButton()->click();
    ASSERT_EQ(store.layouts().size(), 1);
    EXPECT_EQ(store.layouts().first().name, "Layout 1");
    EXPECT_FALSE(view.outcomeLabel()->isHidden());
    EXPECT_EQ(view.outcomeLabel()->text(), "Saved \u201CLayout 1\u201D with 2 windows");
    EXPECT_FALSE(view.emptyState());
    ASSERT_EQ(view.rows().size(), 1);

    // The windows have to leave their saved places first, or the restore would have nothing to
    // move and could not report 2 windows moved.
    moveEverythingAway();
    // The save above was complete when its click returned. Holding the answers keeps this restore
    // unfinished, so the disabled buttons can be seen before releaseAll lets it end.
    windows->holdsAnswers = true;
    view.rows().first()->restoreButton()->click();
    EXPECT_EQ(view.saveButton()->kind(), Kind::disabled);
    EXPECT_EQ(view.rows().first()->restoreButton()->kind(), Kind::disabled);
    windows->releaseAll();
    windows->holdsAnswers = false;
    EXPECT_TRUE(poster.posted.empty()) << "a restore from the page shows no peek";
    EXPECT_EQ(view.outcomeLabel()->text(), "Restored \u201CLayout 1\u201D \u00B7 2 windows moved");
    EXPECT_FALSE(view.undoButton()->isHidden());
    EXPECT_EQ(view.saveButton()->kind(), Kind::neutral);

    // Undo works once: using it hides the button and replaces the outcome text.
    view.undoButton()->click();
    EXPECT_TRUE(view.undoButton()->isHidden());
    EXPECT_EQ(view.outcomeLabel()->text(), "Windows put back");
}

TEST_F(LayoutPagesTest, listsTheCurrentSetupsLayoutsInStoreOrderWithTheAutomaticTag)
{
    // B stands before A in the store, so sorting by name would fail the check. Its two windows
    // come from two apps, which gives "2 windows · 2 apps", while the layout for the laptop setup
    // between them must drop out.
    SavedLayout b = layout("B", deskSetup(), false, {window("a", "x", 0, 0), window("b", "y", 0, 0)});
    SavedLayout a = layout("A", deskSetup(), true);
    store.setLayouts({b, layout("Elsewhere", laptopSetup(), true), a});
    LayoutExpandedView view(*manager, {});
    view.show();
    EXPECT_EQ(rowNames(view), QStringList({"B", "A"}));
    EXPECT_EQ(view.rows()[0]->detailText()->text(), "2 windows \u00B7 2 apps");
    EXPECT_EQ(view.rows()[1]->detailText()->text(), "1 windows \u00B7 1 apps \u00B7 Automatic");
    // The tag needs both the layout's own mark and the general switch. A stays marked here, yet
    // its tag goes as soon as the switch is off.
    store.setRestoresAutomatically(false);
    EXPECT_EQ(view.rows()[1]->detailText()->text(), "1 windows \u00B7 1 apps");

    // Another setup without layouts: the empty state, Save still offered.
    current = DisplaySetup({{9, 9, 9, 0, 0, 1920, 1080, false}});
    manager->displaysChanged();
    scheduler.advance(1.5);
    EXPECT_TRUE(view.rows().isEmpty());
    ASSERT_TRUE(view.emptyState());
    EXPECT_EQ(view.saveButton()->kind(), Kind::neutral);
}

// The settings page

TEST_F(LayoutPagesTest, settingsListEverySetupAndOfferUpdateOnlyForTheConnectedOne)
{
    // Both layouts can be marked automatic because the mark counts within one display setup, and
    // these belong to two.
    const SavedLayout desk = layout("Desk", deskSetup(), true);
    const SavedLayout away = layout("Away", laptopSetup(), true);
    store.setLayouts({desk, away});
    LayoutSettingsView view(*manager);
    view.show();
    ASSERT_EQ(view.rows().size(), 2);
    LayoutSettingsRow* deskRow = view.rows()[0];
    LayoutSettingsRow* awayRow = view.rows()[1];
    // isVisibleTo asks whether the button would show if its row did, so the answer does not depend
    // on the row itself being on screen.
    EXPECT_TRUE(deskRow->updateButton()->isVisibleTo(deskRow));
    EXPECT_FALSE(awayRow->updateButton()->isVisibleTo(awayRow));
    EXPECT_EQ(deskRow->captionLabel()->text(), "Built-in + 1 external \u00B7 1 windows \u00B7 1 apps");
    EXPECT_EQ(deskRow->deleteButton()->accessibleName(), "Delete layout Desk");
    EXPECT_EQ(view.savedSection()->footerLabel()->text(),
              "Only windows on the current workspace are saved. Minimized and full screen windows are skipped.");

    trusted = false;
    manager->refreshTrust();
    EXPECT_FALSE(deskRow->updateButton()->isEnabled());
    EXPECT_FALSE(view.saveButton()->isEnabled());
    trusted = true;
    manager->refreshTrust();
    EXPECT_TRUE(deskRow->updateButton()->isEnabled());

    // Update replaces the layout's single window with the two now open and keeps its place in the
    // list.
    openTwoWindows();
    deskRow->updateButton()->click();
    EXPECT_EQ(store.layouts().first().windows, windows->windows);
    EXPECT_EQ(view.rows()[0], deskRow) << "rows stay with their layout";

    view.restoreSwitch()->toggle()->click();
    EXPECT_FALSE(store.restoresAutomatically());
}

TEST_F(LayoutPagesTest, saveEmptiesTheFieldAtOnceAndTheManagerNamesIt)
{
    openTwoWindows();
    LayoutSettingsView view(*manager);
    view.show();
    EXPECT_EQ(view.newNameField()->placeholderText(), "Layout 1");
    windows->holdsAnswers = true;
    // A name of spaces counts as no name, so the save falls back to the name the placeholder
    // offers.
    view.newNameField()->setText("   ");
    view.saveButton()->click();
    EXPECT_TRUE(view.newNameField()->text().isEmpty()) << "empty before the save has run";
    windows->releaseAll();
    ASSERT_EQ(store.layouts().size(), 1);
    EXPECT_EQ(store.layouts().first().name, "Layout 1");
    EXPECT_EQ(view.newNameField()->placeholderText(), "Layout 2");

    // No refreshTrust follows, so the page has not been told of the loss when Return is pressed.
    // The field is emptied all the same, while the list stays at one layout.
    trusted = false;
    view.newNameField()->setText("Work");
    QTest::keyClick(view.newNameField(), Qt::Key_Return);
    windows->releaseAll();
    EXPECT_TRUE(view.newNameField()->text().isEmpty());
    EXPECT_EQ(store.layouts().size(), 1) << "nothing is saved without trust";
}

TEST_F(LayoutPagesTest, renamesOnReturnOnlyAndFollowsTheStoredName)
{
    store.setLayouts({layout("Desk", deskSetup(), true)});
    LayoutSettingsView view(*manager);
    view.show();
    QLineEdit* field = view.rows()[0]->nameField();

    field->setText("  Studio ");
    // QLineEdit also reports the end of editing when focus leaves it, so this step separates
    // pressing Return from merely leaving the field.
    field->clearFocus();
    EXPECT_EQ(store.layouts().first().name, "Desk") << "typing alone changes nothing";
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(store.layouts().first().name, "Studio");
    EXPECT_EQ(field->text(), "Studio");

    field->setText("   ");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(store.layouts().first().name, "Studio");
    EXPECT_EQ(field->text(), "   ") << "a rejected rename keeps what was typed";

    // This rename comes from the store and not from the field, and it replaces the rejected spaces
    // still standing there.
    store.rename(store.layouts().first().id, "Elsewhere");
    EXPECT_EQ(field->text(), "Elsewhere");
}

TEST_F(LayoutPagesTest, theAutomaticBoxMovesTheMarkAndDeleteAsksFirst)
{
    const SavedLayout a = layout("A", deskSetup(), true);
    const SavedLayout b = layout("B", deskSetup(), false);
    store.setLayouts({a, b});
    LayoutSettingsView view(*manager);
    view.show();
    LayoutSettingsRow* rowA = view.rows()[0];
    LayoutSettingsRow* rowB = view.rows()[1];
    EXPECT_TRUE(rowA->automaticBox()->isChecked());
    // The box of the marked layout is disabled, so the mark cannot be cleared by hand, only moved
    // by checking another layout's box.
    EXPECT_FALSE(rowA->automaticBox()->isEnabled());
    rowB->automaticBox()->click();
    EXPECT_FALSE(store.layouts()[0].restoresAutomatically);
    EXPECT_TRUE(store.layouts()[1].restoresAutomatically);
    EXPECT_FALSE(rowA->automaticBox()->isChecked());
    EXPECT_TRUE(rowA->automaticBox()->isEnabled());
    EXPECT_FALSE(rowB->automaticBox()->isEnabled());

    rowB->deleteButton()->click();
    // The click returns while the question is still open, so the dialog can be fetched from the
    // row and answered by the test.
    QMessageBox* box = rowB->deleteConfirmation();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), "Delete the layout \u201CB\u201D?");
    EXPECT_EQ(box->informativeText(), "Your windows stay where they are.");
    box->button(QMessageBox::Cancel)->click();
    EXPECT_EQ(store.layouts().size(), 2) << "cancel deletes nothing";

    rowB->deleteButton()->click();
    box = rowB->deleteConfirmation();
    ASSERT_TRUE(box);
    QAbstractButton* remove = nullptr;
    // The button is found by its role, which leaves its label to be checked separately.
    for (QAbstractButton* button : box->buttons()) {
        if (box->buttonRole(button) == QMessageBox::DestructiveRole)
            remove = button;
    }
    ASSERT_TRUE(remove);
    EXPECT_EQ(remove->text(), "Delete");
    remove->click();
    // Objects given to deleteLater go only when their DeferredDelete events are handled. No event
    // loop is running here, so the test delivers them itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(store.layouts().size(), 1);
    EXPECT_TRUE(store.layouts()[0].restoresAutomatically) << "the mark went back to the one left";
    ASSERT_EQ(view.rows().size(), 1);

    // The layout goes elsewhere while its confirmation is open: the dialog goes with the row,
    // so nothing can be confirmed late.
    LayoutSettingsRow* rowLeft = view.rows()[0];
    rowLeft->deleteButton()->click();
    // QPointer becomes null when its object is destroyed, so it can show later that the dialog is
    // gone; a plain pointer would dangle.
    const QPointer<QMessageBox> late = rowLeft->deleteConfirmation();
    ASSERT_TRUE(late);
    // C is added before A is removed, so the list goes from A to A, C and then to C, and the page
    // still has one row at the end.
    store.add(layout("C", deskSetup()));
    store.remove(store.layouts()[0].id);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(late);
    ASSERT_EQ(store.layouts().size(), 1);
    EXPECT_EQ(store.layouts()[0].name, "C");
    EXPECT_EQ(view.rows().size(), 1);
}

TEST(LayoutSettingsRow, savedAtTextShowsDayMonthHoursAndMinutesInEveryLocale)
{
    struct Row {
        const char* name;
        QLocale locale;
        const char* shown;
    };
    const Row rows[] = {
        {"C", QLocale::c(), "17 Dec, 09:41"},
        {"en_US", QLocale(QLocale::English, QLocale::UnitedStates), "Dec 17, 9:41 AM"},
        {"tr_TR", QLocale(QLocale::Turkish, QLocale::Turkey), "17 Ara, 09:41"},
    };
    // The 30 seconds must appear in none of the results. The order of day and month and the 12 or
    // 24 hour clock follow the locale, as in "Dec 17, 9:41 AM" against "17 Dec, 09:41".
    const QDateTime savedAt(QDate(2026, 12, 17), QTime(9, 41, 30));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(LayoutSettingsRow::savedAtText(savedAt, row.locale), QString::fromUtf8(row.shown));
    }
}
