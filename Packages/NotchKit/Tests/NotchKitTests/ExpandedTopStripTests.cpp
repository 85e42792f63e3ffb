/*
 * Checks how the strip at the top of the open island shares out its width: items fill the leading
 * side from the left and the trailing side inwards from the gear, and what does not fit is left
 * out. A test builds an Island from fake modules, sets up settings and readings, opens a view on
 * it, then reads item codes and positions back from the strip. Time comes from the island's own
 * scheduler, so a changed reading shows after advancing it by 2 and settling. Side widths are
 * taken from IslandStripMetrics, so those expectations follow the design tokens.
 */
#include "IslandViewFixture.h"

#include <NotchKit/Status/IslandStatus.h>
#include <NotchKit/Status/IslandStripMetrics.h>
#include <NotchKit/Views/ExpandedTopStrip.h>
#include <NotchKit/Views/ExpandedView.h>
#include <NotchKit/Views/IslandSettingsButton.h>
#include <NotchKit/Views/IslandStripItemView.h>

#include <HubDesign/Tokens/HubSize.h>

#include <QPointer>

#include <algorithm>

#include <gtest/gtest.h>

using namespace NotchKit;
using namespace IslandViews;
namespace Metrics = NotchKit::IslandStripMetrics;
using Side = IslandStripLayout::Side;

namespace {

// An indicator exactly `width` wide, whatever the item view asks of it.
class Block final : public QWidget {
public:
    // The size is fixed as well as hinted, so a layout can neither squeeze nor stretch the block,
    // and whether it fits a side is plain arithmetic on its width.
    Block(int width, QWidget* parent) : QWidget(parent), m_width(width) { setFixedSize(width, 16); }
    QSize sizeHint() const override { return {m_width, 16}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    int m_width;
};

// Says it has an indicator; gives one `width` wide while `gives` is on, else none.
class BlockModule final : public ViewModule {
public:
    BlockModule(const QString& id, int indicatorWidth) : ViewModule(id, QStringLiteral("x")), width(indicatorWidth) {}
    QWidget* compactView(QWidget* parent) override
    {
        // Counted before the choice below, so a call that yields no indicator counts too. A test
        // can then tell a module that was asked and gave nothing from one that was not asked.
        ++compactViewCalls;
        return gives ? new Block(width, parent) : nullptr;
    }

