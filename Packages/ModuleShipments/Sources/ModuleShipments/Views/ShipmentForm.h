#pragma once

#include <QString>

namespace ModuleShipments {

class ShipmentTracker;

// What the island's add bar and the settings page share: the store decides what a tracking
// number is, the forms only keep blanks away from it.
namespace ShipmentForm {

// Spaces and tabs only: a line break is something the store should see and refuse.
bool isBlank(const QString& number);

// Adds the number and name as typed, for the store's remembered carrier at the tracker's time.
// False when the store refused the number; a number already tracked counts as added.
bool add(ShipmentTracker& tracker, const QString& number, const QString& name);

} // namespace ShipmentForm

} // namespace ModuleShipments
