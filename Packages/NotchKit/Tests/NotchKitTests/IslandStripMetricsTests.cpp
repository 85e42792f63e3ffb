/*
 * Checks the arithmetic that decides how many strip items fit beside the camera and how compactly
 * they are written. An options value offers a list of forms from full to compact; the widths
 * measured for each form then go to the fitting functions, which return a count of items and the
 * index of the form. Candidates lists the same pairs in the order of preference, and sideWidths
 * gives the room available on either side.
 */
#include "NotchStatePrinting.h"

#include <NotchKit/Status/IslandStripMetrics.h>
#include <NotchKit/Status/IslandStripOptions.h>

#include <gtest/gtest.h>

using namespace NotchKit;

namespace NotchKit {

// GoogleTest finds PrintTo through the namespace of the argument's type, so it has to stand in
// NotchKit and not in the unnamed namespace below. It makes a failed comparison readable.
inline void PrintTo(const IslandStripOptions& o, std::ostream* out)
{
    *out << "(seconds " << o.showsSeconds << ", weekday " << o.showsWeekday << ", percentage "
         << o.showsBatteryPercentage << ")";
}

namespace IslandStripMetrics {
// Candidate belongs to the inner namespace, so its printer must be there too.
inline void PrintTo(const Candidate& c, std::ostream* out) { *out << "(" << c.count << ", " << c.form << ")"; }
} // namespace IslandStripMetrics

} // namespace NotchKit

namespace {

using Item = IslandStripItem;
using Options = IslandStripOptions;
using IslandStripMetrics::Candidate;

} // namespace

// Options are written as seconds, weekday, percentage. The weekday goes first, then seconds and
// percentage together. A step is left out if no item present would change: without a date the
// weekday flag stays on. Seconds are still cleared without a time item when the battery's
// percentage makes that step worthwhile.
TEST(IslandStripOptions, offersEverMoreCompactForms)
{
    // The processor has no switch of its own, so its presence adds no form.
    const QList<Item> all{Item::date(), Item::time(), Item::battery(), Item::processor()};
    struct Case {
        const char* name;
        Options options;
        QList<Item> items;
        QList<Options> forms;
    };
    const Case cases[] = {
        {"everything on, everything present",
         {true, true, true},
         all,
         {{true, true, true}, {true, false, true}, {false, false, false}}},
        {"standard options without a date",
         Options::standard(),
         {Item::time(), Item::battery()},
         {{false, true, true}, {false, true, false}}},
        {"standard options without date and battery",
         Options::standard(),
         {Item::time(), Item::memory()},
         {Options::standard()}},
        {"seconds without a time item and no percentage",
         {true, false, false},
         {Item::battery(), Item::date()},
         {{true, false, false}}},
        {"seconds without a time item but with the percentage",
         {true, false, true},
         {Item::battery()},
         {{true, false, true}, {false, false, false}}},
        {"seconds with a time item",
         {true, false, false},
         {Item::time()},
         {{true, false, false}, {false, false, false}}},
        {"weekday off: nothing to drop from the date",
         {false, false, true},
         all,
         {{false, false, true}, {false, false, false}}},
        {"standard options with a date only",
         Options::standard(),
         {Item::date()},
         {{false, true, true}, {false, false, true}}},
        {"nothing at all", Options::standard(), {}, {Options::standard()}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.options.forms(row.items), row.forms);
    }
}

