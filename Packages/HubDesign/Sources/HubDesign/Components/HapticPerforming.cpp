/*
 * Hands out one shared do-nothing performer, built on the first call.
 */
#include <HubDesign/Components/HapticPerforming.h>

namespace HubDesign {

HapticPerforming& defaultHapticPerformer()
{
    static NoHapticPerformer performer;
    return performer;
}

} // namespace HubDesign
