/*
 * Drives the strip editor through synthetic drags, key presses, clicks and accessibility actions,
 * then checks the layout, the selection and the animations that follow. SheetEditor carries most
 * tests: it joins the services, the model and the sheet over one window, and counts alerts and
 * layout writes. A test usually stores a starting layout, shows the sheet, sends events to the
 * row, stage or gallery, and reads the outcome back from the model or the settings. Time moves by
 * hand, through the scheduler's advance() or a driver's setCurrentTime(), so no test waits on a
 * real clock.
 */
#include "SettingsFixture.h"
#include "StripItemCodes.h"

#include <App/Settings/IslandStripEditor.h>
#include <App/Settings/StripEditor/StripAnimatedValue.h>
#include <App/Settings/StripEditor/StripEditorGallery.h>
#include <App/Settings/StripEditor/StripEditorItem.h>
#include <App/Settings/StripEditor/StripEditorModel.h>
#include <App/Settings/StripEditor/StripEditorRow.h>
#include <App/Settings/StripEditor/StripEditorSheet.h>
#include <App/Settings/StripEditor/StripEditorStage.h>

#include <NotchKit/State/NotchSettings.h>
#include <NotchKit/Status/IslandStatus.h>

#include <HubCore/Module/ModuleRegistry.h>

#include <HubDesign/Components/AnimationDriver.h>
#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Tokens/HubMotion.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QEnterEvent>
#include <QGraphicsEffect>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace Brimvale {
namespace {

using NotchKit::IslandStripItem;
using NotchKit::IslandStripLayout;
using Side = IslandStripLayout::Side;

using StripItemCodes::codes;
using StripItemCodes::item;
using StripItemCodes::items;

// Jumps straight to the end of an animation, so end values can be checked in the same call stack.
void finish(HubDesign::AnimationDriver* driver) { driver->setCurrentTime(driver->duration()); }

// Strictly between: a value equal to either end fails, which catches an animation that has not
// started or has already arrived. The ends may come in either order, so a fade from 1 to 0 is
// checked the same way as one from 0 to 1.
void expectBetween(double value, double from, double to)
{
    EXPECT_GT(value, std::min(from, to));
    EXPECT_LT(value, std::max(from, to));
}

// Sized modules a and b (40 px) on, "off" switched off, and the sheet over a window.
struct SheetEditor {
    // Members are destroyed from the bottom up, so the services outlive the model and the model
    // outlives the sheet that refers to it. Keep this order when adding members.
    SettingsFixture::Services services;
    std::unique_ptr<StripEditorModel> model;
    QWidget window;
    HubDesign::IslandEnvironment environment;
    // The sheet is also a child of the window. Declared after it, the sheet is deleted first and
    // leaves the window's children, so the window does not delete it a second time.
    std::unique_ptr<StripEditorSheet> sheet;
    int beeps = 0;
    // Counts changes of the stored strip layout key alone; store() sets it back to zero.
    int writes = 0;

    // Turns the ids into modules and enables those not called "off". An empty list gives an editor
    // without modules.
    explicit SheetEditor(QStringList ids = {"a", "b", "off"}) : services(modules(ids))
    {
        for (const QString& id : ids) {
            if (id != QLatin1String("off"))
                services.registry().setEnabled(true, id);
        }
        StripEditorModel::Environment made = services.stripEnvironment();
        // The callback is put in place before the model is built from this environment. It
        // captures this, so a SheetEditor has to stay where it was made.
        made.beep = [this] { ++beeps; };
        model = std::make_unique<StripEditorModel>(services.registry(), services.settings(), made);
        HubDesign::IslandEnvironment::install(&window, &environment);
        window.resize(900, 700);
        window.show();
        sheet = std::make_unique<StripEditorSheet>(*model, &window);
        // The model is the context object, so the connection ends with it. The comparison adds 1
        // for the layout key and 0 for another key.
        QObject::connect(&services.test.defaults, &HubCore::UserDefaults::changed, model.get(),
                         [this](const QString& key) { writes += key == QLatin1String("notch.stripLayout"); });
    }

