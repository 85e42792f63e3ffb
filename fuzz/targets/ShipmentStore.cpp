/*
 * Fills in-memory defaults with fuzzed values, builds a shipment store on them and queries it,
 * checking no result.
 */
#include "FuzzInput.h"
#include "FuzzTargets.h"

#include <HubCore/Platform/InMemoryDefaults.h>
#include <ModuleShipments/Storage/ShipmentStore.h>

namespace BrimvaleFuzz::ShipmentStore {

int fuzzOne(const uint8_t* data, size_t size)
{
    using Store = ModuleShipments::ShipmentStore;
    FuzzInput input(data, size);
    HubCore::InMemoryDefaults defaults;
    (void)defaults.setValue(Store::lastCarrierKey(), input.string());
    (void)defaults.setValue(Store::itemsKey(), input.rest());
    // Both keys are written before this, so the constructor can already find them.
    Store store(defaults);
    (void)store.active();
    (void)store.delivered();
    return 0;
}

} // namespace BrimvaleFuzz::ShipmentStore
