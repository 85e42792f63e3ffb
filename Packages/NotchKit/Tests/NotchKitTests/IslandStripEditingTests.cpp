/*
 * Checks the edits on an IslandStripLayout: removing, adding, inserting and moving items within a
 * side or across the camera. Most tests are tables of a starting layout, an edit and the expected
 * layout, which expectEdits runs; the last two tests call the layout directly to check
 * canMoveVisually and the stepping over hidden items. Both lists run from the screen's outer edge
 * toward the camera, so the end of either list is the place beside the camera, and a move to the
 * left lowers the index on the leading side but raises it on the trailing side.
 */
#include "NotchStatePrinting.h"

#include <NotchKit/Status/IslandStripLayout.h>

#include <QSet>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace NotchKit;

namespace {

using Item = IslandStripItem;
using Side = IslandStripLayout::Side;
using Edit = std::function<void(IslandStripLayout&)>;

const Item P = Item::processor();
const Item M = Item::memory();
const Item D = Item::disk();
const Item N = Item::network();
const Item T = Item::time();
const Item B = Item::battery();
const Item Dt = Item::date();

// On screen, left to right: P M D | camera | Dt B T.
IslandStripLayout sample() { return {{P, M, D}, {T, B, Dt}, {}}; }

struct EditCase {
    const char* name;
    IslandStripLayout start;
    Edit edit;
    IslandStripLayout expected;
};

// Each row edits its own copy of the starting layout, so rows don't affect one another and their
// order doesn't matter.
void expectEdits(const EditCase* begin, const EditCase* end)
{
    for (const EditCase* row = begin; row != end; ++row) {
        SCOPED_TRACE(row->name);
        IslandStripLayout layout = row->start;
        row->edit(layout);
        EXPECT_EQ(layout, row->expected);
    }
}

} // namespace

// Adding and inserting first take the item out of both lists, so it ends up in the layout exactly
// once, even if it was there several times before.
TEST(IslandStripEditing, placesItemsOnceWhereTheyAreAsked)
{
    // These helpers return closures that run only later, in expectEdits, so they capture their
    // arguments by value. A reference would outlive the call it points into.
    const auto remove = [](Item item) { return [item](IslandStripLayout& l) { l.remove(item); }; };
    const auto add = [](Item item, Side side) { return [=](IslandStripLayout& l) { l.add(item, side); }; };
    // The index refers to the list after the item was taken out. With P M D, inserting P at 1
    // works on M D and gives M P D; index 3 is then past the end and is clamped to 2.
    const auto insert = [](Item item, Side side, qsizetype index) {
        return [=](IslandStripLayout& l) { l.insert(item, side, index); };
    };
    // The item lands at the end of the other list, beside the camera, whichever side it came from.
    // An absent item is not added.
    const auto other = [](Item item) { return [item](IslandStripLayout& l) { l.moveToOtherSide(item); }; };
    const EditCase cases[] = {
        {"remove takes every occurrence from both sides", {{P, M, P}, {P, T}, {}}, remove(P), {{M}, {T}, {}}},
        {"remove of an absent item", sample(), remove(N), sample()},
        {"add lands next to the camera", sample(), add(N, Side::leading), {{P, M, D, N}, {T, B, Dt}, {}}},
        {"add takes the item off the other side", sample(), add(T, Side::leading), {{P, M, D, T}, {B, Dt}, {}}},
        {"add on its own side moves it to the camera", sample(), add(P, Side::leading), {{M, D, P}, {T, B, Dt}, {}}},
        {"add leaves a single copy", {{P, P}, {P}, {}}, add(P, Side::trailing), {{}, {P}, {}}},
        {"insert beyond the end appends", sample(), insert(N, Side::trailing, 99), {{P, M, D}, {T, B, Dt, N}, {}}},
        {"insert at a negative index goes to the front",
         sample(),
         insert(N, Side::leading, -3),
         {{N, P, M, D}, {T, B, Dt}, {}}},
        {"insert counts after taking the item out", sample(), insert(P, Side::leading, 1), {{M, P, D}, {T, B, Dt}, {}}},
        {"insert clamps to the shortened list", sample(), insert(P, Side::leading, 3), {{M, D, P}, {T, B, Dt}, {}}},
        {"insert across the camera", sample(), insert(B, Side::leading, 0), {{B, P, M, D}, {T, Dt}, {}}},
        {"to the other side from the left", sample(), other(P), {{M, D}, {T, B, Dt, P}, {}}},
        {"to the other side from the right", sample(), other(T), {{P, M, D, T}, {B, Dt}, {}}},
        {"to the other side of an absent item", sample(), other(N), sample()},
    };
    expectEdits(std::begin(cases), std::end(cases));
}

// An offset never carries an item over the camera; it stops at either end of its own list.
TEST(IslandStripEditing, movesWithinAListClamped)
{
    const auto move = [](Item item, qsizetype offset) { return [=](IslandStripLayout& l) { l.move(item, offset); }; };
    // M is at index 1, so adding the largest qsizetype to it directly would overflow, which is
    // undefined for signed integers. The offset has to be limited to the list first. With an item
    // in both lists only the leading copy moves.
    const EditCase cases[] = {
        {"one place toward the camera", sample(), move(P, 1), {{M, P, D}, {T, B, Dt}, {}}},
        {"two places toward the edge", sample(), move(D, -2), {{D, P, M}, {T, B, Dt}, {}}},
        {"past the end stops at the camera", sample(), move(P, 99), {{M, D, P}, {T, B, Dt}, {}}},
        {"past the front stops at the edge", sample(), move(Dt, -5), {{P, M, D}, {Dt, T, B}, {}}},
        {"an extreme offset does not overflow",
         sample(),
         move(M, std::numeric_limits<qsizetype>::max()),
         {{P, D, M}, {T, B, Dt}, {}}},
        {"an extreme negative offset",
         sample(),
         move(M, std::numeric_limits<qsizetype>::min()),
         {{M, P, D}, {T, B, Dt}, {}}},
        {"an absent item", sample(), move(N, 1), sample()},
        {"the leading list is searched first", {{P, M}, {T, P}, {}}, move(P, 1), {{M, P}, {T, P}, {}}},
    };
    expectEdits(std::begin(cases), std::end(cases));
}

