#pragma once

#include <ModuleShipments/Models/Shipment.h>
#include <ModuleShipments/Storage/ShipmentStore.h>
#include <ModuleShipments/Tracking/ShipmentTracker.h>

#include <HubCore/Module/CommandOutcome.h>

#include <QList>

namespace ModuleShipments::ShipmentAnswers {

// The words of every shipments command, in the application's language. A parcel is called by
// its name, or by its number when it has none.
HubCore::CommandOutcome opened(const Shipment& shipment, ShipmentTracker::OpenResult result);
HubCore::CommandOutcome noShipments();
HubCore::CommandOutcome notFound();
// Names the first three, in the given order, and counts the rest.
HubCore::CommandOutcome list(const QList<Shipment>& shipments);
HubCore::CommandOutcome added(const ShipmentStore::AddResult& result);
HubCore::CommandOutcome delivered(const Shipment& shipment);

} // namespace ModuleShipments::ShipmentAnswers
