#pragma once

#include <NotchKit/Geometry/ScreenDescribing.h>
#include <NotchKit/Window/FullscreenDetector.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace NotchKit {

// One screen of the desktop as the island controller sees it.
struct ListedScreen {
    // None for a screen that cannot be told apart from others: it gets no island.
    std::optional<DisplayID> id;
    std::shared_ptr<const ScreenDescribing> description;
};

// The desktop's screens and what tells the island that they changed.
class ScreenListing {
public:
    virtual ~ScreenListing() = default;

    // In the desktop's order: the screen that carries the top panel first.
    virtual std::vector<ListedScreen> screens() = 0;
    // From now on calls `onChange` on the main thread after screens were added, removed, resized
    // or rearranged, until stopWatching().
    virtual void startWatching(std::function<void()> onChange) = 0;
    virtual void stopWatching() = 0;
};

} // namespace NotchKit