    // Static because the constructor calls it in its initializer list, before the members exist.
    static std::vector<std::unique_ptr<HubCore::HubModule>> modules(const QStringList& ids)
    {
        std::vector<std::unique_ptr<HubCore::HubModule>> made;
        for (const QString& id : ids)
            made.push_back(std::make_unique<SettingsFixture::SizedModule>(id, 40));
        return made;
    }

    // Writes the starting layout through the settings, not through the model's own editing calls,
    // and the open editor follows it. Calling it again in mid-test stands for a change from
    // outside the sheet.
    void store(QList<IslandStripItem> leading, QList<IslandStripItem> trailing)
    {
        IslandStripLayout layout;
        layout.leading = std::move(leading);
        layout.trailing = std::move(trailing);
        layout.knownModules = model->moduleIDs();
        services.settings().setStripLayout(layout);
        // Cleared after the write, so a test counts only what happens after its own setup.
        writes = 0;
    }

    // A synthetic drag of `payload` entering `target` at `at` and dropped there, finished.
    bool dragAndDrop(const StripDragPayload& payload, QWidget* target, QPoint at)
    {
        // The events hold only a bare pointer to this data, so it has to live until the last of
        // them is handled.
        std::unique_ptr<QMimeData> data(model->beginDrag(payload));
        QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, {});
        // Enter, move and drop follow the order Qt uses for a real drag. sendEvent() delivers each
        // one before it returns.
        QCoreApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &move);
        QDropEvent drop(QPointF(at), Qt::MoveAction, data.get(), Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &drop);
        // Work the drop has queued is done here, before the caller looks at the model.
        QCoreApplication::sendPostedEvents();
        return drop.isAccepted();
    }
};

TEST(StripEditorSheet, CarriesDragsBetweenTheGalleryAndTheRow)
{
    SheetEditor editor;
    editor.store(items({"module:a"}), items({"time"}));
    editor.sheet->show();
    StripEditorRow* row = editor.sheet->stage()->row();
    QWidget* gallery = editor.sheet->gallery()->viewport();

    // The flag in the payload tells where the item starts: false for a gallery tile, true for an
    // item already in the row. The gallery accepts only the second kind, as removal.
    EXPECT_TRUE(editor.dragAndDrop(StripDragPayload::item(item("date"), false), row, QPoint(20, 16)));
    EXPECT_EQ(codes(editor.model->layout().leading), (QStringList{"date", "module:a"})) << "left of every item";
    EXPECT_TRUE(editor.sheet->gallery()->tile(item("date"))->isPlaced());

    EXPECT_TRUE(editor.dragAndDrop(StripDragPayload::item(item("module:a"), true), gallery, QPoint(50, 50)));
    EXPECT_EQ(codes(editor.model->layout().leading), QStringList{"date"}) << "dropped on the gallery, removed";
    // One write for each of the two accepted drops. The refused drops below leave the count at 2.
    EXPECT_EQ(editor.writes, 2);

    EXPECT_FALSE(editor.dragAndDrop(StripDragPayload::item(item("memory"), false), gallery, QPoint(50, 50)));
    EXPECT_FALSE(editor.dragAndDrop(StripDragPayload::standardSet(), gallery, QPoint(50, 50)));
    EXPECT_EQ(editor.writes, 2) << "a tile or the standard set cannot be dropped on the gallery";

    EXPECT_TRUE(editor.dragAndDrop(StripDragPayload::standardSet(), row, QPoint(600, 16)));
    // Restoring the standard set erases the stored key instead of storing a copy of the standard
    // layout; the model then reports the standard layout with nothing stored.
    EXPECT_FALSE(editor.services.test.defaults.contains(QStringLiteral("notch.stripLayout")));
    EXPECT_EQ(editor.model->layout(), IslandStripLayout::standard(editor.model->moduleIDs()));
    EXPECT_EQ(editor.model->selection(), std::nullopt);
}

