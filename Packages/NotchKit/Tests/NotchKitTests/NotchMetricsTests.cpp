/*
 * Checks the outline of the island in each state: its size and two further numbers, worked out
 * from the state, the screen geometry and the measured content. Small builders make a notch, a
 * pill or the inputs that one state needs, and a single table compares the results as whole
 * values. A second test checks the paddings, which depend on the geometry alone.
 */
#include "NotchStatePrinting.h"

#include <NotchKit/Geometry/NotchMetrics.h>

#include <gtest/gtest.h>

using namespace NotchKit;

namespace {

using Inputs = NotchMetrics::ContentInputs;
using Style = NotchActivity::Style;

// One identifier serves the whole peek group, because those rows differ by geometry and inputs,
// not by activity.
const QUuid peekID = QUuid::fromString(QStringLiteral("{0b7a3c1e-4f5d-4e2a-9c1b-7d6e5f4a3b21}"));

NotchGeometry notch(double width, double height, double screenWidth = 1512)
{
    return NotchGeometry(QRectF(0, 0, screenWidth, 982), QSizeF(width, height), true);
}

NotchGeometry pill(double height = 24, double screenWidth = 1920)
{
    return NotchGeometry(QRectF(0, 0, screenWidth, 1080), QSizeF(200, height), false);
}

Inputs compactInputs(int perSide, double sideWidth)
{
    // Fields not set here keep their defaults, so a row varies only the inputs its state is meant
    // to depend on.
    Inputs inputs;
    inputs.compactIndicatorsPerSide = perSide;
    inputs.compactSideContentWidth = sideWidth;
    return inputs;
}

Inputs peekInputs(Style style, double sideWidth)
{
    Inputs inputs;
    inputs.peekStyle = style;
    inputs.peekSideWidth = sideWidth;
    return inputs;
}

Inputs expandedInputs(std::optional<double> contentHeight)
{
    Inputs inputs;
    // An empty height stands for a page that has not reported one yet, which is different from a
    // height of 0.
    inputs.expandedContentHeight = contentHeight;
    return inputs;
}

} // namespace

// On a notch the width is the housing plus two equal sides. A standard peek with content of 60
// gets the minimum side of 120, so 190 + 240 = 430; a preview with 150 gets 150 + 28 = 178, so 190
// + 356 = 546. Compact sides are at least 25, hence 240 even without indicators, and content of 60
// makes 60 + 17 = 77 a side, 344 in total.
TEST(NotchMetrics, outlinesEveryState)
{
    struct Case {
        const char* name;
        NotchState state;
        NotchGeometry geometry;
        Inputs inputs;
        // After the size, the first number is 0 on a notch. On a pill both numbers are equal, half
        // the height up to 32: 46 high gives 23, 138 high gives 32.
        NotchMetrics expected;
    };
    const NotchState peek = NotchState::peek(peekID);
    const NotchState expanded = NotchState::expanded(QStringLiteral("shelf"));
    // Peeks stop at 660 wide and tall pages at 420 high. Screens of 400 and 500 leave 360 and 460,
    // which is 40 less than the screen. A standard peek is 46 high unless the notch needs more, as
    // with 40 + 8 = 48.
    const Case cases[] = {
        {"idle on a notch", NotchState::idle(), notch(190, 32), Inputs(), {QSizeF(190, 32), 0, 10}},
        {"idle on a pill", NotchState::idle(), pill(24), Inputs(), {QSizeF(200, 24), 12, 12}},
        // Two per side: A = 25 + 22 = 47, B = 30 + 17 = 47.
        {"compact by count and content",
         NotchState::compact(),
         notch(190, 32),
         compactInputs(2, 30),
         {QSizeF(284, 32), 0, 12}},
        {"compact with one indicator",
         NotchState::compact(),
         notch(190, 32),
         compactInputs(1, 0),
         {QSizeF(240, 32), 0, 12}},
        {"compact grows with wide content",
         NotchState::compact(),
         notch(190, 32),
         compactInputs(1, 60),
         {QSizeF(344, 32), 0, 12}},
        {"compact with no indicators",
         NotchState::compact(),
         notch(190, 32),
         compactInputs(0, 0),
         {QSizeF(240, 32), 0, 12}},
        {"compact on a pill", NotchState::compact(), pill(24), compactInputs(3, 0), {QSizeF(338, 24), 12, 12}},
        {"standard peek raised to its minimum side",
         peek,
         notch(190, 32),
         peekInputs(Style::standard, 60),
         {QSizeF(430, 46), 0, 22}},
        {"preview peek", peek, notch(190, 38), peekInputs(Style::preview, 150), {QSizeF(546, 64), 0, 26}},
        {"preview peek raised to its minimum side",
         peek,
         notch(190, 38),
         peekInputs(Style::preview, 0),
         {QSizeF(450, 64), 0, 26}},
        {"standard peek below a deep notch",
         peek,
         notch(190, 40),
         peekInputs(Style::standard, 92),
         {QSizeF(430, 48), 0, 22}},
        {"standard peek on a pill", peek, pill(24), peekInputs(Style::standard, 92), {QSizeF(280, 46), 23, 23}},
        {"wide standard peek on a pill", peek, pill(24), peekInputs(Style::standard, 150), {QSizeF(352, 46), 23, 23}},
        {"preview peek on a pill", peek, pill(24), peekInputs(Style::preview, 0), {QSizeF(280, 64), 32, 32}},
        {"wide peek capped", peek, notch(190, 32), peekInputs(Style::standard, 400), {QSizeF(660, 46), 0, 22}},
        {"showcase on a notch", peek, notch(190, 32, 1512), peekInputs(Style::showcase, 300), {QSizeF(440, 158), 0, 32}},
        {"showcase on a narrow pill screen",
         peek,
         pill(24, 400),
         peekInputs(Style::showcase, 0),
         {QSizeF(360, 138), 32, 32}},
        {"expanded before the page reports",
         expanded,
         notch(190, 32),
         expandedInputs(std::nullopt),
         {QSizeF(660, 200), 0, 32}},
        {"expanded with tall content", expanded, notch(190, 32), expandedInputs(600), {QSizeF(660, 420), 0, 32}},
        {"expanded on a pill", expanded, pill(24), expandedInputs(100), {QSizeF(660, 160), 32, 32}},
        {"expanded on a narrow screen",
         expanded,
         pill(24, 500),
         expandedInputs(std::nullopt),
         {QSizeF(460, 200), 32, 32}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(NotchMetrics(row.state, row.geometry, row.inputs), row.expected);
    }
}

TEST(NotchMetrics, paddingsFollowTheHousing)
{
    // On a notch these paddings are its height plus 8: 32 gives 40 and 37 gives 45. A pill has
    // fixed values, and its strip is 32 although the pill itself is 24 high.
    EXPECT_EQ(NotchMetrics::showcaseTopPadding(notch(190, 32)), 40);
    EXPECT_EQ(NotchMetrics::showcaseTopPadding(pill()), 20);
    EXPECT_EQ(NotchMetrics::expandedContentTopPadding(notch(190, 37)), 45);
    EXPECT_EQ(NotchMetrics::expandedContentTopPadding(pill()), 40);
    EXPECT_EQ(NotchMetrics::expandedStripHeight(notch(190, 37)), 37);
    EXPECT_EQ(NotchMetrics::expandedStripHeight(pill()), 32);
}
