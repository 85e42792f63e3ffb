/*
 * Maps each hover delay setting to its design timing in seconds.
 */
#include <NotchKit/State/IslandHoverDelay.h>

#include <HubDesign/Tokens/HubTiming.h>

namespace NotchKit {

double duration(IslandHoverDelay delay)
{
    switch (delay) {
    case IslandHoverDelay::quick: return HubDesign::HubTiming::hoverOpenDelay;
    case IslandHoverDelay::relaxed: return HubDesign::HubTiming::hoverOpenDelayRelaxed;
    case IslandHoverDelay::slow: return HubDesign::HubTiming::hoverOpenDelaySlow;
    }
    // A value outside the enum falls back to the quick delay.
    return HubDesign::HubTiming::hoverOpenDelay;
}

} // namespace NotchKit
