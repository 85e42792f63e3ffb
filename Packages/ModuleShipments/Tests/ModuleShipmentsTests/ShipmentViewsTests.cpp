/*
 * Drives the shipment widgets as a user would, with typed keys and clicks, and then looks at the
 * store, the recorded opener and clipboard, and the texts on screen. Each test builds its own
 * Views, and its widgets work on the one store reached through the module. Changes go both ways: a
 * click in a view alters the store, and an addition to the store shows up in views already open.
 * Parcels are dated by a recorded clock, and the copy button's check mark runs on a manual
 * scheduler.
 */
#include "RecordingEnvironment.h"

#include <ModuleShipments/ShipmentsModule.h>
#include <ModuleShipments/Views/ShipmentAddBar.h>
#include <ModuleShipments/Views/ShipmentExpandedView.h>
#include <ModuleShipments/Views/ShipmentSettingsView.h>

#include <HubCore/Platform/InMemoryDefaults.h>

#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/ListChangeAnimation.h>
#include <HubDesign/Components/NotchEmptyState.h>
#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/PillButton.h>
#include <HubDesign/Components/SettingsForm.h>
#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubMotion.h>

#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/ManualScheduler.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace ModuleShipments;
using HubDesign::PillButton;
namespace HubColor = HubDesign::HubColor;

namespace {

// The module over a real store in memory, with a recording opener and clipboard, and a
// container that gives its views an island environment.
struct Views {
    // Order matters: the module is built from the four members above it, and the window comes last
    // so that it is destroyed first, taking its child views with it while the module and the
    // island environment still exist.
    HubCore::InMemoryDefaults defaults;
    TestSupport::FakeActivityPoster replies;
    TestSupport::ManualScheduler scheduler;
    RecordingEnvironment recording;
    ShipmentsModule module{recording.module(defaults, replies, scheduler)};
    HubDesign::IslandEnvironment environment;
    QWidget window;

    Views()
    {
        HubDesign::IslandEnvironment::install(&window, &environment);
        window.resize(640, 480);
    }

    ShipmentStore& store() { return module.store(); }

    Shipment add(const char* number, ShipmentCarrier carrier, const char* name = "")
    {
        // Each parcel is dated one minute after the one before, so newest first is a clear order
        // with no equal dates.
        recording.record->now = recording.record->now.addSecs(60);
        const auto result = store().add(QString::fromUtf8(number), carrier, QString::fromUtf8(name),
                                        recording.record->now);
        // A number that is not added fails the test here, but the test runs on with a default
        // shipment.
        if (const auto* added = std::get_if<ShipmentStore::Added>(&result))
            return added->shipment;
        ADD_FAILURE() << "not added: " << number;
        return {};
    }

    template <typename View>
    View* show(View* view)
    {
        // setParent hides a widget, so the view has to be shown explicitly. The window then owns
        // the view, unless the caller deletes it sooner. Waiting for activation matters because a
        // widget in an inactive window does not report keyboard focus, which is checked later.
        view->setParent(&window);
        window.show();
        view->show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        return view;
    }
};

QStringList rowTitles(const ShipmentExpandedView& page)
{
    QStringList titles;
    for (ShipmentRow* row : page.rows())
        titles << row->titleText()->text();
    return titles;
}

QStringList titles(const QList<ShipmentSettingsView::Row>& rows)
{
    QStringList titles;
    for (const auto& row : rows)
        titles << row.title->text();
    return titles;
}

} // namespace

