/*
 * Checks how a screen's measurements become either a camera notch or a floating pill, and where
 * the island and its panel then sit. Fake screens and plain numbers feed the same rule through two
 * constructors, and the resulting geometry is compared with worked figures. Placement figures are
 * written with y upward and flipped before comparing. The last test reads the real primary screen,
 * so it needs a running QGuiApplication.
 */
#include "NotchStatePrinting.h"

#include <NotchKit/Geometry/NotchGeometry.h>
#include <NotchKit/Geometry/QtScreenDescription.h>

#include <TestSupport/FakeScreen.h>

#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace NotchKit;
using TestSupport::FakeScreen;

namespace {

// Worked figures are often given with y growing upward from the bottom of the primary screen;
// this turns such a rectangle into Qt's downward coordinates.
QRectF fromUpwardY(const QRectF& rect, double primaryScreenHeight)
{
    // The upper edge, y + height when counted upward, becomes the downward y. With a primary
    // height of 1080, an island at y 1028 and 46 tall lands at 1080 - 1028 - 46 = 6.
    return QRectF(rect.x(), primaryScreenHeight - rect.y() - rect.height(), rect.width(), rect.height());
}

FakeScreen screen(QRectF frame, double menuBar, std::optional<ScreenHousing> housing = std::nullopt)
{
    FakeScreen s;
    s.frameRect = frame;
    // Only the top edge moves, so the menu bar height is the gap between the two rectangles.
    s.visibleRect = frame.adjusted(0, menuBar, 0, 0);
    s.cameraHousing = housing;
    return s;
}

} // namespace

