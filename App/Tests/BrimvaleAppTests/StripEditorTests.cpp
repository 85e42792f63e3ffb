/*
 * Checks which modules the strip editor's model offers, and which items its static row shows, how
 * wide and where, for a given layout and screen. Where a test needs modules, it puts them in a
 * list, moves that list into the test services and switches modules on in the registry, so the
 * list must be complete before the services are built. The model is made from the services'
 * registry, settings and strip environment, and the row from a layout and that model. Readings
 * take another path: a test sets them on the services' reader, and a refresh of the model's status
 * brings them to the row.
 */
#include "SettingsFixture.h"

#include <App/Settings/StripEditor/StripEditorModel.h>
#include <App/Settings/StripEditor/StripStaticRow.h>

#include <TestSupport/FakeScreenListing.h>

#include <NotchKit/State/NotchSettings.h>
#include <NotchKit/Status/IslandStatus.h>
#include <NotchKit/Status/IslandStripMetrics.h>
#include <NotchKit/Views/IslandStripItemView.h>

#include <HubCore/Module/ModuleRegistry.h>

#include <QCoreApplication>

#include <cmath>

#include <gtest/gtest.h>

namespace Brimvale {
namespace {

using NotchKit::IslandStripItem;
using NotchKit::IslandStripLayout;
using Side = IslandStripLayout::Side;
using SettingsFixture::Services;
using SettingsFixture::SizedModule;

// Makes a listed screen of 1512 by 982 with a camera housing of the given width. A width of 0
// stands for a pill screen, which has no housing.
NotchKit::ListedScreen screen(double housingWidth)
{
    return {std::nullopt, TestSupport::FakeScreenListing::makeScreen(QRectF(0, 0, 1512, 982), housingWidth)};
}

// Only the calendar is switched on, yet the servers module is listed too, because the editor
// offers what could be shown and not just what is on. The prompter sits between the two in the
// registry and drops out without disturbing their order.
TEST(StripEditorModel, ListsEveryModuleThatCanShowAnIndicatorOnOrOffInRegistryOrder)
{
    std::vector<std::unique_ptr<HubCore::HubModule>> modules;
    modules.push_back(std::make_unique<TestSupport::FakeModule>(QStringLiteral("servers")));
    modules.push_back(std::make_unique<SettingsFixture::StripLessModule>(QStringLiteral("prompter")));
    modules.push_back(std::make_unique<TestSupport::FakeModule>(QStringLiteral("calendar")));
    Services services(std::move(modules));
    services.registry().setEnabled(true, QStringLiteral("calendar"));
    StripEditorModel model(services.registry(), services.settings(), services.stripEnvironment());

    EXPECT_EQ(model.moduleIDs(), (QStringList{QStringLiteral("servers"), QStringLiteral("calendar")}));
    EXPECT_EQ(model.layout(), IslandStripLayout::standard(model.moduleIDs())) << "nothing stored yet";
    // The addresses are compared, not the values: the model has to work on the services' own
    // settings object, and an equal copy would not do.
    EXPECT_EQ(&model.settings(), &services.settings());
}

// The gap comes from the first screen whose housing is wider than 0, not from the first screen or
// the widest housing. With 0, 180 and 220 the pill is passed over and 180 is taken before 220 is
// considered; without a housing the gap is 0.
TEST(StripEditorModel, TakesTheCameraGapOfTheFirstScreenWithAHousing)
{
    struct Case {
        const char* name;
        std::vector<double> housings;
        double gap;
    };
    const Case cases[] = {
        {"no screen", {}, 0},
        {"pill screens only", {0, 0}, 0},
        {"a pill first, then two housings", {0, 180, 220}, 180},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Services services;
        std::vector<NotchKit::ListedScreen> screens;
        // The order of the screens decides the result, so they are added in the order of the case.
        for (const double housing : row.housings)
            screens.push_back(screen(housing));
        StripEditorModel model(services.registry(), services.settings(), services.stripEnvironment(screens));
        EXPECT_DOUBLE_EQ(model.cameraGap(), row.gap);
    }
}

TEST(StripStaticRow, LeavesOutItemsWithNothingToShowAndFollowsThemAsTheyCome)
{
    auto quiet = std::make_unique<TestSupport::FakeModule>(QStringLiteral("quiet"));
    quiet->setShowsIndicator(false);
    // Ownership moves into the module list below, so a plain pointer is kept for changing the
    // module later. It is valid only as long as the services hold the module.
    TestSupport::FakeModule* quietModule = quiet.get();
    std::vector<std::unique_ptr<HubCore::HubModule>> modules;
    modules.push_back(std::make_unique<TestSupport::FakeModule>(QStringLiteral("on")));
    modules.push_back(std::make_unique<TestSupport::FakeModule>(QStringLiteral("off")));
    modules.push_back(std::move(quiet));
    Services services(std::move(modules));
    services.registry().setEnabled(true, QStringLiteral("on"));
    services.registry().setEnabled(true, QStringLiteral("quiet"));
    StripEditorModel model(services.registry(), services.settings(), services.stripEnvironment());

    // "off" has an indicator but is not enabled, and "quiet" is enabled but has no indicator, so
    // each of the two conditions is tested alone. "unknown" is an id that no module in the
    // registry has.
    IslandStripLayout layout;
    layout.leading = {IslandStripItem::memory(), IslandStripItem::module(QStringLiteral("on")),
                      IslandStripItem::module(QStringLiteral("off")), IslandStripItem::module(QStringLiteral("quiet")),
                      IslandStripItem::module(QStringLiteral("unknown"))};
    layout.trailing = {IslandStripItem::time(), IslandStripItem::battery()};
    StripStaticRow row(layout, model);
    EXPECT_EQ(row.shownCodes(Side::leading), QStringList{QStringLiteral("module:on")})
        << "no memory reading yet; a module that is off, quiet or unknown has nothing to show";
    EXPECT_EQ(row.shownCodes(Side::trailing), QStringList{QStringLiteral("time")});

    services.reader->memorySample = NotchKit::MemorySample{1000, 0, 0, 0, 4096, 4096 * 4000};
    services.reader->batteryState = NotchKit::BatteryState(0.8, false, false, false);
    // The refresh brings both samples to the row. The items then take their places from the
    // layout, so memory comes before the module that was already there.
    model.status().refresh();
    EXPECT_EQ(row.shownCodes(Side::leading), (QStringList{QStringLiteral("memory"), QStringLiteral("module:on")}));
    EXPECT_EQ(row.shownCodes(Side::trailing), (QStringList{QStringLiteral("time"), QStringLiteral("battery")}));

    // No refresh and no turn of the event loop follows these two changes, so the row must answer
    // with the modules' new state at once. One module appears and another goes, which shows that
    // both directions are followed.
    quietModule->setShowsIndicator(true);
    services.registry().setEnabled(false, QStringLiteral("on"));
    EXPECT_EQ(row.shownCodes(Side::leading), (QStringList{QStringLiteral("memory"), QStringLiteral("module:quiet")}));
}

// A reading that gains a digit (99 % to 100 %) widens its item at once; the item's own layout
// catches up only later, and the row must not keep the old, narrower width meanwhile.
TEST(StripStaticRow, WidensAnItemWhoseValueGainsADigit)
{
    Services services;
    StripEditorModel model(services.registry(), services.settings(), services.stripEnvironment());
    IslandStripLayout layout;
    layout.leading = {IslandStripItem::processor(), IslandStripItem::memory()};
    layout.trailing = {IslandStripItem::time()};
    StripStaticRow row(layout, model);
    row.show();
    services.reader->memorySample = NotchKit::MemorySample{1000, 0, 0, 0, 4096, 4096 * 4000};
    // The tick counters are running totals, so a load is the difference between two refreshes.
    // From here to the next sample they rise by 30, 20 and 50, which leaves the processor partly
    // busy and its reading below 100 %.
    services.reader->ticks = NotchKit::ProcessorTicks{100, 50, 850, 0};
    model.status().refresh();
    services.reader->ticks = NotchKit::ProcessorTicks{130, 70, 900, 0};
    model.status().refresh();
    // An assertion, because the code below takes the first and second view of this side and needs
    // both to exist.
    ASSERT_EQ(row.shownCodes(Side::leading), (QStringList{QStringLiteral("processor"), QStringLiteral("memory")}));

    // Every tick busy: a full processor.
    services.reader->ticks = NotchKit::ProcessorTicks{230, 70, 900, 0};
    // Only the first counter has moved, from 130 to 230, so all 100 new ticks are busy and the
    // reading gains its third digit.
    model.status().refresh();
    // Delivers the events queued by the change, layout requests among them, without running a full
    // event loop. The widths are checked after that, so a late layout pass must not bring the
    // narrow width back.
    QCoreApplication::sendPostedEvents();
    NotchKit::IslandStripItemView* processor = row.shownViews(Side::leading).front();
    ASSERT_EQ(processor->item(), IslandStripItem::processor());
    // The ideal width is fractional and a widget's width is whole, so it is rounded up; rounding
    // down could cut off part of the last digit.
    EXPECT_GE(processor->width(), int(std::ceil(processor->idealWidth(model.settings().stripOptions()))));
    EXPECT_GE(processor->width(), processor->sizeHint().width()) << "the full reading is cut";
    NotchKit::IslandStripItemView* memory = row.shownViews(Side::leading).at(1);
    // QRect::right() is the last column inside the rectangle, so the first free column is one
    // further. The widened item must have pushed its neighbour there.
    EXPECT_GE(memory->x(), processor->geometry().right() + 1) << "the next item overlaps it";
}

// Each side loses half of the housing: 298 - 90 = 208 and 264 - 90 = 174. Two items of 130 take
// 260 plus the spacing between them, which fits in 298 but not in 264, and beside a housing only
// one fits on either side. Three items of 100 already exceed 298 without spacing, so two stay.
TEST(StripStaticRow, KeepsTheItemsNearestTheScreenEdgeThatFitBesideTheCamera)
{
    // Without a housing the leading side has 298 px and the trailing side, which also holds the
    // settings button, 264 px; a 180-px housing leaves 208 and 174.
    struct Case {
        const char* name;
        double housing;
        QList<int> leadingWidths;
        int leadingShown;
        QList<int> trailingWidths;
        int trailingShown;
    };
    const Case cases[] = {
        {"two 130s fit on the left but not on the narrower right", 0, {130, 130}, 2, {130, 130}, 1},
        {"a housing takes the room of one", 180, {130, 130}, 1, {130, 130}, 1},
        {"the item nearest the camera goes first", 0, {100, 100, 100}, 2, {100, 100}, 2},
        {"nothing fits", 180, {260}, 0, {}, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        std::vector<std::unique_ptr<HubCore::HubModule>> modules;
        IslandStripLayout layout;
        QStringList expectedLeading;
        QStringList expectedTrailing;
        // Fills one side and its expected codes together. Both lists start at the screen's edge,
        // so the items that stay are the first `shown` ones: widths 130 and 130 with 1 shown and
        // the prefix "right" make modules right0 and right1, but expect only "module:right0". The
        // prefix keeps the ids of the two sides apart in the one registry.
        const auto add = [&](const QList<int>& widths, int shown, QList<IslandStripItem>& side, QStringList& expected,
                             const QString& prefix) {
            for (qsizetype index = 0; index < widths.size(); ++index) {
                const QString id = prefix + QString::number(index);
                modules.push_back(std::make_unique<SizedModule>(id, widths.at(index)));
                side.append(IslandStripItem::module(id));
                if (index < shown)
                    expected.append(QStringLiteral("module:") + id);
            }
        };
        add(row.leadingWidths, row.leadingShown, layout.leading, expectedLeading, QStringLiteral("left"));
        add(row.trailingWidths, row.trailingShown, layout.trailing, expectedTrailing, QStringLiteral("right"));
        Services services(std::move(modules));
        // Every module is switched on, so that an item can be missing only for lack of room.
        for (const HubCore::HubModule* module : services.registry().modules())
            services.registry().setEnabled(true, module->id());
        StripEditorModel model(services.registry(), services.settings(),
                               services.stripEnvironment({screen(row.housing)}));

        StripStaticRow strip(layout, model);
        EXPECT_EQ(strip.shownCodes(Side::leading), expectedLeading);
        EXPECT_EQ(strip.shownCodes(Side::trailing), expectedTrailing);
    }
}

// When a side is too full, the date first drops its weekday, and an item is removed only if that
// is not enough. The indicator's width is worked out from the date's measured widths, since those
// depend on the font.
TEST(StripStaticRow, GivesUpTheFullestFormBeforeAnItem)
{
    std::vector<std::unique_ptr<HubCore::HubModule>> modules;
    // Sized below, once the date's widths are known; the layout only names it.
    Services services;
    StripEditorModel measuring(services.registry(), services.settings(), services.stripEnvironment());
    // This view is never put in a row; it exists only to be asked for its width with and without
    // the weekday.
    NotchKit::IslandStripItemView date(IslandStripItem::date(), measuring.status(), {}, nullptr,
                                       services.test.scheduler);
    const NotchKit::IslandStripOptions withWeekday = NotchKit::IslandStripOptions::standard();
    NotchKit::IslandStripOptions withoutWeekday = withWeekday;
    withoutWeekday.showsWeekday = false;
    const double full = date.idealWidth(withWeekday);
    const double compact = date.idealWidth(withoutWeekday);
    // Half of this difference is the margin on either side of the limit below, so it must be
    // larger than the fraction lost when the width is cut to an integer.
    ASSERT_GT(full - compact, 4) << "the weekday takes room";

    // The date and the indicator fit together only without the weekday.
    const double trailing = NotchKit::IslandStripMetrics::sideWidths(0).trailing;
    // Aims halfway between the two forms. If the date takes 100 in full and 80 without the
    // weekday, the indicator gets the side's width less the spacing and 90: the full form is then
    // 10 too wide, and the compact one leaves 10 free.
    const int indicator = int(trailing - NotchKit::IslandStripMetrics::itemSpacing - (full + compact) / 2);
    modules.push_back(std::make_unique<SizedModule>(QStringLiteral("wide"), indicator));
    Services fitted(std::move(modules));
    fitted.registry().setEnabled(true, QStringLiteral("wide"));
    StripEditorModel model(fitted.registry(), fitted.settings(), fitted.stripEnvironment());
    IslandStripLayout layout;
    layout.trailing = {IslandStripItem::date(), IslandStripItem::module(QStringLiteral("wide"))};

    StripStaticRow row(layout, model);
    ASSERT_EQ(row.shownCodes(Side::trailing), (QStringList{QStringLiteral("date"), QStringLiteral("module:wide")}));
    // The shorter form is an option of this one view, which is why the settings are checked
    // separately.
    EXPECT_FALSE(row.shownViews(Side::trailing).first()->options().showsWeekday);
    EXPECT_TRUE(fitted.settings().stripOptions().showsWeekday) << "the user's options are left alone";

    // With room for the full form, the weekday comes back.
    layout.trailing.removeLast();
    // Setting the layout makes the row fit its items afresh. The date is now alone on its side, so
    // the earlier decision to shorten it must not stick.
    row.setStripLayout(layout);
    EXPECT_TRUE(row.shownViews(Side::trailing).first()->options().showsWeekday);
}

// The first trailing item is the outermost one, so the trailing list runs from the screen's edge
// towards the camera, against the direction of reading.
TEST(StripStaticRow, DrawsTheLensOnlyOverAHousingAndTheFirstTrailingItemAtTheOuterEdge)
{
    struct Case {
        const char* name;
        double housing;
        bool lens;
    };
    const Case cases[] = {{"pill", 0, false}, {"housing", 180, true}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        std::vector<std::unique_ptr<HubCore::HubModule>> modules;
        modules.push_back(std::make_unique<SizedModule>(QStringLiteral("outer"), 40));
        modules.push_back(std::make_unique<SizedModule>(QStringLiteral("inner"), 40));
        Services services(std::move(modules));
        services.registry().setEnabled(true, QStringLiteral("outer"));
        services.registry().setEnabled(true, QStringLiteral("inner"));
        StripEditorModel model(services.registry(), services.settings(),
                               services.stripEnvironment({screen(row.housing)}));
        IslandStripLayout layout;
        layout.trailing = {IslandStripItem::module(QStringLiteral("outer")),
                           IslandStripItem::module(QStringLiteral("inner"))};
        StripStaticRow strip(layout, model);
        strip.show();

        const QImage image = SettingsFixture::render(strip);
        ASSERT_EQ(image.size(), QSize(660, 46));
        // Column 330 is the middle of the 660 wide picture, where the camera would be. The strip
        // is pure black there on a pill screen, and any other colour counts as the drawn lens.
        const QColor centre = image.pixelColor(330, 16);
        EXPECT_EQ(centre == QColor(0, 0, 0), !row.lens) << centre.name().toStdString();
        const QList<NotchKit::IslandStripItemView*> views = strip.shownViews(Side::trailing);
        ASSERT_EQ(views.size(), 2);
        // The settings button stands at the far right, the list's first item just before it.
        EXPECT_EQ(views.at(0)->geometry().right() + 1, 660 - 22 - 24 - 10);
        EXPECT_LT(views.at(1)->geometry().right(), views.at(0)->geometry().left());
        SettingsFixture::savePicture(strip, QStringLiteral("strip-static-row-") + QLatin1String(row.name));
    }
}

} // namespace
} // namespace Brimvale