TEST(ShipmentAddBar, addsOnlyWhatTheStoreTakesAndKeepsARejectedNumberForCorrection)
{
    Views v;
    auto* bar = v.show(new ShipmentAddBar(v.module.tracker()));
    EXPECT_EQ(bar->addButton()->kind(), PillButton::Kind::disabled);
    QTest::keyClicks(bar->numberField(), QStringLiteral(" \t "));
    EXPECT_EQ(bar->addButton()->kind(), PillButton::Kind::disabled) << "spaces and tabs are no number";
    // Return in either field must be as inert as the disabled button: nothing is added, and a
    // blank number is not shown as rejected.
    QTest::keyClick(bar->numberField(), Qt::Key_Return);
    QTest::keyClick(bar->nameField(), Qt::Key_Return);
    EXPECT_TRUE(v.store().shipments().isEmpty());
    EXPECT_FALSE(bar->numberIsRejected());

    bar->numberField()->clear();
    QTest::keyClicks(bar->numberField(), QStringLiteral("ab"));
    // The button lights up for "ab" although that number is refused on the click: whether a number
    // is valid is settled when adding, not while typing.
    EXPECT_EQ(bar->addButton()->kind(), PillButton::Kind::accent);
    bar->addButton()->click();
    EXPECT_TRUE(bar->numberIsRejected());
    EXPECT_FALSE(bar->rejectionLine()->isHidden());
    EXPECT_EQ(bar->rejectionLine()->text(), QStringLiteral("Enter the tracking number your carrier sent you."));
    EXPECT_EQ(bar->numberField()->text(), QStringLiteral("ab")) << "kept for correction";
    EXPECT_TRUE(v.store().shipments().isEmpty());
    QTest::keyClicks(bar->numberField(), QStringLiteral("c"));
    EXPECT_TRUE(bar->rejectionLine()->isHidden()) << "typing takes the line away";

    // The carrier comes from the menu, which only changes the remembered carrier.
    QMenu* menu = bar->carrierMenu()->makeMenu();
    ASSERT_EQ(menu->actions().size(), 9);
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("Aras Kargo"));
    menu->actions()[1]->trigger();
    delete menu;
    EXPECT_EQ(v.store().lastCarrier(), ShipmentCarrier::aras);
    EXPECT_EQ(bar->carrierMenu()->currentTitle(), QStringLiteral("Aras Kargo"));
    EXPECT_TRUE(v.store().shipments().isEmpty()) << "choosing a carrier adds nothing";

    // setText replaces the rejected "abc" left in the field. Return in the name field then submits
    // both fields with the carrier chosen from the menu.
    bar->numberField()->setText(QStringLiteral("1234567890"));
    QTest::keyClicks(bar->nameField(), QStringLiteral("Shoes"));
    QTest::keyClick(bar->nameField(), Qt::Key_Return);
    ASSERT_EQ(v.store().active().size(), 1);
    EXPECT_EQ(v.store().active().first().carrier, ShipmentCarrier::aras);
    EXPECT_EQ(v.store().active().first().name, QStringLiteral("Shoes"));
    EXPECT_TRUE(bar->numberField()->text().isEmpty());
    EXPECT_TRUE(bar->nameField()->text().isEmpty());
    EXPECT_TRUE(bar->numberField()->hasFocus()) << "ready for the next parcel";

    // The same number again is no error: the fields clear and the list stays as it was.
    bar->numberField()->setText(QStringLiteral("1234567890"));
    bar->add();
    EXPECT_EQ(v.store().active().size(), 1);
    EXPECT_TRUE(bar->numberField()->text().isEmpty());
    EXPECT_FALSE(bar->numberIsRejected());
}

TEST(ShipmentAddBar, symbolsAndChevronFollowTheContrastSetting)
{
    Views v;
    auto* bar = v.show(new ShipmentAddBar(v.module.tracker()));
    for (const bool contrast : {false, true}) {
        SCOPED_TRACE(contrast);
        // The bar is already on screen when the setting changes, so its colours have to be updated
        // then and not just when it is built.
        v.environment.setIncreasesContrast(contrast);
        for (QLabel* symbol : bar->fieldSymbols())
            EXPECT_EQ(symbol->palette().color(QPalette::WindowText), HubColor::Notch::textTertiary(contrast));
        EXPECT_EQ(bar->carrierMenu()->chevronColor(), HubColor::Notch::textTertiary(contrast));
    }
}

