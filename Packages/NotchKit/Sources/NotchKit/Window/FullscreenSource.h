#pragma once

#include <NotchKit/Window/FullscreenDetector.h>

#include <functional>
#include <vector>

namespace NotchKit {

// Where full-screen detection takes its snapshots from, and what tells it to look again.
class FullscreenSource {
public:
    virtual ~FullscreenSource() = default;

    // The visible windows of other processes, front to back.
    virtual std::vector<FullscreenDetector::Window> currentWindows() = 0;
    virtual std::vector<FullscreenDetector::Display> currentDisplays() = 0;

    // From now on calls `onTrigger` on the main thread whenever the answer may have changed
    // (another desktop, another active window, a window entering or leaving full screen, a screen
    // change), until stopWatching().
    virtual void startWatching(std::function<void()> onTrigger) = 0;
    virtual void stopWatching() = 0;
};

} // namespace NotchKit