TEST(StripEditorSheet, CloseDuringADragLeavesTheLayoutAndStopsSampling)
{
    SheetEditor editor;
    editor.store(items({"module:a"}), items({"time"}));
    editor.sheet->show();
    ASSERT_TRUE(editor.sheet->isSampling());
    // Declared after the editor, so the drag's data is released before the model that made it.
    std::unique_ptr<QMimeData> data(editor.model->beginDrag(StripDragPayload::item(item("date"), false)));
    QDragEnterEvent enter(QPoint(20, 16), Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(editor.sheet->stage()->row(), &enter);
    // The drag has entered the row but gets neither a leave nor a drop before the sheet closes.
    editor.sheet->doneButton()->click();
    EXPECT_FALSE(editor.sheet->isVisible());
    EXPECT_FALSE(editor.sheet->isSampling());
    // The sheet is destroyed with the drag still open, then posted events are delivered, so
    // anything left queued that would write the layout shows up in the count below.
    editor.sheet.reset();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(editor.writes, 0);

    // Sampling runs only while shown.
    SheetEditor sampled;
    sampled.sheet->show();
    const int first = sampled.services.reader->samples;
    EXPECT_EQ(first, 1) << "a refresh as it appears";
    // Showing takes sample 1 and advancing by 2 takes sample 2. After hide(), advancing by 20 adds
    // none, so the count stays at 2.
    sampled.services.test.scheduler.advance(2);
    EXPECT_EQ(sampled.services.reader->samples, 2);
    sampled.sheet->hide();
    sampled.services.test.scheduler.advance(20);
    EXPECT_EQ(sampled.services.reader->samples, 2);
}

TEST(StripEditorStage, MovesAndRemovesTheSelectionWithTheKeyboard)
{
    SheetEditor editor;
    editor.store(items({"module:a", "module:b"}), items({"time"}));
    editor.sheet->show();
    StripEditorStage* stage = editor.sheet->stage();

    stage->select(item("module:b"));
    EXPECT_EQ(stage->hintLines(), QStringList{"Move the selected item with the arrow keys, or remove it with Delete."});
    for (int press = 0; press < 3; ++press) {
        // Built by hand to set the auto-repeat flag and to read whether the event was accepted.
        // The first press is a fresh one and moves b before a; the next two are repeats with no
        // place left to go. They are still accepted, and each sounds an alert, which makes 2.
        QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, {}, QString(), press > 0);
        QCoreApplication::sendEvent(stage, &left);
        EXPECT_TRUE(left.isAccepted());
    }
    EXPECT_EQ(codes(editor.model->layout().leading), (QStringList{"module:b", "module:a"}));
    EXPECT_EQ(editor.beeps, 2) << "held at the row's end, one alert per repeat";

    // With a selection, the stage uses up Escape to clear it. Without one, as at the end of this
    // test, it leaves the event unaccepted and Qt hands it on to the parent widgets.
    QKeyEvent escapeSelected(QEvent::KeyPress, Qt::Key_Escape, {});
    QCoreApplication::sendEvent(stage, &escapeSelected);
    EXPECT_TRUE(escapeSelected.isAccepted());
    EXPECT_EQ(editor.model->selection(), std::nullopt);
    EXPECT_TRUE(editor.sheet->isVisible()) << "it only deselected";

    // b now stands first, so the neighbour that takes over the selection is the item after it.
    stage->select(item("module:b"));
    QTest::keyClick(stage, Qt::Key_Delete);
    EXPECT_EQ(codes(editor.model->layout().leading), QStringList{"module:a"});
    EXPECT_EQ(editor.model->selection(), item("module:a")) << "its neighbour";

    QTest::mouseClick(stage, Qt::LeftButton, {}, QPoint(5, 160));
    EXPECT_EQ(editor.model->selection(), std::nullopt) << "a click on the backdrop deselects";
    EXPECT_EQ(codes(editor.model->layout().leading), QStringList{"module:a"});

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, {});
    QCoreApplication::sendEvent(stage, &escape);
    EXPECT_FALSE(editor.sheet->isVisible()) << "nothing selected: Escape goes on to the window, which closes";
}

