#pragma once

#include <NotchKit/Geometry/ScreenDescribing.h>

#include <QPointer>
#include <QScreen>

namespace NotchKit {

// A QScreen as the island sees it. Linux screens report no camera housing, so the island is the
// pill; a housing can be described by hand to lay a screen out as one with a camera housing.
class QtScreenDescription final : public ScreenDescribing {
public:
    // The top band's height when no top panel reserves one, as tall as a usual desktop top panel.
    static constexpr double fallbackStatusBarThickness = 24;

    explicit QtScreenDescription(QScreen* screen, std::optional<ScreenHousing> housing = std::nullopt);

    QRectF frame() const override;
    QRectF visibleFrame() const override;
    std::optional<ScreenHousing> housing() const override { return m_housing; }
    double statusBarThickness() const override { return fallbackStatusBarThickness; }

private:
    // Screens go away with their monitor; a gone screen reads as empty.
    QPointer<QScreen> m_screen;
    std::optional<ScreenHousing> m_housing;
};

} // namespace NotchKit
