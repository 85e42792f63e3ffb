/*
 * Checks the arithmetic that turns a pointer position into an insertion index and a caret position
 * in the strip, and the conversion between positions among the shown items and in the full list.
 * The frames are fixed rectangles, so no widgets are involved. The leading list runs from left to
 * right and the trailing list from right to left, which is why the same pointer position gives
 * different indexes on the two sides.
 */
#include "NotchStatePrinting.h"

#include <NotchKit/Status/IslandStripDrop.h>

#include <gtest/gtest.h>

using namespace NotchKit;

namespace NotchKit::IslandStripDrop {
// Has to live in the namespace of Target, where GoogleTest finds it by argument-dependent lookup;
// failures then show the index and caret instead of raw bytes.
inline void PrintTo(const Target& t, std::ostream* out)
{
    *out << "(index " << t.index << ", caret " << t.caretX << ")";
}
} // namespace NotchKit::IslandStripDrop

namespace {

using Item = IslandStripItem;
using Side = IslandStripLayout::Side;
using IslandStripDrop::Frames;
using IslandStripDrop::Target;

const Item A = Item::processor();
const Item B = Item::memory();
const Item C = Item::disk();
const Item Z = Item::network();

// Lies apart from every caret the frames below can give, so a result of -100 can only be the
// fallback.
constexpr double emptyCaret = -100;

// Three items 40 wide with 10 between them; on the leading side A B C from the left, on the
// trailing side the same frames hold the reversed list C B A.
Frames framesFor(Side side)
{
    // The middles are at 20, 70 and 120. Carets sit 5 beside an edge: at -5, 45, 95 and 145.
    const QRectF left(0, 0, 40, 20), middle(50, 0, 40, 20), right(100, 0, 40, 20);
    if (side == Side::leading)
        return {{A, left}, {B, middle}, {C, right}};
    return {{C, left}, {B, middle}, {A, right}};
}

} // namespace

// The index counts the items whose middle the pointer has passed, from the left on the leading
// side and from the right on the trailing side. At x = 60 leading has passed only 20 and gives 1,
// while trailing has passed 120 and 70 and gives 2; both put the caret at 45. A dragged item is
// left out of the count, so its index fits the list without it: with B moving, x = 70 gives index
// 1 and a caret at 95, just before the item at 100.
TEST(IslandStripDrop, findsTheInsertionPlaceUnderThePointer)
{
    const QList<Item> shown{A, B, C};
    struct Case {
        const char* name;
        Side side;
        QList<Item> shown;
        Frames frames;
        std::optional<Item> moving;
        double x;
        Target expected;
    };
    const Case cases[] = {
        {"between the first and second", Side::leading, shown, framesFor(Side::leading), {}, 60, {1, 45}},
        {"after the last", Side::leading, shown, framesFor(Side::leading), {}, 200, {3, 145}},
        {"before the first", Side::leading, shown, framesFor(Side::leading), {}, 10, {0, -5}},
        {"exactly on a middle counts as right of it", Side::leading, shown, framesFor(Side::leading), {}, 70, {1, 45}},
        {"trailing counts from the right edge", Side::trailing, shown, framesFor(Side::trailing), {}, 60, {2, 45}},
        {"trailing, left of everything", Side::trailing, shown, framesFor(Side::trailing), {}, -10, {3, -5}},
        {"trailing, right of everything", Side::trailing, shown, framesFor(Side::trailing), {}, 200, {0, 145}},
        {"the dragged item over its own place", Side::leading, shown, framesFor(Side::leading), B, 70, {1, 95}},
        {"the dragged item from the trailing side", Side::trailing, shown, framesFor(Side::trailing), B, 70, {1, 95}},
        {"an item without a frame takes no part", Side::leading, {A, Z, B, C}, framesFor(Side::leading), {}, 60, {1, 45}},
        {"nothing shown", Side::leading, {}, framesFor(Side::leading), {}, 60, {0, emptyCaret}},
        {"nothing framed", Side::trailing, shown, {}, {}, 60, {0, emptyCaret}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IslandStripDrop::target(row.side, row.shown, row.frames, row.moving, row.x, emptyCaret),
                  row.expected);
    }
}

// Indexes outside the list are clamped to its ends before a frame is looked up. Without frames
// there is no edge to measure from, and the fallback comes back for any index.
TEST(IslandStripDrop, placesTheCaretAtAnIndex)
{
    const QList<Item> shown{A, B, C};
    struct Case {
        const char* name;
        Side side;
        Frames frames;
        qsizetype index;
        double caret;
    };
    const Case cases[] = {
        {"leading, before the second", Side::leading, framesFor(Side::leading), 1, 45},
        {"leading, at the end", Side::leading, framesFor(Side::leading), 3, 145},
        {"leading, far beyond the end", Side::leading, framesFor(Side::leading), 9, 145},
        {"leading, a negative index", Side::leading, framesFor(Side::leading), -2, -5},
        {"trailing, at the front of the list is rightmost", Side::trailing, framesFor(Side::trailing), 0, 145},
        {"trailing, at the end of the list is leftmost", Side::trailing, framesFor(Side::trailing), 3, -5},
        {"trailing, beyond the end", Side::trailing, framesFor(Side::trailing), 5, -5},
        {"trailing, before the second", Side::trailing, framesFor(Side::trailing), 1, 95},
        {"no frames", Side::leading, {}, 1, emptyCaret},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_DOUBLE_EQ(IslandStripDrop::caretX(row.side, shown, row.frames, row.index, emptyCaret), row.caret);
    }
}

// The strip shows only part of the list, so a drop position must be translated before the list is
// edited.
TEST(IslandStripDrop, convertsBetweenShownAndListPositions)
{
    // B is in the list but hidden; Z is hidden at the end.
    const QList<Item> list{A, B, C, Z};
    const QList<Item> shown{A, C};
    struct IndexCase {
        qsizetype shownIndex;
        qsizetype listIndex;
    };
    // Position 1 is in front of C, which is at 2 in the list. Positions at or past the end go
    // right after the last shown item, so 2 and 7 both give 3, ahead of the hidden Z.
    const IndexCase toList[] = {{0, 0}, {1, 2}, {2, 3}, {7, 3}, {-1, 0}};
    for (const IndexCase& row : toList) {
        SCOPED_TRACE(row.shownIndex);
        EXPECT_EQ(IslandStripDrop::listIndex(row.shownIndex, shown, list), row.listIndex);
    }
    EXPECT_EQ(IslandStripDrop::listIndex(0, {}, list), 0);
    EXPECT_EQ(IslandStripDrop::listIndex(-1, {}, list), 0);
    // Without an anchor in the list the result falls back to the front.
    EXPECT_EQ(IslandStripDrop::listIndex(0, {Item::time()}, list), 0) << "a shown item the list lacks";
    EXPECT_EQ(IslandStripDrop::listIndex(1, {A, Item::time()}, list), 0) << "the last shown item the list lacks";

    // The result is the number of shown items that come earlier in the list, so a hidden item gets
    // the place it would take if shown: B gets 1 and Z gets 2. An item the list lacks goes to the
    // end.
    EXPECT_EQ(IslandStripDrop::shownIndex(A, shown, list), 0);
    EXPECT_EQ(IslandStripDrop::shownIndex(C, shown, list), 1);
    EXPECT_EQ(IslandStripDrop::shownIndex(B, shown, list), 1);
    EXPECT_EQ(IslandStripDrop::shownIndex(Z, shown, list), 2);
    EXPECT_EQ(IslandStripDrop::shownIndex(Item::time(), shown, list), 2) << "an item the list lacks";
}