TEST(ShipmentExpandedView, listsTheParcelsOnTheirWayNewestFirstAndAnimatesChanges)
{
    Views v;
    // Built without a parent, so the unique_ptr deletes the page even though show() puts it in the
    // window. Being declared after the Views, it goes first, and a deleted child takes itself out
    // of its parent, so nothing is deleted twice.
    std::unique_ptr<QWidget> widget{v.module.expandedView(nullptr)};
    auto* page = v.show(qobject_cast<ShipmentExpandedView*>(widget.get()));
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->emptyState(), nullptr);
    QStringList empty;
    for (auto* label : page->emptyState()->findChildren<QLabel*>())
        empty << label->text();
    EXPECT_TRUE(empty.contains(QStringLiteral("No shipments yet")));
    EXPECT_TRUE(empty.contains(
        QStringLiteral("Add a tracking number above. One click then opens its status on the carrier's site.")));

    // The adds are a minute apart, so the last one must be on top. The tags in "<b>Books</b>" have
    // to come through as typed, and the parcel without a name takes its carrier's name as title.
    v.add("11111", ShipmentCarrier::ups, "Shoes");
    v.add("22222", ShipmentCarrier::ptt);
    v.add("33333", ShipmentCarrier::aras, "<b>Books</b>");
    EXPECT_EQ(page->emptyState(), nullptr);
    EXPECT_EQ(rowTitles(*page), (QStringList{"<b>Books</b>", "PTT Kargo", "Shoes"}));
    EXPECT_EQ(page->rows()[1]->subtitleText()->text(), QStringLiteral("22222")) << "no name: the bare number";
    EXPECT_EQ(page->rows()[2]->subtitleText()->text(), QStringLiteral("UPS · 11111"));
    ASSERT_TRUE(page->listChange()->lastAnimation());
    EXPECT_EQ(*page->listChange()->lastAnimation(), HubDesign::HubMotion::resize);

    // The page was built before this switch, yet its next change must already use the reduced
    // animation.
    v.environment.setReducesMotion(true);
    // The row of 22222 is remembered at index 1. Lamp goes in at index 0 and pushes it to index 2,
    // where the same pointer proves that the row was kept and not rebuilt.
    ShipmentRow* kept = page->rows()[1];
    v.add("44444", ShipmentCarrier::mng, "Lamp");
    EXPECT_EQ(rowTitles(*page).first(), QStringLiteral("Lamp"));
    EXPECT_EQ(*page->listChange()->lastAnimation(), HubDesign::HubMotion::reduced);
    EXPECT_EQ(page->rows()[2], kept) << "rows of unchanged parcels stay";

    // Delivered leaves the page at once; it is the settings page's business from then on.
    page->rows()[0]->deliveredButton()->click();
    EXPECT_EQ(rowTitles(*page), (QStringList{"<b>Books</b>", "PTT Kargo", "Shoes"}));
    EXPECT_EQ(v.store().delivered().size(), 1);

    page->rows()[2]->trackButton()->click();
    EXPECT_EQ(v.recording.record->opened.size(), 1) << "Track asks the module to open the page";
}

