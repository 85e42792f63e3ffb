#pragma once

#include <App/Intents/AutomationCatalogue.h>

namespace NotchKit {
struct AppServices;
}

namespace Brimvale {

// "Add Shipment" and "Where Is My Shipment", with the "Carrier" option list and the
// "Shipment" entity they name parcels by.
void addShipmentActions(AutomationCatalogue& catalogue, const NotchKit::AppServices& services);

} // namespace Brimvale