TEST(StripEditorStage, ExplainsTheTrayAndKeepsEveryWidthMeasured)
{
    struct Case {
        const char* name;
        QList<IslandStripItem> leading, trailing;
        bool tray, divider;
        QStringList hint;
    };
    // Both tray cases hold only items without content, once one and once two, to cover the
    // singular and the plural hint. No item is hidden for lack of room, so the divider stays away
    // in all three.
    const Case cases[] = {
        {"everything shows",
         items({"module:a"}),
         items({"time"}),
         false,
         false,
         {"Drag to reorder, or across the camera to the other side. Select an item to move it with the arrow keys "
          "or remove it with Delete."}},
        {"a module that is off",
         items({"module:a", "module:off"}),
         items({"time"}),
         true,
         false,
         {"1 item takes no room until it has something to show, then appears in its place."}},
        {"two without content",
         items({"module:off", "processor"}),
         items({"time"}),
         true,
         false,
         {"2 items take no room until they have something to show, then appear in their place."}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        SheetEditor editor;
        editor.store(row.leading, row.trailing);
        StripEditorStage* stage = editor.sheet->stage();
        EXPECT_EQ(stage->showsTray(), row.tray);
        EXPECT_EQ(stage->showsTrayDivider(), row.divider);
        EXPECT_EQ(stage->hintLines(), row.hint);
        // The stage's tray and the model's are compared by size, so an item missing from the
        // display would be noticed.
        EXPECT_EQ(codes(editor.model->trayItems()).size(), stage->trayItems().size());
        for (const IslandStripItem& one : editor.model->layout().items())
            EXPECT_TRUE(editor.model->widths().value(editor.services.settings().stripOptions()).contains(one))
                << one.code().toStdString();
    }

    // Hidden items stand before the divider, items without content after it.
    SheetEditor editor;
    // One layout with both kinds of tray item: a gets pushed out for lack of room, while off has
    // no content.
    editor.store(items({"date", "module:a", "module:off"}), items({"time"}));
    NotchKit::IslandStripOptions options = editor.services.settings().stripOptions();
    // A date 280 wide leaves too little room on the leading side. a is 40 wide and stands nearer
    // the camera, so it is hidden first and date stays. The width is set for each form that
    // forms() returns, so the result does not hang on which one is in use.
    for (const NotchKit::IslandStripOptions& form : options.forms(editor.model->layout().items()))
        editor.model->setWidth(form, item("date"), 280);
    // The measuring layer keeps its own widths; it is asked again on the next change.
    EXPECT_EQ(codes(editor.model->trayItems()), (QStringList{"module:a", "module:off"}));
    StripEditorStage* stage = editor.sheet->stage();
    EXPECT_TRUE(stage->showsTrayDivider());
    // One line for the hidden item and one for the item without content, the hidden one first.
    EXPECT_EQ(stage->hintLines().size(), 2);
    EXPECT_EQ(stage->hintLines().first(),
              "1 item doesn't fit, so the island hides it. Items nearest the camera go first.");
    SettingsFixture::savePicture(*editor.sheet, QStringLiteral("strip-editor-sheet"));
}

TEST(StripEditorGallery, OffersEveryItemAndActsOnItsTiles)
{
    SheetEditor editor;
    editor.store(items({"module:a"}), items({"time"}));
    StripEditorGallery* gallery = editor.sheet->gallery();
    EXPECT_EQ(gallery->groupTitles(), (QStringList{"This Computer", "Date and Time", "Modules"}));
    EXPECT_NE(gallery->tile(item("module:off")), nullptr) << "a module that is off is still offered";
    editor.sheet->show();
    // Delivers the pending layout requests now, since no event loop runs here and the tile sizes
    // below would otherwise be read before the grid has settled.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (const StripGalleryTile* tile : gallery->tiles()) {
        EXPECT_EQ(tile->height(), tile->sizeHint().height()) << "never squeezed by the grid";
        EXPECT_LT(tile->geometry().bottom(), gallery->standardSet()->geometry().top()) << "nothing overlaps";
    }
    EXPECT_GE(gallery->columnCount(), 4);

    struct Case {
        const char* code;
        bool placed;
        QString help, value;
    };
    const Case cases[] = {
        {"module:a", true, "In the top row. Click to select it there.", "In the top row"},
        {"memory", false, "Click to add, or drag into the top row.", "Not in the top row"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.code);
        StripGalleryTile* tile = gallery->tile(item(row.code));
        EXPECT_EQ(tile->isPlaced(), row.placed);
        EXPECT_EQ(tile->toolTip(), row.help);
        // The interface belongs to Qt's accessibility cache and is not deleted here, unlike the
        // menu below, which the caller owns.
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(tile);
        EXPECT_EQ(access->text(QAccessible::Value), row.value);
        std::unique_ptr<QMenu> menu(tile->makeContextMenu());
        // A tile's menu has four actions once its item is in the row and two before that. The
        // second of the four moves the item to the other side, as used further down.
        EXPECT_EQ(menu->actions().size(), row.placed ? 4 : 2);
    }
    EXPECT_FALSE(gallery->tile(item("memory"))->showsLiveChip()) << "no reading yet: its symbol";

    StripGalleryTile* memory = gallery->tile(item("memory"));
    // The first activation adds the item and selects it. The selection is then cleared so that the
    // second activation has something to show: it selects again, and the write count stays as it
    // was.
    memory->activate();
    EXPECT_TRUE(memory->isPlaced());
    EXPECT_EQ(editor.model->selection(), item("memory"));
    const int writes = editor.writes;
    editor.model->setSelection(std::nullopt);
    memory->activate();
    EXPECT_EQ(editor.writes, writes) << "a second click only selects";
    EXPECT_EQ(editor.model->selection(), item("memory"));

    std::unique_ptr<QMenu> menu(gallery->tile(item("module:a"))->makeContextMenu());
    // Goes from leading to trailing. memory was selected before and remains so, though another
    // item moved.
    menu->actions().at(1)->trigger();
    EXPECT_EQ(editor.model->layout().side(item("module:a")), Side::trailing);
    EXPECT_EQ(editor.model->selection(), item("memory")) << "the menu leaves the selection";

    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(memory);
    // The accessible press differs from activate() on a placed tile: activate() only selects it,
    // while the press takes it out of the row.
    access->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(memory->isPlaced()) << "the default action of a placed tile removes it";

    QAccessibleInterface* standard = QAccessible::queryAccessibleInterface(gallery->standardSet());
    EXPECT_EQ(standard->text(QAccessible::Name), "Default set");
    // The action is addressed by its name, so this exact text has to match the one the tile
    // offers. It clears the stored key, as dropping the set on the row does.
    standard->actionInterface()->doAction("Restore Default Layout");
    EXPECT_FALSE(editor.services.test.defaults.contains(QStringLiteral("notch.stripLayout")));

    // Without modules the third group is left out, not shown empty.
    SheetEditor bare(QStringList{});
    EXPECT_EQ(bare.sheet->gallery()->groupTitles(), (QStringList{"This Computer", "Date and Time"}));
}