TEST(ShipmentExpandedView, copyShowsACheckMarkForOneAndAHalfSecondsFromTheFirstClick)
{
    Views v;
    v.add("1Z999AA10123456784", ShipmentCarrier::ups, "Shoes");
    auto* page = v.show(new ShipmentExpandedView(v.module.tracker(), {}, v.scheduler));
    ShipmentCopyButton* copy = page->rows().first()->copyButton();
    EXPECT_EQ(copy->accessibleName(), QStringLiteral("Copy tracking number"));
    EXPECT_EQ(copy->symbolName(), QStringLiteral("doc.on.doc"));

    copy->click();
    EXPECT_EQ(v.recording.record->copied, QStringList{"1Z999AA10123456784"});
    EXPECT_EQ(copy->symbolName(), QStringLiteral("checkmark"));
    // The second click, one second on, copies again without restarting the time. At 1.0 + 0.6 =
    // 1.6 s the mark is gone, though just 0.6 s have passed since that click.
    v.scheduler.advance(1.0);
    copy->click();
    EXPECT_EQ(v.recording.record->copied.size(), 2) << "copies again";
    v.scheduler.advance(0.6);
    EXPECT_EQ(copy->symbolName(), QStringLiteral("doc.on.doc")) << "still 1.5 s after the first click";

    // Another parcel arriving leaves this row, and a check mark shown on it, in place.
    copy->click();
    // The new parcel is newer, so the old row moves from index 0 to index 1 and brings its button
    // and check mark along.
    v.add("55555", ShipmentCarrier::ptt);
    EXPECT_EQ(page->rows()[1]->copyButton(), copy);
    EXPECT_TRUE(copy->justCopied());
}

