#pragma once

#include <QRectF>

#include <optional>

namespace NotchKit {

// A camera housing at the top edge of a screen, described by the free areas left and right of it.
struct ScreenHousing {
    // How far the housing reaches down from the top edge.
    double safeAreaTop = 0;
    double leftAreaWidth = 0;
    double rightAreaWidth = 0;

    friend bool operator==(const ScreenHousing&, const ScreenHousing&) = default;
};

// One screen as the island reads it. Rectangles are in Qt's global screen coordinates:
// logical pixels, y grows downward, so a screen's top edge is its frame's top().
class ScreenDescribing {
public:
    virtual ~ScreenDescribing() = default;

    virtual QRectF frame() const = 0;
    // The frame less the desktop's panels.
    virtual QRectF visibleFrame() const = 0;
    // None for screens without a camera housing: the island is then the pill.
    virtual std::optional<ScreenHousing> housing() const = 0;
    // Height assumed for the top band when no panel reserves one.
    virtual double statusBarThickness() const = 0;
};

} // namespace NotchKit
