#include <NotchKit/Window/FullscreenDetector.h>
#include <NotchKit/Window/X11FullscreenSource.h>

#include <TestSupport/FakeScreen.h>

#include <gtest/gtest.h>

using namespace NotchKit;
using FullscreenDetector::ClosedRange;
using FullscreenDetector::Display;
using FullscreenDetector::Window;

namespace {

constexpr DisplayID pillID = 11;
constexpr DisplayID housingID = 22;
constexpr qint32 player = 400;
constexpr qint32 other = 500;

// Side by side: a screen without a housing, and one whose full-screen windows start 32 to 37 px
// below the top edge.
const Display pill{pillID, QRectF(0, 0, 1512, 982), std::nullopt};
const Display housing{housingID, QRectF(1512, 0, 1512, 982), ClosedRange{32, 37}};

Window window(qint32 pid, QRectF bounds, double alpha = 1.0) { return Window{pid, bounds, alpha}; }
Window fullPill(qint32 pid = player) { return window(pid, pill.bounds); }
Window belowTop(const Display& display, double top, qint32 pid = player)
{
    const QRectF& b = display.bounds;
    return window(pid, QRectF(b.left(), b.top() + top, b.width(), b.height() - top));
}

struct Row {
    const char* name;
    std::vector<Window> windows;
    std::vector<Display> displays;
    DisplayIDSet covered;
};

} // namespace

TEST(FullscreenDetector, coversDisplaysByTheFrontmostDisplaySizedWindow)
{
    const std::vector<Display> both{pill, housing};
    const std::vector<Row> rows{
        {"no displays", {fullPill()}, {}, {}},
        {"no windows", {}, both, {}},
        {"a window filling the screen", {fullPill()}, both, {pillID}},
        {"a window beginning below the camera housing", {belowTop(housing, 33)}, both, {housingID}},
        {"the camera band widened by 1 at the bottom", {belowTop(housing, 38)}, both, {housingID}},
        {"below the widened camera band", {belowTop(housing, 38.5)}, both, {}},
        {"above the widened camera band", {belowTop(housing, 30.5)}, both, {}},
        {"the same shape without a housing", {belowTop(pill, 33)}, both, {}},
        {"top edge within 1 without a housing", {belowTop(pill, 1)}, both, {pillID}},
        {"left edge off by 1", {window(player, QRectF(1, 0, 1512, 982))}, both, {pillID}},
        {"left edge off by 2", {window(player, QRectF(2, 0, 1510, 982))}, both, {}},
        {"width off by more than 1", {window(player, QRectF(0, 0, 1510.5, 982))}, both, {}},
        {"bottom edge off by more than 1", {window(player, QRectF(0, 0, 1512, 980))}, both, {}},
        {"another application's window in front", {window(other, QRectF(100, 100, 40, 40)), fullPill()}, both, {}},
        {"a tiny window in front is ignored", {window(other, QRectF(100, 100, 39, 300)), fullPill()}, both, {pillID}},
        {"a transparent window in front is ignored",
         {window(other, QRectF(100, 100, 400, 300), 0.0), fullPill()},
         both,
         {pillID}},
        {"the application's own window in front",
         {window(player, QRectF(100, 100, 400, 300)), fullPill()},
         both,
         {pillID}},
        {"other applications' windows behind stay mapped",
         {fullPill(), window(other, QRectF(0, 0, 800, 600))},
         both,
         {pillID}},
        {"only the first display-sized window is tested",
         {window(other, QRectF(100, 100, 400, 300)), fullPill(player), fullPill(other)},
         both,
         {}},
        {"a window on the other display does not count",
         {window(other, QRectF(1600, 100, 400, 300)), fullPill()},
         both,
         {pillID}},
        {"a window touching the display's edge is not on it",
         {window(other, QRectF(1512 - 400, 100, 400, 300)), belowTop(housing, 34)},
         both,
         {housingID}},
        {"a window spanning both displays is on both",
         {window(other, QRectF(1400, 100, 400, 300)), fullPill(), belowTop(housing, 34)},
         both,
         {}},
        {"each display on its own", {fullPill(), belowTop(housing, 32, other)}, both, {pillID, housingID}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FullscreenDetector::coveredDisplays(row.windows, row.displays), row.covered);
    }
}

TEST(X11FullscreenSource, measuresDisplaysInDevicePixelsWithTheirCameraBand)
{
    TestSupport::FakeScreen screen;
    screen.frameRect = QRectF(1512, 0, 1512, 982);
    screen.visibleRect = QRectF(1512, 37, 1512, 945);
    EXPECT_EQ(X11FullscreenSource::display(3, screen, 2.0), (Display{3, QRectF(1512, 0, 3024, 1964), std::nullopt}));

    screen.cameraHousing = ScreenHousing{32, 600, 600};
    EXPECT_EQ(X11FullscreenSource::display(3, screen, 2.0).cameraInset, (ClosedRange{64, 74}));
    // A housing deeper than the top panel: the band is the housing alone.
    screen.cameraHousing = ScreenHousing{40, 600, 600};
    EXPECT_EQ(X11FullscreenSource::display(3, screen, 1.0).cameraInset, (ClosedRange{40, 40}));
}
