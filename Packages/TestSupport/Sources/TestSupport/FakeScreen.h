#pragma once

// Header only: TestSupport does not link NotchKit, only the tests that include this do.
#include <NotchKit/Geometry/ScreenDescribing.h>

namespace TestSupport {

// A screen described by hand, with or without a camera housing.
struct FakeScreen final : NotchKit::ScreenDescribing {
    QRectF frameRect;
    QRectF visibleRect;
    std::optional<NotchKit::ScreenHousing> cameraHousing;
    double thickness = 24;

    QRectF frame() const override { return frameRect; }
    QRectF visibleFrame() const override { return visibleRect; }
    std::optional<NotchKit::ScreenHousing> housing() const override { return cameraHousing; }
    double statusBarThickness() const override { return thickness; }
};

} // namespace TestSupport
