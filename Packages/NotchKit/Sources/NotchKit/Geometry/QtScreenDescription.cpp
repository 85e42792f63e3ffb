/*
 * Reads both rectangles from the live screen on each call, so a changed resolution or panel shows
 * up without a new description.
 */
#include <NotchKit/Geometry/QtScreenDescription.h>

namespace NotchKit {

QtScreenDescription::QtScreenDescription(QScreen* screen, std::optional<ScreenHousing> housing)
    : m_screen(screen)
    , m_housing(housing)
{
}

QRectF QtScreenDescription::frame() const { return m_screen ? QRectF(m_screen->geometry()) : QRectF(); }

QRectF QtScreenDescription::visibleFrame() const { return m_screen ? QRectF(m_screen->availableGeometry()) : QRectF(); }

} // namespace NotchKit
