/*
 * Passes typed text on to the store and turns its variant answer into a bool, so a form learns
 * only whether the number was refused.
 */
#include <ModuleShipments/Views/ShipmentForm.h>

#include <ModuleShipments/Storage/ShipmentStore.h>
#include <ModuleShipments/Tracking/ShipmentTracker.h>

namespace ModuleShipments::ShipmentForm {

bool isBlank(const QString& number)
{
    for (const QChar c : number)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            return false;
    // Empty text never enters the loop, so it counts as blank too.
    return true;
}

bool add(ShipmentTracker& tracker, const QString& number, const QString& name)
{
    ShipmentStore& store = tracker.store();
    const ShipmentStore::AddResult result = store.add(number, store.lastCarrier(), name, tracker.environment().now());
    return !std::holds_alternative<ShipmentStore::InvalidNumber>(result);
}

} // namespace ModuleShipments::ShipmentForm