TEST(StripEditorSheet, EnablesRestoreOnlyForALayoutOtherThanTheStandardOne)
{
    SheetEditor editor;
    QPushButton* restore = editor.sheet->restoreButton();
    EXPECT_FALSE(restore->isEnabled()) << "nothing stored";
    // Moves the time item one step through the model. A step left and a step right cancel out,
    // which leaves a stored layout equal to the standard one.
    const auto move = [&](bool towardLeft) {
        editor.model->change([&](IslandStripLayout& layout) { layout.moveVisually(item("time"), towardLeft); });
    };
    move(true);
    EXPECT_TRUE(restore->isEnabled());
    move(false);
    EXPECT_TRUE(editor.services.test.defaults.contains(QStringLiteral("notch.stripLayout")));
    // The button compares layouts and does not ask whether the key exists.
    EXPECT_FALSE(restore->isEnabled()) << "stored, but equal to the standard layout";
    move(true);
    // Something has to be selected for the check that restoring clears the selection to mean
    // anything.
    editor.model->setSelection(item("time"));
    restore->click();
    EXPECT_FALSE(restore->isEnabled());
    EXPECT_EQ(editor.model->selection(), std::nullopt);

    editor.sheet->show();
    EXPECT_FALSE(editor.model->reducesMotion());
    // Changed while the sheet is open, and the model takes it over without a reopening. Its layout
    // animation then switches to the reduced one.
    editor.environment.setReducesMotion(true);
    EXPECT_TRUE(editor.model->reducesMotion()) << "followed while open";
    EXPECT_EQ(editor.model->layoutAnimation(), HubDesign::HubMotion::reduced);
}