// Directions here are those on screen, not in the list. B at index 1 of T B Dt goes to index 0
// when moved right.
TEST(IslandStripEditing, movesOnePlaceAsSeenOnScreen)
{
    const auto left = [](Item item) { return [item](IslandStripLayout& l) { l.moveVisually(item, true); }; };
    const auto right = [](Item item) { return [item](IslandStripLayout& l) { l.moveVisually(item, false); }; };
    // At the outer edge a move changes nothing. At the camera the item leaves its list and is
    // appended to the other one, so it remains next to the camera: D moved right ends up after Dt
    // in the trailing list.
    const EditCase cases[] = {
        {"a leading item to the left", sample(), left(M), {{M, P, D}, {T, B, Dt}, {}}},
        {"a leading item to the right", sample(), right(M), {{P, D, M}, {T, B, Dt}, {}}},
        {"the first leading item to the left", sample(), left(P), sample()},
        {"the last leading item crosses the camera", sample(), right(D), {{P, M}, {T, B, Dt, D}, {}}},
        {"a trailing item to the right", sample(), right(B), {{P, M, D}, {B, T, Dt}, {}}},
        {"a trailing item to the left", sample(), left(B), {{P, M, D}, {T, Dt, B}, {}}},
        {"the first trailing item to the right", sample(), right(T), sample()},
        {"the last trailing item crosses the camera", sample(), left(Dt), {{P, M, D, Dt}, {T, B}, {}}},
        {"an absent item", sample(), left(N), sample()},
    };
    expectEdits(std::begin(cases), std::end(cases));
}

// Compares the answer with what the move really does to a copy, for each item in both directions,
// so the two methods cannot drift apart unnoticed.
TEST(IslandStripEditing, answersWhetherAVisualMoveDoesAnything)
{
    const IslandStripLayout layout = sample();
    for (const Item& item : layout.items()) {
        for (const bool towardLeft : {true, false}) {
            SCOPED_TRACE(item.code().toStdString() + (towardLeft ? " to the left" : " to the right"));
            IslandStripLayout moved = layout;
            moved.moveVisually(item, towardLeft);
            EXPECT_EQ(layout.canMoveVisually(item, towardLeft), moved != layout);
        }
    }
    // Fixed answers as well, because the comparison above would also hold if both methods did
    // nothing.
    EXPECT_FALSE(layout.canMoveVisually(P, true));
    EXPECT_FALSE(layout.canMoveVisually(T, false));
    EXPECT_TRUE(layout.canMoveVisually(D, false)) << "crossing the camera counts as a move";
    EXPECT_FALSE(layout.canMoveVisually(N, true));
    EXPECT_FALSE(layout.canMoveVisually(N, false));
}

// Moving past a hidden item would look like no move at all, so the step repeats until a shown item
// has been passed, the edge is reached or the camera is crossed.
TEST(IslandStripEditing, stepsOverHiddenItems)
{
    struct Case {
        const char* name;
        IslandStripLayout start;
        Item item;
        bool towardLeft;
        QSet<Item> hidden;
        IslandStripLayout expected;
        int asked;
    };
    // In the first row P passes the hidden M and D, then stops after the shown N, which makes
    // three questions. Crossing the camera ends the move without a question, so passing M and D
    // and then crossing asks only twice.
    const Case cases[] = {
        {"past two hidden items and a shown one", {{P, M, D, N}, {T}, {}}, P, false, {M, D}, {{M, D, N, P}, {T}, {}}, 3},
        {"a shown neighbour ends the move at once", sample(), P, false, {D}, {{M, P, D}, {T, B, Dt}, {}}, 1},
        {"all hidden up to the camera: crosses and stops", sample(), P, false, {M, D}, {{M, D}, {T, B, Dt, P}, {}}, 2},
        {"toward the edge past a hidden item", sample(), D, true, {M}, {{D, P, M}, {T, B, Dt}, {}}, 2},
        {"all hidden up to the edge: stops there", sample(), D, true, {P, M}, {{D, P, M}, {T, B, Dt}, {}}, 2},
        {"a trailing item toward the camera", sample(), T, true, {B, Dt}, {{P, M, D, T}, {B, Dt}, {}}, 2},
        {"a trailing item toward the edge", sample(), Dt, false, {B}, {{P, M, D}, {Dt, T, B}, {}}, 2},
        {"an absent item", sample(), N, false, {}, sample(), 0},
        // The item's own second copy never moves it on: only the step bound (items + 1) ends this.
        {"a repeated item ends after the step bound", {{P, P}, {}, {}}, P, false, {P}, {{P, P}, {}, {}}, 3},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        IslandStripLayout layout = row.start;
        int asked = 0;
        // The callback gets the item just passed, and returning true ends the move. It answers
        // true for a shown item.
        layout.moveVisually(row.item, row.towardLeft, [&](const Item& passed) {
            ++asked;
            return !row.hidden.contains(passed);
        });
        EXPECT_EQ(layout, row.expected);
        // The count shows where the stepping ended, which the layout alone can't: in the repeated
        // row the lists look untouched although three steps were taken.
        EXPECT_EQ(asked, row.asked);
    }
}
