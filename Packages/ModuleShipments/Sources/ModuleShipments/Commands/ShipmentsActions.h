#pragma once

namespace NotchKit {
class AutomationCataloguing;
class CommandRunner;
} // namespace NotchKit

namespace ModuleShipments {

class ShipmentsModule;

// "Add Shipment" and "Where Is My Shipment", with the "Carrier" option list and the
// "Shipment" entity they name parcels by.
void addShipmentsActions(NotchKit::AutomationCataloguing& catalogue, const NotchKit::CommandRunner& runner,
                         ShipmentsModule& module);

} // namespace ModuleShipments