TEST(IslandStripEditor, KeepsTheSelectionAcrossOpeningsAndClosesOnReturn)
{
    // Set up without SheetEditor, because IslandStripEditor takes ownership of the model and
    // creates the sheet itself in customize().
    SettingsFixture::Services services(SettingsFixture::fakeModules({QStringLiteral("a")}));
    services.registry().setEnabled(true, QStringLiteral("a"));
    IslandStripEditor editor(
        services.settings(),
        std::make_unique<StripEditorModel>(services.registry(), services.settings(), services.stripEnvironment()));
    editor.show();
    editor.customize();
    StripEditorSheet* sheet = editor.sheet();
    ASSERT_NE(sheet, nullptr);
    // Adds disk to the row and selects it, giving both a layout change and a selection that must
    // survive the closing.
    sheet->gallery()->tile(item("disk"))->activate();
    const IslandStripLayout changed = editor.model().layout();
    QTest::keyClick(sheet, Qt::Key_Return);
    EXPECT_FALSE(editor.isCustomizing());
    EXPECT_EQ(editor.model().layout(), changed) << "closing undoes nothing";

    // The selection lives in the model, which stays with the editor between openings, so the new
    // opening starts with disk selected and the matching hint.
    editor.customize();
    EXPECT_EQ(editor.model().selection(), item("disk"));
    EXPECT_EQ(editor.sheet()->stage()->hintLines(),
              QStringList{"Move the selected item with the arrow keys, or remove it with Delete."});
    editor.sheet()->doneButton()->click();
}

} // namespace
} // namespace Brimvale

