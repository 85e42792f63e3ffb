/*
 * Splits the expanded strip's width around the camera and works out how many items fit in a given
 * width, and in which form. fittingCount measures one form's row, and fitting runs it over the
 * forms for ever smaller counts. candidates lists that same search order without measuring, so the
 * two loops must keep the same nesting: count outside, form inside.
 */
#include <NotchKit/Status/IslandStripMetrics.h>

#include <HubDesign/Tokens/HubIsland.h>
#include <HubDesign/Tokens/HubSize.h>

#include <algorithm>

namespace NotchKit::IslandStripMetrics {

namespace {

// The expanded island's content width, which the two sides and the camera share.
constexpr double stripWidth = HubDesign::HubIsland::expandedWidth - 2 * HubDesign::HubIsland::expandedHorizontalPadding;

} // namespace

double cameraSpace(double cameraGap) { return cameraGap + HubDesign::HubSpacing::s20; }

SideWidths sideWidths(double cameraGap)
{
    const double leading = std::max(0.0, (stripWidth - cameraSpace(cameraGap)) * 0.5);
    // When the camera leaves no room, leading is already 0 and this subtraction goes below zero,
    // so it needs its own clamp.
    const double trailing = std::max(0.0, leading - HubDesign::HubSize::islandStripButton - itemSpacing);
    return {leading, trailing};
}

int fittingCount(const QList<double>& widths, double available)
{
    const double limit = available + fittingTolerance;
    double total = 0;
    int count = 0;
    for (const double width : widths) {
        total += (count == 0 ? 0 : itemSpacing) + width;
        // The negated comparison also stops at a NaN width, which a plain total > limit would let
        // through.
        if (!(total <= limit))
            break;
        ++count;
    }
    return count;
}

Candidate fitting(const QList<QList<double>>& widths, double available)
{
    if (widths.isEmpty())
        return {};
    for (int count = int(widths.first().size()); count >= 1; --count) {
        for (int form = 0; form < widths.size(); ++form) {
            if (fittingCount(widths.at(form), available) >= count)
                return {count, form};
        }
    }
    return {};
}

QList<Candidate> candidates(int itemCount, int formCount)
{
    QList<Candidate> result;
    if (itemCount < 0)
        return result;
    const int forms = std::max(formCount, 1);
    result.reserve(qsizetype(itemCount + 1) * forms);
    for (int count = itemCount; count >= 0; --count) {
        for (int form = 0; form < forms; ++form)
            result.append({count, form});
    }
    return result;
}

} // namespace NotchKit::IslandStripMetrics
