/*
 * Drives the top-row editor through real widgets and checks it against the model and the stored
 * layout. Each test builds a RowEditor, which holds services, model and row; store() puts a layout
 * into the settings and makeRow() then builds the widget over the model. Menus, drag events and
 * accessibility actions change the layout, and the tests read back the model's frames, the visible
 * codes and the number of layout writes. Widgets of removed items go by deferred deletion, so
 * several tests flush those events before looking at the row again.
 */
#include "SettingsFixture.h"
#include "StripItemCodes.h"

#include <App/Settings/StripEditor/StripCameraLens.h>
#include <App/Settings/StripEditor/StripEditorItem.h>
#include <App/Settings/StripEditor/StripEditorItemContent.h>
#include <App/Settings/StripEditor/StripEditorModel.h>
#include <App/Settings/StripEditor/StripEditorRow.h>
#include <App/Settings/StripEditor/StripItemAccessibility.h>
#include <App/Settings/StripEditor/StripItemSymbol.h>
#include <App/Settings/StripEditor/StripStaticRow.h>

#include <TestSupport/FakeScreenListing.h>

#include <NotchKit/State/NotchSettings.h>
#include <NotchKit/Status/IslandStatus.h>

#include <HubCore/Module/ModuleRegistry.h>

#include <HubDesign/Components/IslandEnvironment.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>

#include <gtest/gtest.h>

namespace Brimvale {
namespace {

using NotchKit::IslandStripItem;
using NotchKit::IslandStripLayout;
using Side = IslandStripLayout::Side;

using StripItemCodes::codes;
using StripItemCodes::item;
using StripItemCodes::items;

// Sized modules a, b, c, x, y, z (40 px each) on, "off" switched off.
struct RowEditor {
    // Declaration order matters: members are destroyed in reverse, so the row goes before the
    // model it refers to, and the model before the services it was built on.
    SettingsFixture::Services services;
    std::unique_ptr<StripEditorModel> model;
    std::unique_ptr<StripEditorRow> row;
    // Counts changes of the stored layout key since the last store(), so a test can tell one write
    // from none or several.
    int writes = 0;

    explicit RowEditor(double housing = 0, int width = 40) : services(modules(width))
    {
        for (const char* id : {"a", "b", "c", "x", "y", "z"})
            services.registry().setEnabled(true, QString::fromLatin1(id));
        // A single screen without an identifier; the housing width passed here decides whether the
        // row has a camera housing to leave room for.
        std::vector<NotchKit::ListedScreen> screens{
            {std::nullopt, TestSupport::FakeScreenListing::makeScreen(QRectF(0, 0, 1512, 982), housing)}};
        model = std::make_unique<StripEditorModel>(services.registry(), services.settings(),
                                                   services.stripEnvironment(screens));
        // The model is the connection's context, so counting stops when it is destroyed. The
        // lambda captures this, so a RowEditor has to stay at the address where it was built.
        QObject::connect(&services.test.defaults, &HubCore::UserDefaults::changed, model.get(),
                         [this](const QString& key) { writes += key == QLatin1String("notch.stripLayout"); });
    }

    // Static because it runs in the constructor's initializer list, before the other members
    // exist.
    static std::vector<std::unique_ptr<HubCore::HubModule>> modules(int width)
    {
        std::vector<std::unique_ptr<HubCore::HubModule>> made;
        for (const char* id : {"a", "b", "c", "x", "y", "z", "off"})
            made.push_back(std::make_unique<SettingsFixture::SizedModule>(QString::fromLatin1(id), width));
        return made;
    }

    void store(QList<IslandStripItem> leading, QList<IslandStripItem> trailing)
    {
        IslandStripLayout layout;
        layout.leading = std::move(leading);
        layout.trailing = std::move(trailing);
        layout.knownModules = model->moduleIDs();
        services.settings().setStripLayout(layout);
        // Storing the layout is itself a write, so the count restarts here and covers only what
        // the test does afterwards.
        writes = 0;
    }

