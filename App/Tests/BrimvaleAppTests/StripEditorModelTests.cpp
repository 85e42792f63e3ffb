/*
 * Checks the strip editor in three layers: the model that fits and edits two lists of items, the
 * token that carries a dragged item as text, and the delegate that turns Qt drag events into model
 * calls. Both lists run from their screen edge towards the camera, so the last item of either
 * stands next to it. An edit goes through the model into the stored layout, whose changes the
 * fixture counts. An accepted drop is finished on a later turn, so tests deliver posted events
 * before they look at the result.
 */
#include "SettingsFixture.h"
#include "StripItemCodes.h"

#include <App/Settings/StripEditor/StripDragPayload.h>
#include <App/Settings/StripEditor/StripDropTarget.h>
#include <App/Settings/StripEditor/StripEditorModel.h>
#include <App/Settings/StripEditor/StripDropDelegate.h>

#include <TestSupport/FakeScreenListing.h>

#include <NotchKit/State/NotchSettings.h>
#include <NotchKit/Status/IslandStatus.h>

#include <HubCore/Module/ModuleRegistry.h>

#include <HubDesign/Tokens/HubMotion.h>

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Brimvale {
namespace {

using NotchKit::IslandStripItem;
using NotchKit::IslandStripLayout;
using NotchKit::IslandStripOptions;
using Side = IslandStripLayout::Side;
using SettingsFixture::Services;

// The fixture counts changes to this key, so a write to another setting does not pass for a layout
// write.
const QString layoutKey = QStringLiteral("notch.stripLayout");

using StripItemCodes::codes;
using StripItemCodes::item;
using StripItemCodes::items;

// Modules "a" and "b" on, "off" switched off, "blink" on with an indicator that comes and goes.
struct Editor {
    // The model works on the registry and settings inside services, so it is declared after them
    // and destroyed before them. Callbacks capture this, so an Editor must stay where it was
    // built.
    Services services;
    // Borrowed from the registry, which owns the module; tests use it to switch the indicator.
    TestSupport::FakeModule* blink = nullptr;
    std::unique_ptr<StripEditorModel> model;
    int beeps = 0;
    int writes = 0;

    // housing is the width of the camera housing on the single fake screen, with 0 for a screen
    // without one.
    explicit Editor(double housing = 0) : services(modules())
    {
        // The module named off is left disabled, which makes it an item without content.
        for (const char* id : {"a", "b", "blink"})
            services.registry().setEnabled(true, QString::fromLatin1(id));
        blink = dynamic_cast<TestSupport::FakeModule*>(services.registry().module(QStringLiteral("blink")));
        std::vector<NotchKit::ListedScreen> screens{
            {std::nullopt, TestSupport::FakeScreenListing::makeScreen(QRectF(0, 0, 1512, 982), housing)}};
        StripEditorModel::Environment environment = services.stripEnvironment(screens);
        // The beep is replaced before the model is built, because the environment is handed over
        // at that point.
        environment.beep = [this] { ++beeps; };
        model = std::make_unique<StripEditorModel>(services.registry(), services.settings(), environment);
        // With the model as context object, the connection ends when the model is destroyed.
        QObject::connect(&services.test.defaults, &HubCore::UserDefaults::changed, model.get(),
                         [this](const QString& key) { writes += key == layoutKey ? 1 : 0; });
    }

    static std::vector<std::unique_ptr<HubCore::HubModule>> modules()
    {
        return SettingsFixture::fakeModules(
            {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("off"), QStringLiteral("blink")});
    }

    void store(QList<IslandStripItem> leading, QList<IslandStripItem> trailing)
    {
        IslandStripLayout layout;
        layout.leading = std::move(leading);
        layout.trailing = std::move(trailing);
        // Naming the model's own modules as known matches what a write by the model leaves behind,
        // so the test starts from a resolved layout.
        layout.knownModules = model->moduleIDs();
        // Goes to the settings directly, past the model, as if the layout had been saved earlier.
        services.settings().setStripLayout(layout);
        // Storing was a write as well. Starting again at 0 leaves the counter to what the test
        // does next.
        writes = 0;
    }

    // Every item measured at `width` in every form, as the stage's measuring layer would.
    void measure(const QHash<QString, double>& widths, std::optional<IslandStripOptions> form = std::nullopt)
    {
        // A width belongs to one form, that is, one set of options. With none given, the widths
        // are stored for the options now in the settings, and other forms stay unmeasured.
        for (auto it = widths.cbegin(); it != widths.cend(); ++it)
            model->setWidth(form.value_or(services.settings().stripOptions()), item(qPrintable(it.key())), it.value());
    }
};

TEST(StripEditorModel, DerivesTheRowGeometryFromTheCameraGap)
{
    struct Case {
        double housing;
        double leading, trailing, row, leadingCaret, trailingCaret;
    };
    // A 200 px housing takes 100 from each side: 298 becomes 198 and 264 becomes 164. The sides
    // and the gap add up to 562 in both cases, so the row stays 660 wide, and the empty carets at
    // the outer ends do not move.
    const Case cases[] = {{0, 298, 264, 660, 22, 609}, {200, 198, 164, 660, 22, 609}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.housing);
        Editor editor(row.housing);
        EXPECT_DOUBLE_EQ(editor.model->cameraGap(), row.housing);
        EXPECT_DOUBLE_EQ(editor.model->sideWidth(Side::leading), row.leading);
        EXPECT_DOUBLE_EQ(editor.model->sideWidth(Side::trailing), row.trailing);
        EXPECT_DOUBLE_EQ(editor.model->rowWidth(), row.row);
        EXPECT_DOUBLE_EQ(editor.model->emptyCaretX(Side::leading), row.leadingCaret);
        EXPECT_DOUBLE_EQ(editor.model->emptyCaretX(Side::trailing), row.trailingCaret);
    }
}

TEST(StripEditorModel, PredictsWhatFitsHidingTheItemsNearestTheCameraFirst)
{
    // The default options are form 0, the fullest; leaving out the weekday gives form 1.
    const IslandStripOptions options;
    IslandStripOptions noWeekday = options;
    noWeekday.showsWeekday = false;
    // widths are measured in the fullest form and compactWidths in the one without the weekday.
    // count is how many items fit, starting from the screen edge.
    struct Case {
        const char* name;
        QHash<QString, double> widths;
        QHash<QString, double> compactWidths;
        int count, form;
        QStringList hidden;
    };
    // Leading: date, time, module:a from the screen edge; 298 px of room.
    const Case cases[] = {
        {"all fit in the fullest form", {{"date", 100}, {"time", 100}, {"module:a", 60}}, {}, 3, 0, {}},
        {"the form without the weekday makes them fit",
         {{"date", 150}, {"time", 100}, {"module:a", 60}},
         {{"date", 100}},
         3,
         1,
         {}},
        {"the item nearest the camera is hidden",
         {{"date", 150}, {"time", 100}, {"module:a", 60}},
         {},
         2,
         0,
         {"module:a"}},
        {"an unmeasured item takes only its spacing", {{"date", 270}}, {}, 3, 0, {}},
        {"nothing fits", {{"date", 400}}, {}, 0, 0, {"date", "time", "module:a"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Editor editor;
        editor.store(items({"date", "time", "module:a"}), {});
        // With 10 px between neighbours, the first case needs 100 + 100 + 60 + 20 = 280 of the
        // 298. A date of 150 makes that 330, too much, until its shorter form of 100 brings it
        // back to 280. Without that shorter width two items remain, at 150 + 100 + 10 = 260. A
        // date of 270 with two unmeasured items takes 290 and still fits.
        editor.measure(row.widths);
        editor.measure(row.compactWidths, noWeekday);
        const auto fit = editor.model->fit(Side::leading);
        EXPECT_EQ(fit.count, row.count);
        EXPECT_EQ(fit.form, row.form);
        QStringList hidden = codes(editor.model->hiddenItems().values());
        // The hidden items are compared without regard to their order, so both lists are sorted
        // first.
        hidden.sort();
        QStringList expected = row.hidden;
        expected.sort();
        EXPECT_EQ(hidden, expected);
        // The date stands on the leading side, so it is drawn in the form that side settled on.
        EXPECT_EQ(editor.model->rowOptions(item("date")), row.form == 1 ? noWeekday : options);
        EXPECT_EQ(editor.model->fit(Side::trailing), (NotchKit::IslandStripMetrics::Candidate{0, 0}))
            << "a side without content items";
        EXPECT_EQ(editor.model->rowOptions(item("memory")), options) << "on neither side";
    }
}

TEST(StripEditorModel, ListsHiddenThenEmptyItemsInTheTrayInScreenOrder)
{
    Editor editor;
    // Leading from the edge: date (fits), time (hidden), module:off (no content). Trailing from
    // the right edge: module:a (fits), module:b (hidden), processor (no reading).
    editor.store(items({"date", "time", "module:off"}), items({"module:a", "module:b", "processor"}));
    // Two items need 200 + 10 + 200 = 410, more than the 298 of the leading side and the 264 of
    // the trailing side, so one fits on each. The items without content get no width, as they take
    // no part in the fit.
    editor.measure({{"date", 200}, {"time", 200}, {"module:a", 200}, {"module:b", 200}});

    EXPECT_EQ(codes(editor.model->shownItems(Side::leading)), QStringList{"date"});
    EXPECT_EQ(codes(editor.model->shownItems(Side::trailing)), QStringList{"module:a"});
    // On screen, time stands to the left of module:b, and module:off to the left of processor,
    // which gives the order within both groups.
    EXPECT_EQ(codes(editor.model->trayItems()), (QStringList{"time", "module:b", "module:off", "processor"}))
        << "hidden first, then empty; the trailing list runs right to left";
    EXPECT_EQ(codes(editor.model->idleItems()), (QStringList{"module:off", "processor"}));
    EXPECT_FALSE(editor.model->hiddenItems().contains(item("module:off"))) << "a module that is off is never hidden";

    // The mark is placed against the frame of a shown item. The date ends at 22 + 200 = 222, and
    // half of the 10 px spacing puts the mark at 227.
    editor.model->setFrame(item("date"), QRectF(22, 8, 200, 16));
    EXPECT_EQ(editor.model->placeMark(item("time")), 22 + 200 + 5) << "half a spacing after the last shown item";
    EXPECT_EQ(editor.model->placeMark(item("date")), std::nullopt) << "shown items get no mark";
    EXPECT_EQ(editor.model->placeMark(item("memory")), std::nullopt) << "not in the layout";
    // For a module that is not in the registry the model answers with an empty name and no content
    // instead of failing.
    EXPECT_EQ(editor.model->name(item("module:unknown")), QString());
    EXPECT_FALSE(editor.model->hasContent(item("module:unknown")));
}

TEST(StripEditorModel, FollowsAnIndicatorThatComesAndGoes)
{
    Editor editor;
    editor.store(items({"module:blink", "date"}), {});
    // The spy starts after store(), so the counts below hold just the changes of the indicator.
    QSignalSpy fit(editor.model.get(), &StripEditorModel::fitChanged);
    EXPECT_EQ(codes(editor.model->shownItems(Side::leading)), (QStringList{"module:blink", "date"}));
    // Nothing is measured, so width plays no part here: losing its indicator leaves the item
    // without content and moves it from the shown items to the tray.
    editor.blink->setShowsIndicator(false);
    EXPECT_EQ(codes(editor.model->shownItems(Side::leading)), QStringList{"date"});
    EXPECT_EQ(codes(editor.model->trayItems()), QStringList{"module:blink"});
    // One change of the indicator gives one signal, whether it goes or comes.
    EXPECT_EQ(fit.count(), 1);
    editor.blink->setShowsIndicator(true);
    EXPECT_EQ(fit.count(), 2);
}

TEST(StripEditorModel, WritesTheLayoutOnlyWhenAMutationChangesIt)
{
    using Act = std::function<void(StripEditorModel&)>;
    // One act on a fresh editor and what it must leave: whether the layout was written, both
    // lists, and the selection, where nullopt means none.
    struct Case {
        const char* name;
        Act act;
        bool writes;
        QStringList leading, trailing;
        std::optional<const char*> selection;
    };
    // Stored: leading date, module:a; trailing time, battery. Date 100 and time 100 measured.
    const Case cases[] = {
        {"a mutation that changes nothing",
         [](StripEditorModel& m) { m.change([](IslandStripLayout&) {}); },
         false,
         {"date", "module:a"},
         {"time", "battery"},
         std::nullopt},
        {"add to the side with more room",
         [](StripEditorModel& m) { m.add(item("memory")); },
         true,
         {"date", "module:a", "memory"},
         {"time", "battery"},
         "memory"},
        {"add of the item already at that camera end",
         [](StripEditorModel& m) { m.add(item("module:a")); },
         false,
         {"date", "module:a"},
         {"time", "battery"},
         "module:a"},
        {"remove an item the layout lacks",
         [](StripEditorModel& m) { m.remove(item("disk")); },
         false,
         {"date", "module:a"},
         {"time", "battery"},
         std::nullopt},
        {"remove",
         [](StripEditorModel& m) { m.remove(item("time")); },
         true,
         {"date", "module:a"},
         {"battery"},
         std::nullopt},
        {"a first arrow only selects",
         [](StripEditorModel& m) { m.moveSelection(true); },
         false,
         {"date", "module:a"},
         {"time", "battery"},
         "date"},
        {"an arrow at the screen edge",
         [](StripEditorModel& m) {
             // true steps to the left. The date stands first at the left screen edge, so there is
             // nowhere to go and nothing is written.
             m.setSelection(item("date"));
             m.moveSelection(true);
         },
         false,
         {"date", "module:a"},
         {"time", "battery"},
         "date"},
        {"an arrow across the camera",
         [](StripEditorModel& m) {
             // false steps to the right. module:a is last on the leading side, next to the camera,
             // so it crosses to the camera end of the trailing side, which is the end of that
             // list.
             m.setSelection(item("module:a"));
             m.moveSelection(false);
         },
         true,
         {"date"},
         {"time", "battery", "module:a"},
         "module:a"},
        {"remove the selection selects its neighbour",
         [](StripEditorModel& m) {
             // The selection passes to the item that moves up into the gap, so a second removal
             // would go on with module:a.
             m.setSelection(item("date"));
             m.removeSelection();
         },
         true,
         {"module:a"},
         {"time", "battery"},
         "module:a"},
        {"restore the standard layout",
         [](StripEditorModel& m) {
             // Selecting first shows that restoring drops the selection, even though the date is
             // part of the standard layout too.
             m.setSelection(item("date"));
             m.restoreStandard();
         },
         true,
         {"module:a", "module:b", "module:off", "module:blink", "processor", "memory"},
         {"time", "battery", "date"},
         std::nullopt},
        {"a drop back at its own place",
         [](StripEditorModel& m) {
             // beginDrag() hands the mime data to its caller, who has to delete it. The drag
             // itself stays in progress in the model, so finishDrop() can follow without any real
             // drag events.
             const auto payload = StripDragPayload::item(item("date"), true);
             delete m.beginDrag(payload);
             // Place 0 is where the date already stands, so the layout comes out equal and is not
             // written.
             m.finishDrop(payload.token(), payload, StripDropTarget::position(Side::leading, 0, 17));
         },
         false,
         {"date", "module:a"},
         {"time", "battery"},
         "date"},
        {"a drop at another place",
         [](StripEditorModel& m) {
             const auto payload = StripDragPayload::item(item("memory"), false);
             delete m.beginDrag(payload);
             // Place 1 is counted from the right screen edge, so memory lands between time and
             // battery.
             m.finishDrop(payload.token(), payload, StripDropTarget::position(Side::trailing, 1, 500));
         },
         true,
         {"date", "module:a"},
         {"time", "memory", "battery"},
         "memory"},
        {"a drop whose token is of the other origin",
         [](StripEditorModel& m) {
             // The payload says the item came from the gallery, while the token passed below says
             // the row. The mismatch refuses the drop, yet memory stays selected, because
             // beginning the drag had selected it.
             const auto payload = StripDragPayload::item(item("memory"), false);
             delete m.beginDrag(payload);
             m.finishDrop(StripDragPayload::item(item("memory"), true).token(), payload,
                          StripDropTarget::position(Side::trailing, 1, 500));
         },
         false,
         {"date", "module:a"},
         {"time", "battery"},
         "memory"},
        {"a row item dropped on the gallery",
         [](StripEditorModel& m) {
             // true marks the item as dragged from the row, which makes a drop on the gallery a
             // removal. The selection that the drag had set goes with the item.
             const auto payload = StripDragPayload::item(item("battery"), true);
             delete m.beginDrag(payload);
             m.finishRemoval(payload.token(), payload);
         },
         true,
         {"date", "module:a"},
         {"time"},
         std::nullopt},
        {"a gallery tile dropped on the gallery",
         [](StripEditorModel& m) {
             // An item can stand in the row and have a gallery tile as well. The tile carries
             // false, so dropping it back takes nothing out of the row.
             const auto payload = StripDragPayload::item(item("date"), false);
             delete m.beginDrag(payload);
             m.finishRemoval(payload.token(), payload);
         },
         false,
         {"date", "module:a"},
         {"time", "battery"},
         "date"},
        {"the standard set dropped on the row",
         [](StripEditorModel& m) {
             delete m.beginDrag(StripDragPayload::standardSet());
             // The position given here does not matter: the standard set replaces both sides, with
             // the same result as restoreStandard().
             m.finishDrop(StripDragPayload::standardSet().token(), StripDragPayload::standardSet(),
                          StripDropTarget::position(Side::leading, 0, 0));
         },
         true,
         {"module:a", "module:b", "module:off", "module:blink", "processor", "memory"},
         {"time", "battery", "date"},
         std::nullopt},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // A new editor for each case keeps its counters, selection and layout from leaking into
        // the next one.
        Editor editor;
        editor.store(items({"date", "module:a"}), items({"time", "battery"}));
        // This leaves at least 298 - 100 - 10 = 188 px on the leading side and at most 264 - 100 =
        // 164 on the trailing side, which is why add() puts memory on the left.
        editor.measure({{"date", 100}, {"time", 100}});
        row.act(*editor.model);
        // Asks whether the layout was written, not how often.
        EXPECT_EQ(editor.writes > 0, row.writes);
        const IslandStripLayout layout = editor.model->layout();
        EXPECT_EQ(codes(layout.leading), row.leading);
        EXPECT_EQ(codes(layout.trailing), row.trailing);
        EXPECT_EQ(editor.model->selection(),
                  row.selection ? std::optional(item(*row.selection)) : std::optional<IslandStripItem>());
        // The drag and the caret have to be cleared after refused and unchanged drops too, so that
        // nothing is left over for the next drag.
        EXPECT_EQ(editor.model->drag(), std::nullopt);
        EXPECT_EQ(editor.model->dropTarget(), std::nullopt);
        if (row.writes) {
            EXPECT_EQ(layout.knownModules, editor.model->moduleIDs()) << "the stored layout is resolved";
        }
    }
}

TEST(StripEditorModel, AddsOnTheSideWithMoreFreeRoom)
{
    struct Case {
        const char* name;
        QList<IslandStripItem> leading, trailing;
        QHash<QString, double> widths;
        Side side;
    };
    // Free room is the side's width less what its items take. Empty, 298 beats 264. Widths of 44
    // and 10 leave 254 on both sides, and the tie goes to the leading side. With 100 and 10 it is
    // 198 against 254, so the trailing side wins.
    const Case cases[] = {
        {"an empty layout", {}, {}, {}, Side::leading},
        {"a tie goes left", items({"date"}), items({"time"}), {{"date", 44}, {"time", 10}}, Side::leading},
        {"a fuller left side", items({"date"}), items({"time"}), {{"date", 100}, {"time", 10}}, Side::trailing},
        {"unmeasured items take no room", items({"date", "time"}), {}, {}, Side::leading},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Editor editor;
        editor.store(row.leading, row.trailing);
        editor.measure(row.widths);
        editor.model->add(item("memory"));
        EXPECT_EQ(editor.model->layout().side(item("memory")), row.side);
        // The last place in either list is next to the camera, so a new item comes in there and
        // leaves the ones towards the screen edge where they are.
        EXPECT_EQ(editor.model->layout().items(row.side).last(), item("memory")) << "at the camera end";
    }
}

TEST(StripEditorModel, MovesTheSelectionPastHiddenItemsAndBeepsAtTheEnd)
{
    Editor editor;
    // Trailing from the right edge: time (shown), module:b (hidden), battery (no reading).
    editor.store(items({"date"}), items({"time", "module:b", "battery"}));
    // Of the trailing side's 264 px, time takes 200, so module:b with another 10 + 200 does not
    // fit.
    editor.measure({{"date", 100}, {"time", 200}, {"module:b", 200}});
    QSignalSpy animations(editor.model.get(), &StripEditorModel::layoutWillChange);

    editor.model->setSelection(item("time"));
    // A step that leads nowhere beeps and announces no layout change, which is why the animation
    // count further down is one and not two.
    editor.model->moveSelection(false);
    EXPECT_EQ(editor.beeps, 1) << "time stands first from the right edge";
    // Stepping left, time passes module:b and battery in one go, since passing an item that is not
    // drawn would look like no movement. It ends behind the date, at the camera end of the leading
    // side.
    editor.model->moveSelection(true);
    EXPECT_EQ(codes(editor.model->layout().leading), (QStringList{"date", "time"}))
        << "a shown item steps past every item that is not shown, here across the camera";
    EXPECT_EQ(codes(editor.model->layout().trailing), (QStringList{"module:b", "battery"}));
    EXPECT_EQ(editor.model->selection(), item("time"));
    EXPECT_EQ(editor.beeps, 1);
    ASSERT_EQ(animations.count(), 1);
    // The signal carries the animation to use for the coming change as its first argument.
    EXPECT_EQ(animations.at(0).at(0).value<HubDesign::HubAnimation>(), HubDesign::HubMotion::resize);

    editor.model->setReducesMotion(true);
    editor.model->setSelection(item("battery"));
    // Battery stands at the camera end, behind module:b. One step to the right swaps the two, as
    // this list runs from the right edge.
    editor.model->moveSelection(false);
    EXPECT_EQ(codes(editor.model->layout().trailing), (QStringList{"battery", "module:b"}))
        << "an item with nothing to show moves one place";
    ASSERT_EQ(animations.count(), 2);
    EXPECT_EQ(animations.at(1).at(0).value<HubDesign::HubAnimation>(), HubDesign::HubMotion::reduced);
}

TEST(StripEditorModel, NotifiesOnlyRealChangesAndKeepsNoBadMeasurement)
{
    Editor editor;
    QSignalSpy widths(editor.model.get(), &StripEditorModel::widthsChanged);
    QSignalSpy frames(editor.model.get(), &StripEditorModel::framesChanged);
    QSignalSpy selection(editor.model.get(), &StripEditorModel::selectionChanged);
    const IslandStripOptions options;
    // NaN is unequal even to itself, so a plain comparison with the old value would take it for a
    // change each time. It needs a check of its own.
    const double nan = std::numeric_limits<double>::quiet_NaN();

    // Five calls give one signal: the first stores 80, the second repeats it, and NaN, a negative
    // width and infinity are refused without touching the stored 80.
    editor.model->setWidth(options, item("date"), 80);
    editor.model->setWidth(options, item("date"), 80);
    editor.model->setWidth(options, item("date"), nan);
    editor.model->setWidth(options, item("date"), -4);
    editor.model->setWidth(options, item("time"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(widths.count(), 1);
    EXPECT_EQ(editor.model->widths().value(options).value(item("date")), 80);
    // An item whose single measurement was refused stays unmeasured instead of getting a width of
    // 0.
    EXPECT_FALSE(editor.model->widths().value(options).contains(item("time")));

    editor.model->setFrame(item("date"), QRectF(22, 8, 80, 16));
    editor.model->setFrame(item("date"), QRectF(22, 8, 80, 16));
    // One NaN coordinate is enough to refuse the whole frame. Nothing was kept for time, so the
    // removal that follows finds nothing and sends no signal.
    editor.model->setFrame(item("time"), QRectF(nan, 8, 80, 16));
    editor.model->removeFrame(item("time"));
    EXPECT_EQ(frames.count(), 1);
    editor.model->removeFrame(item("date"));
    EXPECT_EQ(frames.count(), 2);
    EXPECT_TRUE(editor.model->frames().isEmpty());

    editor.model->setSelection(item("date"));
    editor.model->setSelection(item("date"));
    EXPECT_EQ(selection.count(), 1);
}

TEST(StripDragPayload, RoundTripsEveryFormAndRefusesEveryMalformedToken)
{
    QList<StripDragPayload> payloads{StripDragPayload::standardSet()};
    // Pairs both origins with each system item and with one module, since the token has to carry
    // the origin as well as the item.
    for (const bool fromRow : {true, false}) {
        for (const IslandStripItem& one : IslandStripItem::systemItems())
            payloads.append(StripDragPayload::item(one, fromRow));
        payloads.append(StripDragPayload::item(IslandStripItem::module(QStringLiteral("shelf")), fromRow));
    }
    for (const StripDragPayload& payload : payloads) {
        SCOPED_TRACE(payload.token().toStdString());
        EXPECT_EQ(StripDragPayload::fromToken(payload.token()), payload);
        // mimeData() returns an object that the caller owns, so it is held in a unique_ptr.
        std::unique_ptr<QMimeData> data(payload.mimeData());
        EXPECT_EQ(data->text(), payload.token()) << "other applications receive the token as text";
        EXPECT_EQ(StripDragPayload::readToken(data.get()), payload.token());
    }
    // Spelled out in full, because a round trip alone would still pass if writing and reading
    // changed together.
    EXPECT_EQ(StripDragPayload::item(IslandStripItem::battery(), true).token(), "brimvale.strip.row:battery");
    EXPECT_EQ(StripDragPayload::item(IslandStripItem::module(QStringLiteral("shelf")), false).token(),
              "brimvale.strip.gallery:module:shelf");

    // Besides an empty and a foreign text, these are near misses: a prefix with nothing behind it,
    // a letter too many, an empty module ID, an item or origin that does not exist, a capital
    // letter, a prefix that is wrong or not at the start, and a module ID of 400 characters.
    const QString refused[] = {
        QString(),
        QStringLiteral("hello"),
        QStringLiteral("brimvale.strip."),
        QStringLiteral("brimvale.strip.standardx"),
        QStringLiteral("brimvale.strip.row:module:"),
        QStringLiteral("brimvale.strip.gallery:cpu"),
        QStringLiteral("brimvale.strip.row:"),
        QStringLiteral("brimvale.strip.tray:time"),
        QStringLiteral("Brimvale.strip.row:time"),
        QStringLiteral("other.strip.row:time"),
        QStringLiteral("https://example.com/brimvale.strip.row:time"),
        QStringLiteral("brimvale.strip.row:module:") + QString(400, QLatin1Char('x')),
    };
    for (const QString& token : refused) {
        SCOPED_TRACE(token.left(60).toStdString());
        EXPECT_EQ(StripDragPayload::fromToken(token), std::nullopt);
    }
}

TEST(StripDragPayload, ReadsOnlyShortPlainTextFromADrop)
{
    // Markup that displays a good token is still not plain text, so it does not count.
    QMimeData rich;
    rich.setHtml(QStringLiteral("<b>brimvale.strip.row:time</b>"));
    // Qt can offer a list of links as text too, so links have to be told apart from real plain
    // text.
    QMimeData links;
    links.setUrls({QUrl(QStringLiteral("https://example.com/"))});
    // Begins with a good token and runs on for 1,048,576 more characters, so looking at the start
    // alone would take it for valid.
    QMimeData huge;
    huge.setText(QStringLiteral("brimvale.strip.row:time") + QString(1 << 20, QLatin1Char('x')));
    QMimeData shortText;
    shortText.setText(QStringLiteral("brimvale.strip.row:time"));
    EXPECT_EQ(StripDragPayload::readToken(nullptr), std::nullopt);
    EXPECT_EQ(StripDragPayload::readToken(&rich), std::nullopt);
    EXPECT_EQ(StripDragPayload::readToken(&links), std::nullopt);
    EXPECT_EQ(StripDragPayload::readToken(&huge), std::nullopt);
    EXPECT_EQ(StripDragPayload::readToken(&shortText), QStringLiteral("brimvale.strip.row:time"));
}

// Forwards its drag events to the receivers, as the row and the gallery do.
class DropHost final : public QWidget {
public:
    // Both delegates work on the same model, so either one can be offered the drag that the model
    // has in progress.
    explicit DropHost(StripEditorModel& model)
        : row(model, StripDropDelegate::Surface::row)
        , gallery(model, StripDropDelegate::Surface::gallery)
    {
        // Qt delivers drag events to widgets that accept drops; without this the events sent by
        // the tests would not reach the handlers.
        setAcceptDrops(true);
    }
    StripDropDelegate row;
    StripDropDelegate gallery;
    // Read anew for each event, so a test sets it before the first enter and leaves it alone
    // during a drag.
    bool isGallery = false;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        isGallery ? gallery.dragEnter(event) : row.dragEnter(event);
    }
    void dragMoveEvent(QDragMoveEvent* event) override { isGallery ? gallery.dragMove(event) : row.dragMove(event); }
    void dragLeaveEvent(QDragLeaveEvent* event) override
    {
        isGallery ? gallery.dragLeave(event) : row.dragLeave(event);
    }
    void dropEvent(QDropEvent* event) override { isGallery ? gallery.drop(event) : row.drop(event); }
};

// Builds the events by hand and sends them straight to the host, so the answer can be read off the
// event as soon as sendEvent() returns. The mime data stays the caller's. An enter has to come
// first, because in Qt a widget must accept it to receive the moves and the drop.
struct DropEvents {
    // Over the row at x, with `data`; whether the host accepted it.
    static bool enter(QWidget& host, double x, const QMimeData* data)
    {
        // x is cut to whole pixels here and in move(), while drop() takes it as it is. The y of 16
        // is the middle of the frames the tests set, which run from 8 to 24.
        QDragEnterEvent event(QPoint(int(x), 16), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&host, &event);
        return event.isAccepted();
    }
    static std::pair<bool, Qt::DropAction> move(QWidget& host, double x, const QMimeData* data)
    {
        QDragMoveEvent event(QPoint(int(x), 16), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&host, &event);
        // The action comes along because the delegate can choose another one than the source
        // proposed.
        return {event.isAccepted(), event.dropAction()};
    }
    static bool drop(QWidget& host, double x, const QMimeData* data)
    {
        QDropEvent event(QPointF(x, 16), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&host, &event);
        return event.isAccepted();
    }
};

TEST(StripDropDelegate, RowFinishesAnEditorDropOnALaterTurnAtTheCaretItShowed)
{
    Editor editor;
    editor.store(items({"date", "time"}), items({"battery"}));
    // The date covers 22 to 122 and time covers 132 to 232, so their middles are at 72 and 182,
    // and the gap between them is centred on 127.
    editor.model->setFrame(item("date"), QRectF(22, 8, 100, 16));
    editor.model->setFrame(item("time"), QRectF(132, 8, 100, 16));
    DropHost host(*editor.model);
    // The drag has to begin in the model before the events arrive, because the row refuses a drag
    // that the model has not begun.
    std::unique_ptr<QMimeData> data(editor.model->beginDrag(StripDragPayload::item(item("memory"), false)));

    // 100 lies between the two middles, which gives place 1 with the caret in the gap.
    EXPECT_TRUE(DropEvents::enter(host, 100, data.get()));
    EXPECT_EQ(editor.model->dropTarget(), StripDropTarget::position(Side::leading, 1, 127));
    // 20 lies left of the date, so the caret goes to place 0, half a spacing before the date's
    // left edge at 22.
    const auto [accepted, action] = DropEvents::move(host, 20, data.get());
    EXPECT_TRUE(accepted);
    EXPECT_EQ(action, Qt::MoveAction);
    EXPECT_EQ(editor.model->dropTarget(), StripDropTarget::position(Side::leading, 0, 17));
    // Battery is in the trailing list but has no frame to measure against, so the caret takes the
    // place it has on an empty side.
    DropEvents::move(host, 600, data.get());
    EXPECT_EQ(editor.model->dropTarget(), StripDropTarget::position(Side::trailing, 0, 609))
        << "a trailing side without frames";

    EXPECT_TRUE(DropEvents::drop(host, 600, data.get()));
    EXPECT_EQ(editor.writes, 0) << "the finish waits for a later turn";
    // Runs the queued finish. Place 0 of the trailing side is at the right screen edge, so memory
    // goes in front of battery.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(codes(editor.model->layout().trailing), (QStringList{"memory", "battery"}));
    EXPECT_EQ(editor.model->drag(), std::nullopt);
    EXPECT_EQ(editor.model->dropTarget(), std::nullopt);
    EXPECT_EQ(editor.model->selection(), item("memory"));
}

TEST(StripDropDelegate, RowLetsALateFinishChangeNothingOnceANewDragHasBegun)
{
    Editor editor;
    editor.store(items({"date"}), items({"time"}));
    DropHost host(*editor.model);
    std::unique_ptr<QMimeData> first(editor.model->beginDrag(StripDragPayload::item(item("memory"), false)));
    DropEvents::enter(host, 100, first.get());
    // Accepting the drop queues its finish, and nothing is written yet.
    EXPECT_TRUE(DropEvents::drop(host, 100, first.get()));
    // The queued finish is held back while the user starts another drag.
    const auto second = StripDragPayload::item(item("disk"), false);
    // Replaces the drag in the model before the queued finish runs. That finish belongs to the
    // first drag, which is no longer the one in progress.
    delete editor.model->beginDrag(second);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(editor.writes, 0);
    EXPECT_EQ(editor.model->drag(), second) << "the new drag goes on";
    EXPECT_EQ(codes(editor.model->layout().leading), QStringList{"date"});
}

TEST(StripDropDelegate, RowRefusesDropsThatAreNotTheEditorsOwn)
{
    // drag is what the model has in progress, fill puts in what the drop carries, and entered says
    // whether the row accepts the events.
    struct Case {
        const char* name;
        std::optional<StripDragPayload> drag;
        std::function<void(QMimeData&)> fill;
        bool entered;
    };
    // A good token followed by a megabyte of spaces, which trimming would turn into a valid one.
    const QString huge = QStringLiteral("brimvale.strip.gallery:memory") + QString(1 << 20, QLatin1Char(' '));
    const Case cases[] = {
        {"no drag in progress", std::nullopt, [](QMimeData& d) { d.setText("brimvale.strip.gallery:memory"); }, false},
        {"rich text only", StripDragPayload::item(item("memory"), false),
         [](QMimeData& d) { d.setHtml("<i>brimvale.strip.gallery:memory</i>"); }, false},
        {"links only", StripDragPayload::item(item("memory"), false),
         [](QMimeData& d) { d.setUrls({QUrl("file:///tmp/x")}); }, false},
        {"text of another application", StripDragPayload::item(item("memory"), false),
         [](QMimeData& d) { d.setText("hello"); }, true},
        {"a megabyte of text", StripDragPayload::item(item("memory"), false), [huge](QMimeData& d) { d.setText(huge); },
         true},
        {"the prefix with junk", StripDragPayload::item(item("memory"), false),
         [](QMimeData& d) { d.setText("brimvale.strip.gallery:\u00e7\u0000junk"); }, true},
        {"another item's token", StripDragPayload::item(item("memory"), false),
         [](QMimeData& d) { d.setText("brimvale.strip.gallery:disk"); }, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Editor editor;
        editor.store(items({"date"}), items({"time"}));
        DropHost host(*editor.model);
        if (row.drag)
            delete editor.model->beginDrag(*row.drag);
        QMimeData data;
        row.fill(data);
        // Acceptance depends on a drag in progress and on plain text being there, not on what the
        // text says. A foreign text is therefore accepted here and has to be turned away later,
        // without a change.
        EXPECT_EQ(DropEvents::enter(host, 100, &data), row.entered);
        EXPECT_EQ(DropEvents::drop(host, 100, &data), row.entered);
        // Lets a queued finish run. Without this the checks below would pass just because nothing
        // had been tried yet.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(editor.writes, 0);
        EXPECT_EQ(codes(editor.model->layout().leading), QStringList{"date"});
    }
}

TEST(StripDropDelegate, GalleryTakesOnlyARowItemAndRemovesIt)
{
    Editor editor;
    editor.store(items({"date"}), items({"time"}));
    DropHost host(*editor.model);
    host.isGallery = true;

    // A drop on the gallery means removal, which makes no sense for one of its own tiles or for
    // the standard set. Neither refused drag is ended here; the next beginDrag() takes its place.
    for (const StripDragPayload& refused :
         {StripDragPayload::item(item("time"), false), StripDragPayload::standardSet()}) {
        std::unique_ptr<QMimeData> data(editor.model->beginDrag(refused));
        EXPECT_FALSE(DropEvents::enter(host, 100, data.get()));
        EXPECT_FALSE(DropEvents::drop(host, 100, data.get()));
    }
    // The same item as refused before, now marked as coming from the row, which is what makes the
    // difference.
    std::unique_ptr<QMimeData> data(editor.model->beginDrag(StripDragPayload::item(item("time"), true)));
    EXPECT_TRUE(DropEvents::enter(host, 100, data.get()));
    EXPECT_TRUE(DropEvents::drop(host, 100, data.get()));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(editor.model->layout().side(item("time")), std::nullopt);
    EXPECT_EQ(editor.model->selection(), std::nullopt) << "the dragged item was selected, then removed";
    // One write in total, the removal, so the refused drags before it wrote nothing.
    EXPECT_EQ(editor.writes, 1);
}

TEST(StripDropDelegate, RowHighlightsTheWholeRowForTheStandardSetAndClearsOnLeave)
{
    Editor editor;
    editor.store(items({"date"}), items({"time"}));
    DropHost host(*editor.model);
    std::unique_ptr<QMimeData> data(editor.model->beginDrag(StripDragPayload::standardSet()));
    DropEvents::enter(host, 0, data.get());
    // Near the left edge, in the middle and near the right edge of the 660 px row. The standard
    // set replaces both sides, so no single place is marked.
    for (const double x : {10.0, 330.0, 650.0}) {
        DropEvents::move(host, x, data.get());
        EXPECT_EQ(editor.model->dropTarget(), StripDropTarget::wholeRow());
    }
    // A leave event carries neither position nor data, so the target has to be cleared without
    // looking at what was dragged.
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(&host, &leave);
    EXPECT_EQ(editor.model->dropTarget(), std::nullopt);
    EXPECT_FALSE(DropEvents::drop(host, 100, data.get())) << "no drop target after leaving";
}

} // namespace
} // namespace Brimvale
