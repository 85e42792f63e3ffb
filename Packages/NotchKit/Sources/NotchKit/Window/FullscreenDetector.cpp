/*
 * Works from the two lists alone and keeps nothing between calls. For each display it filters the
 * visible, large enough windows in their given order, picks the first whose frame fits the
 * display, then checks who owns those ahead of it. The result is only as good as that
 * front-to-back order.
 */
#include <NotchKit/Window/FullscreenDetector.h>

#include <cmath>

namespace NotchKit::FullscreenDetector {

namespace {

constexpr double minimumWindowSide = 40;
constexpr double edgeTolerance = 1;

bool isOnDisplay(const Window& window, const Display& display)
{
    // Written as a negation so that a NaN opacity is rejected too.
    if (!(window.alpha > 0) || window.bounds.width() < minimumWindowSide || window.bounds.height() < minimumWindowSide)
        return false;
    // Windows that merely touch the display's edge overlap by zero and drop out; one spanning two
    // displays counts on both.
    const QRectF overlap = window.bounds.intersected(display.bounds);
    return overlap.width() > 0 && overlap.height() > 0;
}

bool isClose(double a, double b) { return std::abs(a - b) <= edgeTolerance; }

bool matchesDisplay(const QRectF& frame, const Display& display)
{
    const QRectF& screen = display.bounds;
    // Height is not compared, so a frame starting below the camera housing still reaches the
    // top-edge checks.
    if (!isClose(frame.left(), screen.left()) || !isClose(frame.width(), screen.width())
        || !isClose(frame.bottom(), screen.bottom()))
        return false;
    if (isClose(frame.top(), screen.top()))
        return true;
    if (!display.cameraInset)
        return false;
    const double below = frame.top() - screen.top();
    // With an inset of 30 to 40, tops from 29 to 41 below the edge pass.
    return display.cameraInset->lowerBound - edgeTolerance <= below
           && below <= display.cameraInset->upperBound + edgeTolerance;
}

} // namespace

DisplayIDSet coveredDisplays(const std::vector<Window>& windows, const std::vector<Display>& displays)
{
    DisplayIDSet covered;
    for (const Display& display : displays) {
        std::vector<const Window*> onDisplay;
        for (const Window& window : windows) {
            if (isOnDisplay(window, display))
                onDisplay.push_back(&window);
        }
        for (std::size_t index = 0; index < onDisplay.size(); ++index) {
            const Window& candidate = *onDisplay[index];
            if (!matchesDisplay(candidate.bounds, display))
                continue;
            bool ownsFront = true;
            // At index 0 nothing is in front, so the candidate covers the display.
            for (std::size_t front = 0; front < index; ++front)
                ownsFront = ownsFront && onDisplay[front]->ownerPID == candidate.ownerPID;
            if (ownsFront)
                covered.insert(display.id);
            // Only the frontmost display-sized window decides.
            break;
        }
    }
    return covered;
}

} // namespace NotchKit::FullscreenDetector