    int width;
    bool gives = true;
};

// A module named in `known` but listed on neither side stays out of the strip, which lets a test
// switch a module on without having it shown.
IslandStripLayout layoutOf(QList<IslandStripItem> leading, QList<IslandStripItem> trailing, QStringList known = {})
{
    return IslandStripLayout{std::move(leading), std::move(trailing), std::move(known)};
}

// A screen whose camera housing leaves the trailing side exactly `width` (with `sideWidths`).
NotchGeometry housingForTrailing(double width)
{
    // Runs the side width sum backwards. What is left of the open width after the paddings, the
    // camera margin and the housing is split into two equal halves, and the trailing half also
    // gives up the gear and one spacing, hence the factor 2. Adding 1 to `width` therefore narrows
    // the housing by 2.
    const double gap = HubDesign::HubIsland::expandedWidth - 2 * HubDesign::HubIsland::expandedHorizontalPadding
                       - Metrics::cameraSpace(0)
                       - 2 * (width + HubDesign::HubSize::islandStripButton + Metrics::itemSpacing);
    return NotchGeometry(screenFrame, QSizeF(gap, 32), true);
}

std::vector<std::unique_ptr<ViewModule>> blocks(std::initializer_list<std::pair<const char*, int>> specs)
{
    // Filled with push_back, because the elements of an initializer list can only be copied and a
    // unique_ptr cannot be.
    std::vector<std::unique_ptr<ViewModule>> list;
    for (const auto& [id, width] : specs)
        list.push_back(std::make_unique<BlockModule>(QString::fromLatin1(id), width));
    return list;
}

BatteryState halfFull() { return BatteryState(0.5, false, false, false); }

NotchKit::MemorySample memoryInUse(std::uint64_t usedPages)
{
    // Scaled so that the argument reads as thousandths: the memory is 1000 pages of 4096 bytes, so
    // 400 used pages are 400 / 1000 = 0.4 of it.
    NotchKit::MemorySample sample;
    sample.internalPages = usedPages;
    sample.pageSize = 4096;
    sample.physicalMemory = 4096 * 1000;
    return sample;
}

// The expanded view as the root view makes it, shown at the island's open size.
std::unique_ptr<ExpandedView> openView(Island& island)
{
    // Opening comes before the view is made, since the constructor is handed the size the model
    // has at that moment, and before this the metrics would still describe the closed island.
    island.open(QString());
    island.settle();
    auto view = std::make_unique<ExpandedView>(*island.model, island.model->metrics().size, island.scheduler);
    view->show();
    island.settle();
    return view;
}

// Both edges are mapped into `in`, which has to be an ancestor of the widget, so items at
// different depths can be compared. The right edge is x plus width, one past the last pixel and
// unlike QRect::right(): two widgets that touch have right == left.
int left(const QWidget* widget, const QWidget* in) { return widget->mapTo(in, QPoint(0, 0)).x(); }
int right(const QWidget* widget, const QWidget* in) { return widget->mapTo(in, QPoint(widget->width(), 0)).x(); }

// Every shown item stays within its side as the strip's widths give them, the gear at the right end.
void expectWithinSides(const ExpandedTopStrip& strip, double cameraGap)
{
    // Takes the bare width of the housing, 0 on a pill, and not the camera space with its margin
    // already added.
    const Metrics::SideWidths widths = Metrics::sideWidths(cameraGap);
    const int inset = static_cast<int>(HubDesign::HubIsland::expandedHorizontalPadding);
    const int gearLeft = strip.width() - inset - static_cast<int>(HubDesign::HubSize::islandStripButton);
    EXPECT_EQ(right(strip.settingsButton(), &strip), strip.width() - inset);
    EXPECT_TRUE(strip.settingsButton()->isVisible());
    for (const IslandStripItemView* view : strip.shownViews(Side::leading)) {
        EXPECT_GE(left(view, &strip), inset);
        // One pixel of slack towards the camera, because side widths are doubles while widgets sit
        // on whole pixels. The outer edge needs none, as it comes from the inset alone.
        EXPECT_LE(right(view, &strip), inset + widths.leading + 1);
    }
    for (const IslandStripItemView* view : strip.shownViews(Side::trailing)) {
        // The trailing side is measured leftwards from the gear: first one spacing, then the width
        // of the side. The slack is again on the camera side, so no item may eat into the gear's
        // spacing.
        EXPECT_GE(left(view, &strip), gearLeft - Metrics::itemSpacing - widths.trailing - 1);
        EXPECT_LE(right(view, &strip), gearLeft - Metrics::itemSpacing);
    }
}

} // namespace

// No layout is set here, so the strip shows the default one, less the items that have nothing to
// show.
TEST(ExpandedTopStrip, showsTheStandardLayoutWithTheFirstTrailingItemNearestTheGear)
{
    Island island(blocks({{"calendar", 30}, {"devices", 30}}), {QStringLiteral("calendar")});
    island.reader->batteryState = halfFull();
    island.reader->memorySample = memoryInUse(400);
    auto view = openView(island);
    ExpandedTopStrip& strip = *view->topStrip();

    // Devices is off; the processor load needs a second sample.
    EXPECT_EQ(strip.leadingCodes(), (QStringList{QStringLiteral("module:calendar"), QStringLiteral("memory")}));
    EXPECT_EQ(strip.trailingCodes(),
              (QStringList{QStringLiteral("time"), QStringLiteral("battery"), QStringLiteral("date")}));
    const QList<IslandStripItemView*> trailing = strip.shownViews(Side::trailing);
    ASSERT_EQ(trailing.size(), 3);
    // Index 0 is the item beside the gear and higher indexes run towards the camera, so these
    // three checks go from right to left.
    EXPECT_EQ(strip.settingsButton()->mapTo(&strip, QPoint(0, 0)).x() - right(trailing.at(0), &strip), 10);
    EXPECT_LT(right(trailing.at(1), &strip), left(trailing.at(0), &strip));
    EXPECT_LT(right(trailing.at(2), &strip), left(trailing.at(1), &strip));
    EXPECT_EQ(left(strip.shownViews(Side::leading).at(0), &strip), 22);
    expectWithinSides(strip, 0);

    // A load is the difference between two tick counts, so two sampling steps are taken. The
    // second count is 20, 20 and 60 higher than the first, 100 ticks in all. The new item has to
    // land between calendar and memory, its place in the layout, and not at the end.
    island.reader->ticks = NotchKit::ProcessorTicks{10, 10, 80, 0};
    island.scheduler.advance(2);
    island.reader->ticks = NotchKit::ProcessorTicks{30, 30, 140, 0};
    island.scheduler.advance(2);
    island.settle();
    EXPECT_EQ(strip.leadingCodes(),
              (QStringList{QStringLiteral("module:calendar"), QStringLiteral("processor"), QStringLiteral("memory")}))
        << "a reading that arrives takes its place";
}

TEST(ExpandedTopStrip, keepsTheCameraSpaceFreeOnAPillAndUnderAHousing)
{
    // The last column is the width of the housing plus a margin of 20; a pill has no housing and
    // keeps the margin alone.
    struct Row {
        const char* name;
        NotchGeometry geometry;
        int cameraSpace;
    } rows[] = {{"pill", pill(), 20}, {"housing", notch(), 185 + 20}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Island island(blocks({{"calendar", 400}, {"devices", 400}}),
                      {QStringLiteral("calendar"), QStringLiteral("devices")}, row.geometry);
        // Both modules are on and 400 wide, but they are only named as known, so the sides hold
        // just time and date. Both sides need at least one shown item, since last() may not be
        // called on an empty list.
        island.settings->setStripLayout(layoutOf({IslandStripItem::time(), IslandStripItem::date()},
                                                 {IslandStripItem::time(), IslandStripItem::date()},
                                                 {QStringLiteral("calendar"), QStringLiteral("devices")}));
        auto view = openView(island);
        ExpandedTopStrip& strip = *view->topStrip();
        EXPECT_EQ(strip.cameraSpace(), row.cameraSpace);
        const int middle = strip.width() / 2;
        // The last item of a side is the one nearest the camera, so its inner edge bounds the
        // whole side. Under the housing the space is 205, and integer division takes 102 on either
        // side of the middle.
        EXPECT_LE(right(strip.shownViews(Side::leading).last(), &strip), middle - row.cameraSpace / 2);
        EXPECT_GE(left(strip.shownViews(Side::trailing).last(), &strip), middle + row.cameraSpace / 2);
        expectWithinSides(strip, row.geometry.hasNotch ? row.geometry.notchSize.width() : 0);
    }
}

// Compares the strip with a plain version of the same search: measure the items in their forms, go
// through the candidates of item count and form in order, and take the first that fits. The widths
// tried lie at and just below each candidate's row, where a strip that gives up an item too early
// or too late would show it.
TEST(ExpandedTopStrip, aNarrowSideTriesEveryFormBeforeDroppingTheItemNearestTheCamera)
{
    Island island({}, {});
    island.reader->batteryState = halfFull();
    island.settings->setStripLayout(
        layoutOf({}, {IslandStripItem::time(), IslandStripItem::battery(), IslandStripItem::date()}));
    const IslandStripOptions options{true, true, true};
    island.settings->setStripOptions(options);
    auto view = openView(island);
    ExpandedTopStrip& strip = *view->topStrip();

    // What each item would take in each form, asked of item views of its own.
    const QList<IslandStripItem> items{IslandStripItem::time(), IslandStripItem::battery(), IslandStripItem::date()};
    const QList<IslandStripOptions> forms = options.forms(items);
    // The form indexes 0 to 2 and the call to candidates(3, 3) below rely on this count.
    ASSERT_EQ(forms.size(), 3);
    QList<QList<double>> widths;
    for (const IslandStripItem& item : items) {
        // Separate probes, so that measuring leaves the views laid out by the strip alone.
        IslandStripItemView probe(item, island.model->status(), options, nullptr, island.scheduler);
        QList<double> perForm;
        for (const IslandStripOptions& form : forms)
            perForm.append(probe.idealWidth(form));
        widths.append(perForm);
    }
    const auto rowWidth = [&](const Metrics::Candidate& candidate) {
        // Adds up the first `count` items in one form, with a spacing before each but the first.
        // If the widths were 40, 30 and 50 and the spacing 10, three items would take 40 + 10 + 30
        // + 10 + 50 = 140, and no items take 0.
        double total = 0;
        for (int index = 0; index < candidate.count; ++index)
            total += (index ? Metrics::itemSpacing : 0) + widths.at(index).at(candidate.form);
        return total;
    };
    const QList<Metrics::Candidate> candidates = Metrics::candidates(3, 3);

    QSet<Metrics::Candidate> chosenAtFullCount;
    for (const Metrics::Candidate& target : candidates) {
        for (const double shortBy : {0.0, 1.0}) {
            // First the target's own width, where it just fits, then 1 less, where the strip has
            // to settle for a smaller row.
            const double available = rowWidth(target) - shortBy;
            // Only a row less than 1 wide, such as one without items, comes out negative, and a
            // side cannot have such a width.
            if (available < 0)
                continue;
            island.model->updateGeometry(housingForTrailing(available));
            island.settle();
            // Guards the arithmetic of housingForTrailing: with another width here, the checks
            // below would test a different case from the one they name.
            ASSERT_DOUBLE_EQ(Metrics::sideWidths(island.model->geometry().notchSize.width()).trailing, available);
            // The first candidate, in order, that fits.
            const auto expected = std::ranges::find_if(candidates, [&](const Metrics::Candidate& candidate) {
                // The strip gets its width by way of the housing's, which can cost a little
                // precision, so an exact fit has to be judged with the tolerance from the metrics.
                return rowWidth(candidate) <= available + Metrics::fittingTolerance;
            });
            ASSERT_NE(expected, candidates.end());
            SCOPED_TRACE(testing::Message() << "width " << available << ", expected " << expected->count
                                            << " items in form " << expected->form);
            const QList<IslandStripItemView*> shown = strip.shownViews(Side::trailing);
            ASSERT_EQ(shown.size(), expected->count);
            for (int index = 0; index < shown.size(); ++index) {
                EXPECT_EQ(shown.at(index)->item(), items.at(index)) << "items nearest the camera go first";
                EXPECT_EQ(shown.at(index)->options(), forms.at(expected->form));
                EXPECT_TRUE(shown.at(index)->isVisible());
            }
            // Only full rows are collected, so three distinct entries mean that each form was used
            // with all three items at some width before any item was given up.
            if (expected->count == 3)
                chosenAtFullCount.insert(*expected);
        }
    }
    EXPECT_EQ(chosenAtFullCount.size(), 3) << "every form was tried with all the items";

    // Two less than the first item alone in the last form, so not even the item beside the gear
    // has room.
    island.model->updateGeometry(housingForTrailing(widths.at(0).at(2) - 2));
    island.settle();
    EXPECT_TRUE(strip.trailingCodes().isEmpty()) << "nothing fits: the side is empty";
    expectWithinSides(strip, island.model->geometry().notchSize.width());
}

TEST(ExpandedTopStrip, anAbsentReadingFreesItsRoomForTheItemsAfterIt)
{
    // The module is as wide as the whole side, with the fraction cut off so that it fits alone.
    // Beside a battery it cannot fit, so whether it is shown tells whether the battery is taking
    // up room.
    const double side = Metrics::sideWidths(0).trailing;
    Island island(blocks({{"calendar", static_cast<int>(side)}}), {QStringLiteral("calendar")});
    island.settings->setStripLayout(
        layoutOf({}, {IslandStripItem::battery(), IslandStripItem::module(QStringLiteral("calendar"))},
                 {QStringLiteral("calendar")}));
    island.reader->batteryState = halfFull();
    auto view = openView(island);
    ExpandedTopStrip& strip = *view->topStrip();
    EXPECT_EQ(strip.trailingCodes(), QStringList{QStringLiteral("battery")});

    // The reader is only looked at on a sampling step, so the change reaches the strip with the
    // advance and not with this line.
    island.reader->batteryState.reset();
    island.scheduler.advance(2);
    island.settle();
    EXPECT_EQ(strip.trailingCodes(), QStringList{QStringLiteral("module:calendar")})
        << "no battery: its room goes to the module";

    island.reader->batteryState = halfFull();
    island.scheduler.advance(2);
    island.settle();
    EXPECT_EQ(strip.trailingCodes(), QStringList{QStringLiteral("battery")});
    expectWithinSides(strip, 0);
}

TEST(ExpandedTopStrip, aModuleThatIsOffOrHasNoIndicatorTakesNoRoom)
{
    enum class Case { on, turnedOff, noIndicator, indicatorNoneNow };
    for (const Case which : {Case::on, Case::turnedOff, Case::noIndicator, Case::indicatorNoneNow}) {
        SCOPED_TRACE(static_cast<int>(which));
        const double side = Metrics::sideWidths(0).leading;
        // Alone, either block fills the side; together they do not fit.
        auto list = blocks({{"first", static_cast<int>(side)}, {"second", static_cast<int>(side)}});
        // Taken while the list still owns the module. Moving the list passes on ownership but
        // leaves the module where it is, so the pointer holds as long as the island keeps it. The
        // cast is valid because blocks() makes nothing but BlockModules.
        auto* first = static_cast<BlockModule*>(list.front().get());
        Island island(std::move(list), {QStringLiteral("first"), QStringLiteral("second")});
        island.settings->setStripLayout(layoutOf(
            {IslandStripItem::module(QStringLiteral("first")), IslandStripItem::module(QStringLiteral("second"))}, {},
            {QStringLiteral("first"), QStringLiteral("second")}));
        // Each change is made before the view is opened, so this strip does not meet the module in
        // its ordinary state first and compactViewCalls is not raised by it.
        switch (which) {
        case Case::on: break;
        case Case::turnedOff: island.setEnabled(QStringLiteral("first"), false); break;
        case Case::noIndicator: first->setIndicator(std::nullopt); break;
        case Case::indicatorNoneNow: first->gives = false; break;
        }
        island.settle();
        auto view = openView(island);
        ExpandedTopStrip& strip = *view->topStrip();
        EXPECT_EQ(strip.leadingCodes(),
                  QStringList{which == Case::on ? QStringLiteral("module:first") : QStringLiteral("module:second")});
        // The indicatorNoneNow case is left out: there the strip has to ask for the view to learn
        // that there is none, and the null it gets back makes room for the second module.
        if (which == Case::turnedOff || which == Case::noIndicator) {
            EXPECT_EQ(first->compactViewCalls, 0) << "no indicator is asked of it";
        }
    }
}

TEST(ExpandedTopStrip, theGearStaysAtTheRightEndWhateverTheTrailingSideHolds)
{
    // Three ways for the trailing side to end up empty: nothing listed, a battery without a
    // reading, and a block of 2000 that no side can hold.
    struct Row {
        const char* name;
        QList<IslandStripItem> trailing;
        int blockWidth;
    } rows[] = {
        {"empty", {}, 30},
        {"only a reading that is absent", {IslandStripItem::battery()}, 30},
        {"an indicator far wider than the side", {IslandStripItem::module(QStringLiteral("calendar"))}, 2000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Island island(blocks({{"calendar", row.blockWidth}}), {QStringLiteral("calendar")});
        island.settings->setStripLayout(
            layoutOf({IslandStripItem::time()}, row.trailing, {QStringLiteral("calendar")}));
        auto view = openView(island);
        ExpandedTopStrip& strip = *view->topStrip();
        EXPECT_TRUE(strip.trailingCodes().isEmpty());
        EXPECT_EQ(strip.leadingCodes(), QStringList{QStringLiteral("time")});
        // The block has a fixed size, so a row that still counted it in its layout would ask for
        // at least 2000 here.
        EXPECT_LE(strip.minimumSizeHint().width(), strip.width()) << "nothing widens the row";
        expectWithinSides(strip, 0);
    }
}

TEST(ExpandedTopStrip, drawsAStoredLayoutAsItResolves)
{
    Island island(blocks({{"calendar", 20}}), {QStringLiteral("calendar")});
    // An unknown module and items listed twice, as an older or hand-edited store may hold.
    const IslandStripLayout stored = layoutOf(
        {IslandStripItem::module(QStringLiteral("gone")), IslandStripItem::time(),
         IslandStripItem::module(QStringLiteral("calendar")), IslandStripItem::time()},
        {IslandStripItem::date(), IslandStripItem::module(QStringLiteral("calendar"))}, {QStringLiteral("calendar")});
    island.settings->setStripLayout(stored);
    auto view = openView(island);
    ExpandedTopStrip& strip = *view->topStrip();
    // Resolving drops `gone`, which is no module of this island, and keeps the repeats. The strip
    // is compared with the result of resolved(), and the two facts that matter are then checked by
    // hand as well.
    const IslandStripLayout resolved = stored.resolved(island.model->stripModuleIDs());
    const auto codes = [](const QList<IslandStripItem>& items) {
        QStringList list;
        for (const IslandStripItem& item : items)
            list.append(item.code());
        return list;
    };
    EXPECT_EQ(strip.leadingCodes(), codes(resolved.leading));
    EXPECT_EQ(strip.trailingCodes(), codes(resolved.trailing));
    EXPECT_EQ(strip.leadingCodes().count(QStringLiteral("time")), 2);
    EXPECT_FALSE(strip.leadingCodes().contains(QStringLiteral("module:gone")));
    // Each place has a view of its own.
    QSet<IslandStripItemView*> views;
    for (const Side side : IslandStripLayout::allSides) {
        for (IslandStripItemView* shown : strip.shownViews(side))
            views.insert(shown);
    }
    // Three leading places (time, calendar, time) and two trailing ones (date, calendar). A view
    // shared between repeats would make the set smaller, and one widget cannot be in two places.
    EXPECT_EQ(views.size(), 5);
}

TEST(ExpandedTopStrip, samplesWhileShownAndKeepsItsViewsAcrossTicks)
{
    Island island(blocks({{"calendar", 20}}), {QStringLiteral("calendar")});
    island.reader->batteryState = halfFull();
    island.reader->memorySample = memoryInUse(100);
    EXPECT_EQ(island.reader->samples, 0);
    // Long enough for five sampling steps, had a timer been running.
    island.scheduler.advance(10);
    EXPECT_EQ(island.reader->samples, 0) << "nothing samples before the island opens";

    auto view = openView(island);
    ExpandedTopStrip& strip = *view->topStrip();
    EXPECT_EQ(island.reader->samples, 1) << "opening samples at once";
    EXPECT_TRUE(strip.isSampling());
    const QList<IslandStripItemView*> before = strip.shownViews(Side::leading);

    island.reader->memorySample = memoryInUse(800);
    island.scheduler.advance(2);
    island.settle();
    EXPECT_EQ(island.reader->samples, 2);
    // The lists hold pointers, so a strip that rebuilt equal views for the same items would fail
    // here.
    EXPECT_EQ(strip.shownViews(Side::leading), before) << "a new value is drawn by the view already there";
    island.scheduler.advance(4);
    // Two steps of 2 have passed, so the count goes from 2 to 4.
    EXPECT_EQ(island.reader->samples, 4);

    view->hide();
    island.scheduler.advance(20);
    EXPECT_EQ(island.reader->samples, 4) << "no sampling while hidden";
    EXPECT_FALSE(strip.isSampling());

    view->show();
    // Nothing is advanced or settled since show(), so the sample has to be taken within that call.
    EXPECT_EQ(island.reader->samples, 5) << "showing again samples at once";
    island.scheduler.advance(2);
    EXPECT_EQ(island.reader->samples, 6);

    // `strip` belongs to the view and may not be used from here on. The reader is the island's, so
    // its count can still be read.
    view.reset();
    island.scheduler.advance(20);
    EXPECT_EQ(island.reader->samples, 6) << "closing the island ends the sampling";
}
