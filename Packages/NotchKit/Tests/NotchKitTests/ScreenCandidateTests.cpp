/*
 * Checks which displays get a notch for each display mode, given a list of candidate screens. The
 * mode for the housing prefers a notched screen, then the primary one, then the first; the main
 * screen mode ignores the notch; the mode for all screens keeps the order of the list.
 */
#include <NotchKit/Window/ScreenCandidate.h>

#include <gtest/gtest.h>

using namespace NotchKit;

TEST(ScreenCandidate, choosesTheTargetsForEachDisplayMode)
{
    // The fields are the display's id, whether it has a notch, and whether it is the primary
    // screen.
    const ScreenCandidate notchedSecond{2, true, false};
    const ScreenCandidate plainPrimary{1, false, true};
    const ScreenCandidate plainThird{3, false, false};
    struct Row {
        const char* name;
        NotchDisplayMode mode;
        std::vector<ScreenCandidate> candidates;
        std::vector<DisplayID> targets;
    };
    // The order of the candidates matters where no screen stands out: with 3 before 4 and neither
    // notched nor primary, the result is 3. An empty list gives no targets in any mode.
    const std::vector<Row> rows = {
        {"housing only: the notched screen",
         NotchDisplayMode::notchOnly,
         {plainPrimary, notchedSecond, plainThird},
         {2}},
        {"housing only, none notched: the primary", NotchDisplayMode::notchOnly, {plainThird, plainPrimary}, {1}},
        {"housing only, no primary: the first", NotchDisplayMode::notchOnly, {plainThird, {4, false, false}}, {3}},
        {"main screen: the primary, not the notched one",
         NotchDisplayMode::mainScreen,
         {notchedSecond, plainPrimary},
         {1}},
        {"main screen, no primary: the first", NotchDisplayMode::mainScreen, {notchedSecond, plainThird}, {2}},
        {"all screens, in candidate order",
         NotchDisplayMode::allScreens,
         {plainThird, plainPrimary, notchedSecond},
         {3, 1, 2}},
        {"no candidates, housing only", NotchDisplayMode::notchOnly, {}, {}},
        {"no candidates, main screen", NotchDisplayMode::mainScreen, {}, {}},
        {"no candidates, all screens", NotchDisplayMode::allScreens, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ScreenCandidate::targets(row.mode, row.candidates), row.targets);
    }
}
