#pragma once

#include <HubCore/Module/CommandOutcome.h>

namespace ModuleShipments {

// What locating a parcel answers.
struct ShipmentAnswer {
    HubCore::CommandOutcome outcome;
    // The answer is about the whole list, so the shipments page is the place to look.
    bool showsList = false;

    friend bool operator==(const ShipmentAnswer&, const ShipmentAnswer&) = default;
};

} // namespace ModuleShipments