namespace Brimvale {
namespace {

TEST(StripEditorRow, GlidesItemsToTheirNewPlacesOnTheLayoutCurve)
{
    struct Case {
        bool reduced;
        HubDesign::HubAnimation curve;
    };
    const Case cases[] = {{false, HubDesign::HubMotion::resize}, {true, HubDesign::HubMotion::reduced}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.reduced);
        SheetEditor editor;
        // Set before the sheet is shown, so the first move already uses the case's curve.
        editor.environment.setReducesMotion(row.reduced);
        editor.store(items({"module:a", "module:b"}), items({"time"}));
        editor.sheet->show();
        StripEditorRow* strip = editor.sheet->stage()->row();
        StripEditorItem* a = strip->item(item("module:a"));
        StripEditorItem* b = strip->item(item("module:b"));
        const QPoint aFrom = a->pos();
        const QPoint bFrom = b->pos();

        editor.model->change([](IslandStripLayout& layout) { layout.moveVisually(item("module:b"), true); });
        ASSERT_EQ(strip->item(item("module:a")), a) << "the same widgets move";
        EXPECT_EQ(strip->moveAnimation()->animation(), row.curve);
        EXPECT_EQ(a->pos(), aFrom) << "each starts where it stood";
        EXPECT_EQ(b->pos(), bFrom);
        // The model holds an item's frame 4 px in from its widget on both axes: a widget at (10,
        // 0) has a frame starting at (14, 4). The frame jumps to its final place while the widget
        // is still on its way.
        EXPECT_EQ(editor.model->frames().value(item("module:b")).topLeft().toPoint(), aFrom + QPoint(4, 4))
            << "drops aim at the final places at once";

        // Time 50 has to fall inside both curves, the reduced one too, because expectBetween()
        // rejects an item that has already arrived.
        strip->moveAnimation()->setCurrentTime(50);
        expectBetween(b->x(), bFrom.x(), aFrom.x());
        expectBetween(a->x(), aFrom.x(), bFrom.x());
        finish(strip->moveAnimation());
        // The two trade places exactly only because both modules are 40 px wide. With unequal
        // widths a would end elsewhere than where b began.
        EXPECT_EQ(b->pos(), aFrom);
        EXPECT_EQ(a->pos(), bFrom);
    }
}

TEST(StripEditorItem, EasesItsHoverPlateAndSelectionRingAndTheRowFadesItsCaret)
{
    SheetEditor editor;
    // Hover and selection ease on the control curve whether or not motion is reduced.
    editor.environment.setReducesMotion(true);
    editor.store(items({"module:a", "module:b"}), items({"time"}));
    editor.sheet->show();
    StripEditorRow* strip = editor.sheet->stage()->row();
    StripEditorItem* a = strip->item(item("module:a"));
    StripAnimatedValue* plate = a->plateOpacity();

    // Hover is simulated with plain enter and leave events, so the real pointer's place does not
    // matter.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(a, &enter);
    EXPECT_EQ(plate->driver()->animation(), HubDesign::HubMotion::control);
    // The event starts the animation, but the value stays at its start until the test moves the
    // time.
    EXPECT_DOUBLE_EQ(plate->value(), 0);
    plate->driver()->setCurrentTime(100);
    expectBetween(plate->value(), 0, 1);
    finish(plate->driver());
    EXPECT_DOUBLE_EQ(plate->value(), 1);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(a, &leave);
    plate->driver()->setCurrentTime(100);
    expectBetween(plate->value(), 0, 1);
    finish(plate->driver());
    EXPECT_DOUBLE_EQ(plate->value(), 0);

    // The caret fades in, and fades out where it last stood.
    std::unique_ptr<QMimeData> data(editor.model->beginDrag(StripDragPayload::item(item("date"), false)));
    QDragEnterEvent dragEnter(QPoint(20, 16), Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(strip, &dragEnter);
    ASSERT_TRUE(editor.model->dropTarget());
    // Kept now, because the leave event clears the drop target while the caret goes on fading at
    // this x.
    const int caretX = int(editor.model->dropTarget()->asPosition()->caretX);
    StripAnimatedValue* caret = strip->caretFade();
    EXPECT_DOUBLE_EQ(caret->value(), 0);
    finish(caret->driver());
    // Black is what this pixel shows without a caret, as the last of the three renderings
    // confirms. The middle one must match neither black nor the full caret.
    const QColor shown = SettingsFixture::render(*strip).pixelColor(caretX, 16);
    EXPECT_NE(shown, QColor(Qt::black));
    QDragLeaveEvent dragLeave;
    QCoreApplication::sendEvent(strip, &dragLeave);
    EXPECT_EQ(editor.model->dropTarget(), std::nullopt);
    caret->driver()->setCurrentTime(100);
    const QColor fading = SettingsFixture::render(*strip).pixelColor(caretX, 16);
    EXPECT_NE(fading, QColor(Qt::black)) << "still fading out";
    EXPECT_NE(fading, shown);
    finish(caret->driver());
    EXPECT_EQ(SettingsFixture::render(*strip).pixelColor(caretX, 16), QColor(Qt::black));

    editor.model->setSelection(item("module:a"));
    StripAnimatedValue* ring = a->ringOpacity();
    // The target changes at once and the value follows, so an unfinished animation can be told
    // from one that never started.
    EXPECT_EQ(ring->target(), 1);
    EXPECT_DOUBLE_EQ(ring->value(), 0);
    finish(ring->driver());
    EXPECT_DOUBLE_EQ(ring->value(), 1);
}

TEST(StripEditorStage, FadesTheTrayInAndOutWithItsItems)
{
    SheetEditor editor;
    editor.store(items({"module:a"}), items({"time"}));
    editor.sheet->show();
    StripEditorStage* stage = editor.sheet->stage();
    auto* scroll = stage->findChild<QScrollArea*>();
    ASSERT_TRUE(scroll->isHidden());
    StripAnimatedValue* tray = stage->trayTransition();

    // Adding an item without content brings the tray back; the scroll area is shown first and then
    // fades in from 0.
    editor.store(items({"module:a", "module:off"}), items({"time"}));
    EXPECT_TRUE(stage->showsTray());
    EXPECT_TRUE(scroll->isVisible());
    EXPECT_EQ(tray->driver()->animation(), HubDesign::HubMotion::control);
    EXPECT_DOUBLE_EQ(tray->value(), 0);
    tray->driver()->setCurrentTime(100);
    expectBetween(tray->value(), 0, 1);
    finish(tray->driver());
    EXPECT_DOUBLE_EQ(tray->value(), 1);
    EXPECT_FALSE(scroll->graphicsEffect()->isEnabled()) << "at rest, nothing redirects its paint";

    editor.store(items({"module:a"}), items({"time"}));
    EXPECT_FALSE(stage->showsTray());
    // The item list empties at once, although the scroll area stays visible until the fade has
    // ended.
    EXPECT_TRUE(stage->trayItems().isEmpty());
    EXPECT_TRUE(scroll->isVisible()) << "still fading out";
    // Stops the fade-out partway, so the tray has a value between 0 and 1 when its item returns.
    // Starting over from either end would fail the check that follows.
    tray->driver()->setCurrentTime(100);
    // Back before it is gone: it turns around from where it stands.
    editor.store(items({"module:a", "module:off"}), items({"time"}));
    expectBetween(tray->value(), 0, 1);
    finish(tray->driver());
    EXPECT_TRUE(scroll->isVisible());
    editor.store(items({"module:a"}), items({"time"}));
    // Only the end of the fade hides the scroll area, which puts it back in the state the test
    // began with.
    finish(tray->driver());
    EXPECT_TRUE(scroll->isHidden());
}

TEST(StripGalleryTile, CutsANameLongerThanTwoLinesWithAnEllipsis)
{
    const QString longName = QStringLiteral("module.with.a.name.far.too.long.for.two.lines.of.a.gallery.tile.anywhere");
    SheetEditor editor({"a", longName});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The pointer from constData() is good for this whole statement, since the temporaries behind
    // it live until its end. The module's id serves as its name on the tile, so a long id gives a
    // long name.
    const QLabel* label = editor.sheet->gallery()->tile(item(("module:" + longName).toUtf8().constData()))->nameLabel();
    // The label's text carries its own line breaks, so splitting at them counts the lines as
    // shown.
    const QStringList lines = label->text().split(QLatin1Char('\n'));
    EXPECT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << label->text().toStdString();
    EXPECT_EQ(editor.sheet->gallery()->tile(item("module:a"))->nameLabel()->text(), QStringLiteral("a"));
}

TEST(StripGalleryTile, RingsTheHoverAndGrowsThePlacedBadgeOnTheSelectSpring)
{
    struct Case {
        bool reduced;
        HubDesign::HubAnimation curve;
    };
    // Only the badge follows the reduced setting. The hover ring further down uses the control
    // curve in both cases.
    const Case cases[] = {{false, HubDesign::HubMotion::select}, {true, HubDesign::HubMotion::reduced}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.reduced);
        SheetEditor editor;
        editor.environment.setReducesMotion(row.reduced);
        editor.store(items({"module:a"}), items({"time"}));
        editor.sheet->show();
        StripGalleryTile* tile = editor.sheet->gallery()->tile(item("memory"));
        StripAnimatedValue* badge = tile->badgeScale();
        EXPECT_DOUBLE_EQ(badge->value(), 0);

        tile->activate();
        EXPECT_EQ(badge->driver()->animation(), row.curve);
        EXPECT_DOUBLE_EQ(badge->value(), 0) << "grows from nothing";
        finish(badge->driver());
        EXPECT_DOUBLE_EQ(badge->value(), 1);
        // Removed through the model and not through the tile, so the badge has to follow the
        // layout to shrink back to 0.
        editor.model->remove(item("memory"));
        EXPECT_EQ(badge->target(), 0);
        finish(badge->driver());
        EXPECT_DOUBLE_EQ(badge->value(), 0);

        StripAnimatedValue* ring = tile->ringOpacity();
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(tile, &enter);
        EXPECT_EQ(ring->driver()->animation(), HubDesign::HubMotion::control);
        ring->driver()->setCurrentTime(100);
        expectBetween(ring->value(), 0, 1);
        finish(ring->driver());
        EXPECT_DOUBLE_EQ(ring->value(), 1);
    }
}

} // namespace
} // namespace Brimvale
