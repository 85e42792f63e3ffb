/*
 * Turns the island's state, the screen's geometry and the measured content into a size and corner
 * radii. measure() picks one layout per state. Idle, compact and ordinary peeks get their corners
 * from outline(), while the showcase and the open island set their own, since on a pill they are
 * rounded boxes and not capsules. The static paddings feed these same layouts, so content placed
 * with them lines up with the outline. Nothing is kept between calls.
 */
#include <NotchKit/Geometry/NotchMetrics.h>

#include <HubDesign/Tokens/HubIsland.h>
#include <HubDesign/Tokens/HubSpacing.h>

#include <algorithm>

namespace NotchKit {

namespace HubIsland = HubDesign::HubIsland;
namespace HubSpacing = HubDesign::HubSpacing;

namespace {

using Style = NotchActivity::Style;

// The peek layout's horizontal padding and the space it keeps beside the camera; its content
// and this outline must agree.
constexpr double peekHorizontalPadding = HubSpacing::s18;
constexpr double peekCameraSpacing = HubSpacing::s10;
// Between the two sides of a peek on a pill, where there is no camera gap.
constexpr double peekPillSideSpacing = HubSpacing::s16;
// The open island and the showcase keep this much of the screen's width free in all.
constexpr double screenWidthMargin = 2 * HubSpacing::s20;

// The radius passed in counts only with a housing, where the top corners stay square against the
// screen edge. On a pill it is ignored: a height of 32 gives 16 at every corner.
NotchMetrics outline(const NotchGeometry& geometry, QSizeF size, double notchBottomRadius)
{
    // A pill has fully round ends.
    if (!geometry.hasNotch)
        return NotchMetrics(size, size.height() / 2, size.height() / 2);
    return NotchMetrics(size, 0, notchBottomRadius);
}

NotchMetrics compact(const NotchGeometry& geometry, const NotchMetrics::ContentInputs& content)
{
    const QSizeF notch = geometry.notchSize;
    // The base side width already holds the first indicator, so only further ones add a step: 0 or
    // 1 adds nothing, 3 adds two steps.
    const double byCount = HubIsland::compactSideWidth
                           + HubIsland::compactIndicatorStep * std::max(0, content.compactIndicatorsPerSide - 1);
    const double byContent = content.compactSideContentWidth + HubIsland::compactInset
                             + HubIsland::compactCameraSpacing;
    // Both sides get the larger width, even if one holds less, because the island is centred on
    // the screen and unequal sides would shift the gap off the camera.
    const QSizeF size(notch.width() + 2 * std::max(byCount, byContent), notch.height());
    return outline(geometry, size, HubIsland::compactRadius);
}

NotchMetrics peek(const NotchGeometry& geometry, const NotchMetrics::ContentInputs& content)
{
    const QSizeF notch = geometry.notchSize;
    const bool preview = content.peekStyle == Style::preview;
    const double side = std::max(content.peekSideWidth,
                                 preview ? HubIsland::peekPreviewMinimumSideWidth : HubIsland::peekMinimumSideWidth);
    const double height = preview ? HubIsland::peekPreviewHeight : HubIsland::peekHeight;
    const double radius = preview ? HubIsland::peekPreviewRadius : HubIsland::peekRadius;

    // With a housing, each side carries its own padding and camera spacing around the notch. On a
    // pill the two sides share one spacing between them, and the minimum pill width applies.
    double width = geometry.hasNotch ? notch.width() + 2 * (side + peekHorizontalPadding + peekCameraSpacing)
                                     : std::max(HubIsland::peekMinimumPillWidth,
                                                2 * side + 2 * peekHorizontalPadding + peekPillSideSpacing);
    // The panel window's width is built from this same constant, so a peek with long content is
    // cut here and does not outgrow the window.
    width = std::min(width, HubIsland::expandedWidth);
    if (!geometry.hasNotch)
        return outline(geometry, QSizeF(width, height), radius);
    // A peek must reach below the housing to be seen, so a tall housing pushes the height up: at
    // 40 high, the peek is at least 40 plus the overhang.
    return outline(geometry, QSizeF(width, std::max(height, notch.height() + HubIsland::peekMinimumOverhang)), radius);
}

// Takes no measured content: the content height is fixed, and only the screen's width and the
// housing change the result.
NotchMetrics showcase(const NotchGeometry& geometry)
{
    const double width = std::min(geometry.screenFrame.width() - screenWidthMargin, HubIsland::peekShowcaseWidth);
    const double height = NotchMetrics::showcaseTopPadding(geometry) + HubIsland::peekShowcaseContentHeight
                          + HubIsland::peekShowcaseBottomPadding;
    return NotchMetrics(QSizeF(width, height), geometry.hasNotch ? 0 : HubIsland::expandedRadius,
                        HubIsland::expandedRadius);
}

NotchMetrics expanded(const NotchGeometry& geometry, const NotchMetrics::ContentInputs& content)
{
    const double width = std::min(geometry.screenFrame.width() - screenWidthMargin, HubIsland::expandedWidth);
    // Until the open page reports its height, a placeholder stands in, so the island can open
    // before its content is measured.
    const double contentHeight = content.expandedContentHeight.value_or(HubIsland::expandedPlaceholderContentHeight);
    // Taller content scrolls inside the page.
    const double height = std::min(HubIsland::expandedMaximumHeight, NotchMetrics::expandedStripHeight(geometry)
                                                                         + HubIsland::expandedTopSpacing + contentHeight
                                                                         + HubIsland::expandedBottomPadding);
    return NotchMetrics(QSizeF(width, height), geometry.hasNotch ? 0 : HubIsland::expandedRadius,
                        HubIsland::expandedRadius);
}

NotchMetrics measure(const NotchState& state, const NotchGeometry& geometry, const NotchMetrics::ContentInputs& content)
{
    switch (state.kind()) {
    case NotchState::Kind::idle: return outline(geometry, geometry.notchSize, HubIsland::idleRadius);
    case NotchState::Kind::compact: return compact(geometry, content);
    case NotchState::Kind::peek:
        return content.peekStyle == Style::showcase ? showcase(geometry) : peek(geometry, content);
    case NotchState::Kind::expanded: return expanded(geometry, content);
    }
    // Each case above returns, and getting here is undefined behaviour, so a new kind of state
    // needs its own case.
    Q_UNREACHABLE();
}

} // namespace

NotchMetrics::NotchMetrics(QSizeF s, double top, double bottom) : size(s), topRadius(top), bottomRadius(bottom) {}

NotchMetrics::NotchMetrics(const NotchState& state, const NotchGeometry& geometry, const ContentInputs& content)
    : NotchMetrics(measure(state, geometry, content))
{
}

// Content starts below the housing by the same overhang that an ordinary peek keeps as its
// minimum.
double NotchMetrics::showcaseTopPadding(const NotchGeometry& geometry)
{
    return geometry.hasNotch ? geometry.notchSize.height() + HubIsland::peekMinimumOverhang
                             : HubIsland::peekShowcasePillTopPadding;
}

double NotchMetrics::expandedContentTopPadding(const NotchGeometry& geometry)
{
    // expanded() adds these same two terms itself, so a change here must be made there too, or the
    // content and the outline drift apart.
    return expandedStripHeight(geometry) + HubIsland::expandedTopSpacing;
}

double NotchMetrics::expandedStripHeight(const NotchGeometry& geometry)
{
    // Beside a camera the strip is exactly as tall as the housing, so page content begins below
    // it.
    return geometry.hasNotch ? geometry.notchSize.height() : HubIsland::expandedPillStripHeight;
}

} // namespace NotchKit
