#pragma once

#include <ModuleShipments/Commands/ShipmentAnswer.h>
#include <ModuleShipments/Commands/ShipmentChoice.h>
#include <ModuleShipments/Models/Shipment.h>

#include <HubCore/Module/CommandOutcome.h>

#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace NotchKit {
class ActivityPosting;
}

namespace ModuleShipments {

class ShipmentStore;
class ShipmentTracker;

// What the shipments module can be asked to do; each command that acts answers as a reply peek
// too. Main thread only.
class ShipmentsCommands {
public:
    // Opens the island on a page, given by module id.
    using IslandOpener = std::function<void(const QString& tab)>;

    // All but `openIsland` must outlive the commands; without an opener the island is left as it is.
    ShipmentsCommands(ShipmentStore& store, ShipmentTracker& tracker, NotchKit::ActivityPosting& replies,
                      IslandOpener openIsland);

    // The parcels on their way, newest first.
    QList<ShipmentChoice> shipmentChoices() const;
    // Any saved parcel, delivered or not.
    std::optional<ShipmentChoice> shipmentChoice(const QUuid& id) const;

    // With an id, opens that parcel's page. Without one: opens the only parcel on its way, or
    // answers with the list (none, or several) and opens the island on the shipments page.
    ShipmentAnswer locateShipment(const std::optional<QUuid>& id);
    // Takes the number as typed.
    HubCore::CommandOutcome addShipment(const QString& number, ShipmentCarrier carrier,
                                        const std::optional<QString>& name = std::nullopt);
    HubCore::CommandOutcome markDelivered(const QUuid& id);
    // Opens a parcel's page from a view: a peek only when the number was copied or nothing opened.
    void track(const Shipment& shipment);

private:
    ShipmentAnswer openPage(const Shipment& shipment);
    void reply(const HubCore::CommandOutcome& outcome);

    ShipmentStore& m_store;
    ShipmentTracker& m_tracker;
    NotchKit::ActivityPosting& m_replies;
    IslandOpener m_openIsland;
};

} // namespace ModuleShipments