TEST(ShipmentExpandedView, rowTextsAreOneLinePlainAndTheNumberGivesWayInItsMiddle)
{
    Views v;
    // 300 letters, far wider than the page. The name passes through UTF-8 because add() takes a C
    // string, and the temporary byte array lives until that call has returned.
    const QString longName = QString(300, QChar(u'ش'));
    v.add("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD", ShipmentCarrier::ups, longName.toUtf8().constData());
    auto* page = v.show(new ShipmentExpandedView(v.module.tracker(), {}, v.scheduler));
    // The page is made narrow and pending layout events are run before anything is read, as the
    // shortened text depends on the width the row really got.
    page->resize(420, page->sizeHint().height());
    QCoreApplication::processEvents();
    ShipmentRow* row = page->rows().first();
    EXPECT_EQ(row->titleText()->text(), longName);
    // displayedText() gives what fits, not the whole string. The 40-character number must lose its
    // middle: its first letter stays behind the carrier and its last four, ABCD, at the end, with
    // the ellipsis U+2026 between.
    const QString shown = row->subtitleText()->displayedText();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("UPS · A"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("ABCD"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    EXPECT_LE(row->width(), page->width()) << "the long name does not widen the page";

    for (const bool contrast : {false, true}) {
        v.environment.setIncreasesContrast(contrast);
        EXPECT_EQ(row->subtitleText()->color(), HubColor::Notch::textTertiary(contrast));
        EXPECT_EQ(row->iconTile()->palette().color(QPalette::WindowText), HubColor::Notch::textSecondary(contrast));
        EXPECT_EQ(row->copyButton()->symbolColor(), HubColor::Notch::textSecondary(contrast));
    }
}

TEST(ShipmentSettingsView, followsTheStoreAcrossOnTheWayAndDelivered)
{
    Views v;
    std::unique_ptr<QWidget> widget{v.module.settingsView(nullptr)};
    auto* page = v.show(qobject_cast<ShipmentSettingsView*>(widget.get()));
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->noneOnTheWayLabel()->isHidden());
    EXPECT_EQ(page->noneOnTheWayLabel()->text(), QStringLiteral("No shipments on the way."));
    EXPECT_TRUE(page->onTheWaySection()->footerLabel()->text().startsWith(
        QStringLiteral("Tracking numbers stay on this computer. Nothing is sent anywhere")));
    // With nothing delivered this section does not exist at all, whereas the line about nothing on
    // the way is merely hidden or shown.
    EXPECT_EQ(page->deliveredSection(), nullptr);

    v.add("11111", ShipmentCarrier::ups, "Shoes");
    ASSERT_EQ(page->onTheWayRows().size(), 1);
    EXPECT_TRUE(page->noneOnTheWayLabel()->isHidden());
    const auto& row = page->onTheWayRows().first();
    EXPECT_EQ(row.actions.size(), 2);
    EXPECT_EQ(row.remove->accessibleName(), QStringLiteral("Remove Shoes"));
    EXPECT_EQ(row.subtitle->text(), QStringLiteral("UPS · 11111"));
    EXPECT_TRUE(row.subtitle->textInteractionFlags() & Qt::TextSelectableByMouse) << "the number can be copied";

    // The second action marks the parcel delivered. It leaves the first list, so the empty line
    // returns, and the delivered section is created for it.
    row.actions[1]->click();
    EXPECT_FALSE(page->noneOnTheWayLabel()->isHidden());
    ASSERT_NE(page->deliveredSection(), nullptr);
    ASSERT_EQ(page->deliveredRows().size(), 1);
    EXPECT_EQ(page->deliveredRows().first().actions.first()->text(), QStringLiteral("Track Again"));

    // Track Again takes the delivered mark off, so the parcel goes back to the first list and the
    // section, now empty, disappears.
    page->deliveredRows().first().actions.first()->click();
    EXPECT_EQ(page->deliveredSection(), nullptr);
    EXPECT_EQ(titles(page->onTheWayRows()), QStringList{"Shoes"});
    EXPECT_TRUE(v.recording.record->opened.isEmpty()) << "Track Again opens no page";

    // With two parcels, one can be marked delivered and removed there while the other is removed
    // from those on the way, so both lists are tried. Rows are fetched anew for each click,
    // because the click before has changed the lists.
    v.add("22222", ShipmentCarrier::ptt, "Lamp");
    page->onTheWayRows().first().actions[1]->click();
    page->deliveredRows().first().remove->click();
    EXPECT_TRUE(v.store().delivered().isEmpty()) << "removed from the delivered list at once";
    page->onTheWayRows().first().remove->click();
    EXPECT_TRUE(v.store().shipments().isEmpty());
}

TEST(ShipmentSettingsView, addFormSharesTheRememberedCarrierAndRefusesWhatTheStoreRefuses)
{
    Views v;
    auto* page = v.show(new ShipmentSettingsView(v.module.tracker(), {}));
    // Both widgets work on the same tracker, so a carrier picked in one must appear in the other.
    // The bar is here for that check alone.
    auto* bar = v.show(new ShipmentAddBar(v.module.tracker()));
    EXPECT_FALSE(page->addButton()->isEnabled());
    ASSERT_EQ(page->carrierPicker()->count(), 9);
    page->carrierPicker()->setCurrentIndex(3);
    EXPECT_EQ(v.store().lastCarrier(), ShipmentCarrier::ptt);
    EXPECT_EQ(bar->carrierMenu()->currentTitle(), QStringLiteral("PTT Kargo")) << "one remembered carrier";
    // The opposite way: a change made in the store has to move the picker, and UPS is then the
    // carrier of the parcel added below.
    v.store().setLastCarrier(ShipmentCarrier::ups);
    EXPECT_EQ(page->carrierPicker()->currentText(), QStringLiteral("UPS"));

    QTest::keyClicks(page->numberField(), QStringLiteral("ab"));
    QTest::keyClick(page->numberField(), Qt::Key_Return);
    EXPECT_TRUE(page->numberIsRejected());
    EXPECT_FALSE(page->rejectionLine()->isHidden());
    EXPECT_EQ(page->numberField()->text(), QStringLiteral("ab"));
    QTest::keyClicks(page->numberField(), QStringLiteral("1234"));
    EXPECT_TRUE(page->rejectionLine()->isHidden());

    page->nameField()->setText(QStringLiteral("Keys"));
    page->numberField()->setText(QStringLiteral("1Z999AA10123456784"));
    page->nameField()->setFocus();
    page->addButton()->click();
    ASSERT_EQ(v.store().active().size(), 1);
    EXPECT_EQ(v.store().active().first().carrier, ShipmentCarrier::ups);
    EXPECT_TRUE(page->numberField()->text().isEmpty());
    EXPECT_TRUE(page->nameField()->text().isEmpty());
}
