#pragma once

#include <QRectF>
#include <QtGlobal>

#include <optional>
#include <set>
#include <vector>

namespace NotchKit {

// A screen's display number; keys the islands and the set of full-screen displays.
using DisplayID = quint32;
using DisplayIDSet = std::set<DisplayID>;

// Which displays a full-screen window covers, from a snapshot of the windows and the displays.
// Rectangles are in the window list's space: origin at the top left, y downward.
namespace FullscreenDetector {

struct Window {
    qint32 ownerPID = 0;
    QRectF bounds;
    // Opacity, 0 to 1.
    double alpha = 1.0;

    friend bool operator==(const Window&, const Window&) = default;
};

struct ClosedRange {
    double lowerBound = 0;
    double upperBound = 0;

    friend bool operator==(const ClosedRange&, const ClosedRange&) = default;
};

struct Display {
    DisplayID id = 0;
    QRectF bounds;
    // On a screen with a camera housing: how far below the top edge a full-screen window's top
    // edge may lie. None on other screens.
    std::optional<ClosedRange> cameraInset;

    friend bool operator==(const Display&, const Display&) = default;
};

// `windows` front to back. A display is covered when its frontmost display-sized window has no
// window of another application in front of it. Windows behind that one do not count: on X11 the
// windows of other applications stay mapped behind a full-screen window.
DisplayIDSet coveredDisplays(const std::vector<Window>& windows, const std::vector<Display>& displays);

} // namespace FullscreenDetector

} // namespace NotchKit
