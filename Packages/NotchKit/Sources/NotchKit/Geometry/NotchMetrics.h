#pragma once

#include <NotchKit/Geometry/NotchGeometry.h>
#include <NotchKit/State/NotchActivity.h>
#include <NotchKit/State/NotchState.h>

#include <QSizeF>

#include <optional>

namespace NotchKit {

// The island's outline for one state: its size and the radii of its top and bottom corners.
// Cheap enough to compute on every read, so it is never stored.
struct NotchMetrics {
    // What the island's views measured, fed back by the view model.
    struct ContentInputs {
        // Indicators on the fuller side of the camera: half the count, rounded up.
        int compactIndicatorsPerSide = 0;
        // The wider side of the compact strip's content.
        double compactSideContentWidth = 0;
        // The wider side of the peek's content.
        double peekSideWidth = 0;
        NotchActivity::Style peekStyle = NotchActivity::Style::standard;
        // None until the open page has reported its height.
        std::optional<double> expandedContentHeight;

        friend bool operator==(const ContentInputs&, const ContentInputs&) = default;
    };

    QSizeF size;
    // 0: square corners flush with the screen edge.
    double topRadius = 0;
    double bottomRadius = 0;

    NotchMetrics(QSizeF size, double topRadius, double bottomRadius);
    NotchMetrics(const NotchState& state, const NotchGeometry& geometry, const ContentInputs& content);

    // Space above a showcase peek's content.
    static double showcaseTopPadding(const NotchGeometry& geometry);
    // Space above the open island's page content: the strip band and the spacing below it.
    static double expandedContentTopPadding(const NotchGeometry& geometry);
    // The status strip band at the top of the open island.
    static double expandedStripHeight(const NotchGeometry& geometry);

    friend bool operator==(const NotchMetrics&, const NotchMetrics&) = default;
};

} // namespace NotchKit