// Widths add up from the front with a spacing of 10 between items, and an overrun of up to 0.5 is
// accepted. 40 + 10 + 50 is 100, so 99.6 holds both and 99.4 just one. Counting ends at the first
// misfit: after 30, the 80 fails and the 5 behind it is not tried.
TEST(IslandStripMetrics, countsTheItemsThatFitFromTheEdge)
{
    struct Case {
        const char* name;
        QList<double> widths;
        double available;
        int count;
    };
    const Case cases[] = {
        {"exactly full with the spacing", {40, 50}, 100, 2},
        {"within the tolerance", {40, 50}, 99.6, 2},
        {"beyond the tolerance", {40, 50}, 99.4, 1},
        {"a wide first item hides narrow later ones", {120, 5, 5}, 100, 0},
        {"the first item on the tolerance", {100.5}, 100, 1},
        {"later items stop counting at the first misfit", {30, 80, 5}, 100, 1},
        {"all fit", {10, 10, 10}, 100, 3},
        {"no widths", {}, 100, 0},
        {"no room", {10}, -5, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IslandStripMetrics::fittingCount(row.widths, row.available), row.count);
    }
}

// The count matters before the form. With 110 available, three items need 170, 155 and 110 in the
// three forms, so form 2 wins although form 0 could show two. On an equal count the lower index,
// the fuller form, is taken.
TEST(IslandStripMetrics, fitsTheMostItemsInTheFullestForm)
{
    struct Case {
        const char* name;
        QList<QList<double>> widths;
        double available;
        Candidate expected;
    };
    // In the camera row, "go first" means being dropped first: the end of the list is cut. Three
    // items need 140, two need 90, so the front two stay.
    const Case cases[] = {
        {"more items in a compact form beat fewer in a full one",
         {{50, 50, 50}, {45, 45, 45}, {30, 30, 30}},
         110,
         {3, 2}},
        {"the fullest form that holds the count", {{40, 40}, {30, 30}}, 100, {2, 0}},
        {"fewer items only after every form failed for more", {{60, 60}, {50, 50}}, 100, {1, 0}},
        {"items nearest the camera go first", {{40, 40, 40}}, 100, {2, 0}},
        {"nothing fits", {{150}, {120}}, 100, {0, 0}},
        {"an empty side", {{}}, 100, {0, 0}},
        {"no forms", {}, 100, {0, 0}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IslandStripMetrics::fitting(row.widths, row.available), row.expected);
    }
}

// Counts run downwards, and within a count the forms run from full to compact, so the first
// candidate that fits is the best one. The list ends with showing nothing, still once per form.
TEST(IslandStripMetrics, listsCandidatesInTheOrderTheyAreTried)
{
    struct Case {
        const char* name;
        int itemCount;
        int formCount;
        QList<Candidate> expected;
    };
    const Case cases[] = {
        {"two items in two forms", 2, 2, {{2, 0}, {2, 1}, {1, 0}, {1, 1}, {0, 0}, {0, 1}}},
        {"no forms still gives one per count", 1, 0, {{1, 0}, {0, 0}}},
        {"no items: showing nothing", 0, 3, {{0, 0}, {0, 1}, {0, 2}}},
        {"a negative count", -1, 2, {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IslandStripMetrics::candidates(row.itemCount, row.formCount), row.expected);
    }
    // The hash has to depend on the order of the two numbers; a plain sum would make these two
    // collide.
    EXPECT_NE(qHash(Candidate{1, 2}), qHash(Candidate{2, 1}));
}

// The rows follow 298 and 264, each less half the camera gap. A gap of 550 takes 275, leaving 23
// on the left, while the right would be -11 and is held at 0.
TEST(IslandStripMetrics, sharesTheStripBesideTheCamera)
{
    struct Case {
        double cameraGap;
        double leading;
        double trailing;
    };
    const Case cases[] = {
        {200, 198, 164},
        {0, 298, 264},
        {550, 23, 0},
        {600, 0, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.cameraGap);
        const auto widths = IslandStripMetrics::sideWidths(row.cameraGap);
        EXPECT_DOUBLE_EQ(widths.leading, row.leading);
        EXPECT_DOUBLE_EQ(widths.trailing, row.trailing);
    }
    // The space is the gap of 200 plus 20, which equals one item spacing on both sides.
    EXPECT_DOUBLE_EQ(IslandStripMetrics::cameraSpace(200), 220);
    EXPECT_DOUBLE_EQ(IslandStripMetrics::itemSpacing, 10);
}