TEST(NotchGeometry, readsHousingOrPillFromAScreen)
{
    struct Case {
        const char* name;
        FakeScreen screen;
        bool forcePill;
        bool hasNotch;
        QSizeF notchSize;
        double topOffset;
        double cameraGap;
    };
    const QRectF builtIn(0, 0, 1512, 982);
    const ScreenHousing housing{32, 661, 661};
    FakeScreen hiddenMenuBar = screen(QRectF(0, 0, 1920, 1080), 0);
    // Frame and visible area coincide here, so they yield no menu bar height and this thickness
    // decides the pill's height.
    hiddenMenuBar.thickness = 22;
    // The notch is what the side areas leave free, 1512 - 661 - 661 = 190 wide, and as tall as the
    // safe area. Areas of 756 + 756 leave 0 and a safe area of 0 has no height, so both fall back
    // to a pill: 200 wide, as tall as the menu bar, 6 below the top edge and with no camera gap.
    const Case cases[] = {
        {"housing", screen(builtIn, 37, housing), false, true, QSizeF(190, 32), 0, 190},
        {"housing forced to a pill", screen(builtIn, 37, housing), true, false, QSizeF(200, 37), 6, 0},
        {"external display", screen(QRectF(1512, 0, 1920, 1080), 24), false, false, QSizeF(200, 24), 6, 0},
        {"hidden menu bar takes the status bar's thickness", hiddenMenuBar, false, false, QSizeF(200, 22), 6, 0},
        {"areas cover the whole width", screen(builtIn, 37, ScreenHousing{32, 756, 756}), false, false, QSizeF(200, 37),
         6, 0},
        {"no safe area below the top edge", screen(builtIn, 37, ScreenHousing{0, 661, 661}), false, false,
         QSizeF(200, 37), 6, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const NotchGeometry geometry(row.screen, row.forcePill);
        EXPECT_EQ(geometry.screenFrame, row.screen.frameRect);
        EXPECT_EQ(geometry.hasNotch, row.hasNotch);
        EXPECT_EQ(geometry.notchSize, row.notchSize);
        EXPECT_EQ(geometry.topOffset(), row.topOffset);
        EXPECT_EQ(geometry.cameraGap(), row.cameraGap);
    }
}

TEST(NotchGeometry, appliesTheSameRuleToPlainNumbers)
{
    struct Case {
        const char* name;
        double safeAreaTop;
        std::optional<double> left;
        std::optional<double> right;
        double menuBarHeight;
        bool forcePill;
        NotchGeometry expected;
    };
    const QRectF frame(0, 0, 1512, 982);
    // 1512 - 600 - 700 = 212 gives a notch, while 1512 - 800 - 800 = -88 gives a pill, as does a
    // missing area. With a menu bar of 0 the pill is still 1 high.
    const Case cases[] = {
        {"housing", 38, 600, 700, 24, false, NotchGeometry(frame, QSizeF(212, 38), true)},
        {"one area missing", 38, 600, std::nullopt, 24, false, NotchGeometry(frame, QSizeF(200, 24), false)},
        {"forced pill", 38, 600, 700, 24, true, NotchGeometry(frame, QSizeF(200, 24), false)},
        {"no menu bar", 0, std::nullopt, std::nullopt, 0, false, NotchGeometry(frame, QSizeF(200, 1), false)},
        {"negative remainder", 38, 800, 800, 30, false, NotchGeometry(frame, QSizeF(200, 30), false)},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(NotchGeometry(frame, row.safeAreaTop, row.left, row.right, row.menuBarHeight, row.forcePill),
                  row.expected);
    }
}

TEST(NotchGeometry, placesIslandAndPanelAtTheTopEdge)
{
    // Also used to flip the second screen, whose own height of 800 would give wrong results: its
    // top is at 1080 - 200 - 800 = 80.
    const double primaryHeight = 1080;
    struct Case {
        const char* name;
        NotchGeometry geometry;
        QSizeF island;
        QRectF islandUpward;
        QRectF panelUpward;
    };
    const QRectF primary(0, 0, 1920, 1080);
    // A screen right of the primary one, 200 above its bottom: upward (1920, 200, 1280, 800).
    const QRectF beside = fromUpwardY(QRectF(1920, 200, 1280, 800), primaryHeight);
    // Island and panel are centred on their screen: on the primary one 960 - 150 = 810 and 960 -
    // 378 = 582. A pill's island sits 6 below the top while the panel touches the edge, so the
    // lower screen has them at 86 and 80. In the last row the island keeps its 655.5; only the
    // panel is rounded.
    const Case cases[] = {
        {"pill", NotchGeometry(primary, QSizeF(200, 24), false), QSizeF(300, 46), QRectF(810, 1028, 300, 46),
         QRectF(582, 588, 756, 492)},
        {"housing", NotchGeometry(primary, QSizeF(190, 32), true), QSizeF(430, 46), QRectF(745, 1034, 430, 46),
         QRectF(582, 588, 756, 492)},
        {"pill on a lower screen", NotchGeometry(beside, QSizeF(200, 24), false), QSizeF(300, 46),
         QRectF(2410, 948, 300, 46), QRectF(2182, 508, 756, 492)},
        // Middle at 755.5: 377.5 rounds away from zero to 378.
        {"panel on a half pixel", NotchGeometry(QRectF(0, 0, 1511, 1080), QSizeF(200, 24), false), QSizeF(200, 24),
         QRectF(655.5, 1050, 200, 24), QRectF(378, 588, 756, 492)},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.geometry.islandFrame(row.island), fromUpwardY(row.islandUpward, primaryHeight));
        EXPECT_EQ(row.geometry.panelFrame(), fromUpwardY(row.panelUpward, primaryHeight));
    }
    EXPECT_EQ(NotchGeometry::panelSize, QSizeF(756, 492));
}

TEST(QtScreenDescription, describesARealScreenAsAPill)
{
    QScreen* primary = QGuiApplication::primaryScreen();
    ASSERT_NE(primary, nullptr);
    const QtScreenDescription description(primary);
    EXPECT_EQ(description.frame(), QRectF(primary->geometry()));
    EXPECT_EQ(description.visibleFrame(), QRectF(primary->availableGeometry()));
    EXPECT_FALSE(description.housing().has_value());

    const NotchGeometry geometry(description, false);
    EXPECT_FALSE(geometry.hasNotch);
    EXPECT_EQ(geometry.notchSize.width(), 200);
    // The height depends on the machine's available area, so only the lower bound can be checked.
    EXPECT_GE(geometry.notchSize.height(), 1);

    // The areas take 200 together, so the screen must be wider than that for a notch to remain.
    const QtScreenDescription withHousing(primary, ScreenHousing{32, 100, 100});
    EXPECT_TRUE(NotchGeometry(withHousing, false).hasNotch);
    EXPECT_FALSE(NotchGeometry(withHousing, true).hasNotch);
}
