#pragma once

#include <QString>
#include <QUuid>

namespace ModuleShipments {

// A parcel as scripts and pickers name it.
struct ShipmentChoice {
    QUuid id;
    // The parcel's title: its name, or its carrier's name.
    QString title;
    // "Carrier · number", also for a named parcel.
    QString detail;

    friend bool operator==(const ShipmentChoice&, const ShipmentChoice&) = default;
};

} // namespace ModuleShipments
