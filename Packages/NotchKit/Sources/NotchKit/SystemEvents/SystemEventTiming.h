/*
 * Bundles the delays and intervals of the system events into one value whose defaults come from
 * the design tokens, so a caller can override single fields and leave the others as they are.
 */
#pragma once

#include <HubDesign/Tokens/HubTiming.h>

namespace NotchKit {

// The system events' durations, in seconds; tests shorten them.
struct SystemEventTiming {
    double networkLossGrace = HubDesign::HubTiming::networkLossGrace;
    double wakeGrace = HubDesign::HubTiming::systemWakeGrace;
    double internetCheckInterval = HubDesign::HubTiming::internetCheckInterval;
    double internetRetryInterval = HubDesign::HubTiming::internetRetryInterval;
    double internetSettle = HubDesign::HubTiming::internetSettle;
    double downloadSettle = HubDesign::HubTiming::downloadSettle;
    double downloadRecheck = HubDesign::HubTiming::downloadRecheck;
};

} // namespace NotchKit