    // The callback sends a selected item to the model, which holds the selection for the row.
    // Calling this again replaces the earlier row, so references to that one or its items no
    // longer hold.
    StripEditorRow& makeRow()
    {
        row = std::make_unique<StripEditorRow>(*model,
                                               [this](const IslandStripItem& one) { model->setSelection(one); });
        return *row;
    }
};

TEST(StripEditorRow, StandsTheSidesAroundTheCameraAndWritesTheirFramesInItsOwnSpace)
{
    struct Case {
        double housing;
        bool lensShown;
        double trailingStart;
    };
    // Without a housing the sides are 20 apart; a 200-px housing leaves 220.
    const Case cases[] = {{0, false, 22 + 298 + 20}, {200, true, 22 + 198 + 220}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.housing);
        RowEditor editor(row.housing);
        editor.store(items({"module:a", "module:b", "module:c"}), items({"module:x", "module:y", "module:z"}));
        StripEditorRow& strip = editor.makeRow();
        EXPECT_EQ(strip.size(), QSize(660, 46));
        EXPECT_EQ(strip.lens()->isVisibleTo(&strip), row.lensShown);
        // The row is 660 wide with 22 of margin at each end, leaving 616. Without a housing the
        // gap is 20, each side gets 298 and the camera starts at 320; with a 200 housing the gap
        // is 220, each side gets 198 and it starts at 220.
        EXPECT_EQ(strip.camera()->geometry().left(), 22 + (660 - 44 - (row.housing + 20)) / 2);
        // Codes run from left to right on screen. The trailing list is stored from the outer edge
        // inwards, so x, y, z appears as z, y, x.
        EXPECT_EQ(strip.visibleCodes(),
                  (QStringList{"module:a", "module:b", "module:c", "module:z", "module:y", "module:x"}));

        const StripEditorModel::Frames& frames = editor.model->frames();
        EXPECT_EQ(frames.value(item("module:a")), QRectF(22, 8, 40, 16));
        // Items are 40 wide and 10 apart: a covers 22 to 62, so b starts at 72 and c at 122.
        EXPECT_EQ(frames.value(item("module:b")).left(), 72);
        EXPECT_EQ(frames.value(item("module:x")).right(), 660 - 22 - 24 - 10)
            << "the first trailing item stands next to the settings button";
        // Counting inwards from x, which ends at 604, z covers 464 to 504. That clears the
        // trailing side's start in both cases, 340 and 440.
        EXPECT_GE(frames.value(item("module:z")).left(), row.trailingStart);
        EXPECT_EQ(frames.size(), 6);

        editor.model->remove(item("module:b"));
        // deleteLater() only posts an event, and no event loop runs here, so the deletions are
        // delivered by hand. With b gone, c moves up into its place at 72.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(editor.model->frames().contains(item("module:b"))) << "no stale frame for a removed item";
        EXPECT_EQ(editor.model->frames().value(item("module:c")).left(), 72);
        SettingsFixture::savePicture(strip, QStringLiteral("strip-editor-row-housing-%1").arg(row.housing));
    }
}

TEST(StripEditorRow, DropsHiddenItemsFramesAndMarksTheSelectedOnesPlace)
{
    RowEditor editor(0, 120);
    editor.store(items({"module:a", "module:b", "module:c"}), items({"module:off"}));
    StripEditorRow& strip = editor.makeRow();
    EXPECT_EQ(strip.visibleCodes().size(), 3) << "unmeasured items take no room yet";
    EXPECT_TRUE(editor.model->frames().contains(item("module:c")));
    // Measured as the stage does: 120 + 10 + 120 fit in 298, the third does not.
    for (const char* code : {"module:a", "module:b", "module:c"})
        editor.model->setWidth(editor.services.settings().stripOptions(), item(code), 120);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(strip.visibleCodes(), (QStringList{"module:a", "module:b"}));
    // The tray takes what the row does not show: c for lack of room, as 250 + 10 + 120 is 380
    // against 298, and the module that is switched off.
    EXPECT_EQ(codes(editor.model->trayItems()), (QStringList{"module:c", "module:off"}));
    EXPECT_FALSE(editor.model->frames().contains(item("module:c")));
    editor.model->setSelection(item("module:c"));
    // A selected item without a place in the row gets a mark where it would stand: b ends at 22 +
    // 250 = 272, and half the 10 spacing puts the mark at 277. A visible item needs no mark, hence
    // nullopt below.
    EXPECT_EQ(editor.model->placeMark(item("module:c")), 22 + 250 + 5);
    editor.model->setSelection(item("module:a"));
    EXPECT_EQ(editor.model->placeMark(item("module:a")), std::nullopt);
}

TEST(StripEditorItem, OffersTheMovesTheLayoutAllowsFromItsMenu)
{
    struct Case {
        const char* code;
        bool left, right;
    };
    // On screen the row reads a, b, camera, y, x. Only the two outer ends are blocked: a cannot go
    // left and x cannot go right, while b and y can still cross the camera.
    const Case cases[] = {
        {"module:a", false, true}, {"module:b", true, true}, {"module:x", true, false}, {"module:y", true, true}};
    RowEditor editor;
    editor.store(items({"module:a", "module:b"}), items({"module:x", "module:y"}));
    StripEditorRow& strip = editor.makeRow();
    for (const Case& row : cases) {
        SCOPED_TRACE(row.code);
        // The caller owns the menu that makeContextMenu() returns. Its entries are addressed by
        // position below: left, right, other side, separator, remove.
        std::unique_ptr<QMenu> menu(strip.item(item(row.code))->makeContextMenu());
        const QList<QAction*> actions = menu->actions();
        ASSERT_EQ(actions.size(), 5);
        EXPECT_EQ(actions.at(0)->text(), "Move Left");
        EXPECT_EQ(actions.at(0)->isEnabled(), row.left);
        EXPECT_EQ(actions.at(1)->isEnabled(), row.right);
        EXPECT_TRUE(actions.at(2)->isEnabled());
        EXPECT_TRUE(actions.at(3)->isSeparator());
        EXPECT_EQ(actions.at(4)->text(), "Remove from Top Row");
    }

    editor.model->setSelection(item("module:x"));
    std::unique_ptr<QMenu> menu(strip.item(item("module:a"))->makeContextMenu());
    menu->actions().at(2)->trigger();
    // The item is appended to the trailing list, whose end is nearest the camera, so a now stands
    // directly right of it.
    EXPECT_EQ(codes(editor.model->layout().trailing), (QStringList{"module:x", "module:y", "module:a"}));
    EXPECT_EQ(editor.model->selection(), item("module:x")) << "moving to the other side keeps the selection";

    menu.reset(strip.item(item("module:b"))->makeContextMenu());
    menu->actions().at(1)->trigger();
    EXPECT_EQ(codes(editor.model->layout().trailing), (QStringList{"module:x", "module:y", "module:a", "module:b"}))
        << "right of the last leading item is directly right of the camera";
    // Unlike the move to the other side, a step left or right selects the item that moved.
    EXPECT_EQ(editor.model->selection(), item("module:b"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(strip.visibleCodes(), (QStringList{"module:b", "module:a", "module:y", "module:x"}));

    menu.reset(strip.item(item("module:y"))->makeContextMenu());
    menu->actions().at(4)->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(strip.item(item("module:y")), nullptr);
    EXPECT_FALSE(editor.model->frames().contains(item("module:y")));
}

TEST(StripEditorRow, ShowsTheCaretOfAnEditorDragAndWritesTheDrop)
{
    RowEditor editor;
    editor.store(items({"module:a", "module:b"}), items({"module:x"}));
    StripEditorRow& strip = editor.makeRow();
    // The drag has to be started through the model before any event is sent; the row accepts the
    // enter event below while that drag is in progress. The test owns the data, which must outlive
    // both events.
    std::unique_ptr<QMimeData> data(editor.model->beginDrag(StripDragPayload::item(item("module:a"), true)));

    QDragEnterEvent enter(QPoint(100, 16), Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(&strip, &enter);
    EXPECT_TRUE(enter.isAccepted());
    // a (the one dragged) is left out; b's middle is at 92, so x 100 lands after it.
    EXPECT_EQ(editor.model->dropTarget(), StripDropTarget::position(Side::leading, 1, 72 + 40 + 5));
    EXPECT_DOUBLE_EQ(strip.item(item("module:a"))->contentOpacity(), 0.35) << "drawn faint while over the row";
    SettingsFixture::savePicture(strip, QStringLiteral("strip-editor-row-caret"));

    QDropEvent drop(QPointF(100, 16), Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(&strip, &drop);
    // Delivers events still queued after the drop before the layout is read.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(codes(editor.model->layout().leading), (QStringList{"module:b", "module:a"}));
    // One write for the whole gesture: hovering over the row stores nothing, and the drop stores
    // the new order once.
    EXPECT_EQ(editor.writes, 1);
    EXPECT_DOUBLE_EQ(strip.item(item("module:a"))->contentOpacity(), 1.0);
    EXPECT_EQ(strip.visibleCodes(), (QStringList{"module:b", "module:a", "module:x"}));

    // The drop has ended the editor's drag, and this data did not come from beginDrag(), so its
    // text alone must not get it accepted.
    QMimeData foreign;
    foreign.setText(QStringLiteral("brimvale.strip.row:module:x"));
    QDragEnterEvent stranger(QPoint(100, 16), Qt::MoveAction, &foreign, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&strip, &stranger);
    EXPECT_FALSE(stranger.isAccepted()) << "no editor drag in progress";
}

TEST(StripEditorItem, ExplainsItselfAndActsForAssistiveTechnologies)
{
    RowEditor editor;
    editor.store(items({"module:a", "processor"}), items({"module:off"}));
    StripEditorRow& strip = editor.makeRow();
    // These two are built directly with the tray placement, outside the row, to cover an item
    // whose module is off and one that has no value yet.
    StripEditorItem off(item("module:off"), *editor.model, StripEditorItem::Placement::tray, {});
    StripEditorItem idle(item("processor"), *editor.model, StripEditorItem::Placement::tray, {});

    struct Case {
        StripEditorItem* view;
        QString help, value;
        double opacity;
    };
    const Case cases[] = {
        {strip.item(item("module:a")), "a", "", 1.0},
        {&off, "off: the module is off, so nothing shows.", "Module is off", 0.35},
        {&idle, "Processor: nothing to show right now. It appears in its place when there is.",
         "Shows only when it has something to show", 1.0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.help.toStdString());
        ASSERT_NE(row.view, nullptr);
        EXPECT_EQ(row.view->toolTip(), row.help);
        EXPECT_DOUBLE_EQ(row.view->contentOpacity(), row.opacity);
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(row.view);
        ASSERT_NE(access, nullptr);
        EXPECT_EQ(access->text(QAccessible::Value), row.value);
        // The item presents itself as a single button; its content and symbol are not exposed as
        // separate children.
        EXPECT_EQ(access->childCount(), 0);
        EXPECT_EQ(access->role(), QAccessible::Button);
    }
    EXPECT_FALSE(off.content()->isLive());
    EXPECT_EQ(off.content()->symbol()->systemImage(), "square") << "the module's own symbol";
    EXPECT_FALSE(idle.content()->isLive());
    EXPECT_EQ(idle.content()->symbol()->systemImage(), "cpu");

    QAccessibleInterface* rowAccess = QAccessible::queryAccessibleInterface(&strip);
    EXPECT_EQ(rowAccess->text(QAccessible::Name), "Top row");
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(strip.item(item("module:a")));
    EXPECT_EQ(access->text(QAccessible::Name), "a");
    QAccessibleActionInterface* actions = access->actionInterface();
    ASSERT_NE(actions, nullptr);
    // The first action name is skipped; only the editing actions after it are compared.
    EXPECT_EQ(actions->actionNames().mid(1), (QStringList{"Move Left", "Move Right", "Remove from Top Row"}));
    EXPECT_FALSE(access->state().selected);
    // Item a is already leftmost, so the layout stays as it is and no write is counted, yet the
    // item becomes selected.
    actions->doAction(StripItemAccessibility::moveLeftAction());
    EXPECT_TRUE(access->state().selected) << "an impossible move still selects";
    EXPECT_EQ(editor.writes, 0);
    actions->doAction(StripItemAccessibility::removeAction());
    EXPECT_EQ(codes(editor.model->layout().leading), QStringList{"processor"});
    // Removing the selected item clears the selection too, so it cannot point at something that
    // has left the row.
    EXPECT_EQ(editor.model->selection(), std::nullopt);
}

TEST(StripEditorItemContent, DrawsLiveValuesOnceTheyExistAndGreyTheSymbolForContrast)
{
    RowEditor editor;
    StripEditorItemContent content(item("processor"), *editor.model);
    EXPECT_FALSE(content.isLive());
    // The content was created before any reading, so it has to pick up the new status afterwards.
    // Two refreshes are made, with the first and third counts rising from 100 to 150 in between.
    editor.services.reader->ticks = NotchKit::ProcessorTicks{100, 0, 100, 0};
    editor.model->status().refresh();
    editor.services.reader->ticks = NotchKit::ProcessorTicks{150, 0, 150, 0};
    editor.model->status().refresh();
    EXPECT_TRUE(content.isLive()) << "the load label from the first reading on";

    QWidget host;
    HubDesign::IslandEnvironment environment;
    HubDesign::IslandEnvironment::install(&host, &environment);
    // The symbol finds the environment through its parent. Being declared after the host, it is
    // destroyed first and leaves the host's child list, so the host does not try to delete a stack
    // object.
    StripItemSymbol symbol(QStringLiteral("cpu"), &host);
    EXPECT_EQ(StripItemSymbol::color(&symbol), QColor(174, 174, 178));
    // The colour follows the environment at once, turning to a lighter grey without the symbol
    // being rebuilt.
    environment.setIncreasesContrast(true);
    EXPECT_EQ(StripItemSymbol::color(&symbol), QColor(209, 209, 214));
}

TEST(StripStaticRow, IsDrawnWithTheEditorsFixedParts)
{
    RowEditor editor(200);
    IslandStripLayout layout;
    layout.leading = items({"module:a", "date"});
    layout.trailing = items({"time", "module:x"});
    // The layout goes straight to the row and is not stored in the settings; the model supplies
    // the rest, such as the housing.
    StripStaticRow row(layout, *editor.model);
    EXPECT_EQ(row.size(), QSize(660, 46));
    const QImage picture = SettingsFixture::render(row);
    // 330 is half of 660, the middle of the camera gap, and 16 is the centre line of items that
    // cover 8 to 24.
    EXPECT_EQ(picture.pixelColor(330, 16), QColor(44, 44, 46)) << "the lens over a described housing";
    // The settings button is 24 wide inside the 22 margin, so its centre is at x 626. Sampling 9
    // above that centre stays within the disc's radius of 12 but away from its middle.
    EXPECT_EQ(picture.pixelColor(660 - 22 - 12, 16 - 9), QColor(28, 28, 30)) << "the gear's disc";
    SettingsFixture::savePicture(row, QStringLiteral("strip-static-row"));
}

} // namespace
} // namespace Brimvale
