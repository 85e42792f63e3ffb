#pragma once

#include <HubDesign/Tokens/HubSpacing.h>

#include <QHashFunctions>
#include <QList>

// How the strip's items are spaced and how many of one side fit beside the camera. Widths are
// in logical pixels; a side's items run from the screen edge toward the camera.
namespace NotchKit::IslandStripMetrics {

// Between two neighbouring items of one side.
inline constexpr double itemSpacing = HubDesign::HubSpacing::s10;
// A row may overrun its width by this much and still count as fitting, so rounding in measured
// text widths never drops an item.
inline constexpr double fittingTolerance = 0.5;

// The room the camera housing takes from the strip, margins included.
double cameraSpace(double cameraGap);

struct SideWidths {
    double leading = 0;
    double trailing = 0;

    friend bool operator==(const SideWidths&, const SideWidths&) = default;
};

// The trailing side also holds the settings button, so it is narrower than the leading side.
SideWidths sideWidths(double cameraGap);

// One way to fill a side: the first `count` items from the screen edge, in display form `form`.
struct Candidate {
    int count = 0;
    int form = 0;

    friend bool operator==(const Candidate&, const Candidate&) = default;
};

inline size_t qHash(const Candidate& candidate, size_t seed = 0) noexcept
{
    return qHashMulti(seed, candidate.count, candidate.form);
}

// How many items, from the screen edge, fit in `available` in one form.
int fittingCount(const QList<double>& widths, double available);

// The most items that fit in any form, in the fullest form that holds that many; `widths` has one
// list per form, fullest first. Items nearest the camera are dropped first. (0, 0) when nothing fits.
Candidate fitting(const QList<QList<double>>& widths, double available);

// Every choice in the order `fitting` tries them, down to showing nothing: from `itemCount` items
// to none, each count in every form (at least one). Empty for a negative count.
QList<Candidate> candidates(int itemCount, int formCount);

} // namespace NotchKit::IslandStripMetrics
