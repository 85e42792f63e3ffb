/*
 * Picks the spring for the island's growth; any style but calm gets the standard one.
 */
#include <NotchKit/State/IslandMotionStyle.h>

#include <HubDesign/Tokens/HubMotion.h>

namespace NotchKit {

HubDesign::HubAnimation expand(IslandMotionStyle style)
{
    return style == IslandMotionStyle::calm ? HubDesign::HubMotion::expandCalm : HubDesign::HubMotion::expand;
}

} // namespace NotchKit
