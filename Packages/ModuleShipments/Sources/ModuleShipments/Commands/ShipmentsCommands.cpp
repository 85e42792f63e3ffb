/*
 * Carries out the shipment commands: it looks up the parcel, changes the store or opens a tracking
 * page, and has the result put into words. The outcome returned to the caller is the same one that
 * is posted as a reply, so both say the same. Answers about the whole list are not posted, as the
 * island is opened on the shipments page for them.
 */
#include <ModuleShipments/Commands/ShipmentsCommands.h>

#include <ModuleShipments/Commands/ShipmentAnswers.h>
#include <ModuleShipments/ShipmentsModule.h>
#include <ModuleShipments/Storage/ShipmentStore.h>
#include <ModuleShipments/Tracking/ShipmentTracker.h>

#include <NotchKit/State/PostReply.h>

namespace ModuleShipments {

namespace {

ShipmentChoice choice(const Shipment& shipment)
{
    return {shipment.id, shipment.title(),
            displayName(shipment.carrier) + QStringLiteral(" · ") + shipment.trackingNumber};
}

} // namespace

// openIsland may be empty; it is tested before it is called.
ShipmentsCommands::ShipmentsCommands(ShipmentStore& store, ShipmentTracker& tracker, NotchKit::ActivityPosting& replies,
                                     IslandOpener openIsland)
    : m_store(store)
    , m_tracker(tracker)
    , m_replies(replies)
    , m_openIsland(std::move(openIsland))
{
}

QList<ShipmentChoice> ShipmentsCommands::shipmentChoices() const
{
    QList<ShipmentChoice> choices;
    for (const Shipment& shipment : m_store.active())
        choices.append(choice(shipment));
    return choices;
}

// Searches by id and not through active(), so a parcel that is no longer listed there can still be
// found.
std::optional<ShipmentChoice> ShipmentsCommands::shipmentChoice(const QUuid& id) const
{
    const auto shipment = m_store.shipment(id);
    if (!shipment)
        return std::nullopt;
    return choice(*shipment);
}

void ShipmentsCommands::reply(const HubCore::CommandOutcome& outcome)
{
    NotchKit::postReply(m_replies, outcome, QString(ShipmentsModule::moduleID));
}

ShipmentAnswer ShipmentsCommands::openPage(const Shipment& shipment)
{
    // The page is opened while the arguments are evaluated, so the answer describes what really
    // happened, a failure included.
    const ShipmentAnswer answer{ShipmentAnswers::opened(shipment, m_tracker.openTrackingPage(shipment)), false};
    reply(answer.outcome);
    return answer;
}

// A given id is final: if it is not saved, the answer is not found and no other parcel is tried.
ShipmentAnswer ShipmentsCommands::locateShipment(const std::optional<QUuid>& id)
{
    if (id) {
        const auto shipment = m_store.shipment(*id);
        if (!shipment) {
            const ShipmentAnswer answer{ShipmentAnswers::notFound(), false};
            reply(answer.outcome);
            return answer;
        }
        return openPage(*shipment);
    }
    const QList<Shipment> active = m_store.active();
    if (active.size() == 1)
        return openPage(active.front());
    // Reached with no active parcel or with two or more.
    const ShipmentAnswer answer{active.isEmpty() ? ShipmentAnswers::noShipments() : ShipmentAnswers::list(active),
                                true};
    if (m_openIsland)
        m_openIsland(QString(ShipmentsModule::moduleID));
    return answer;
}

HubCore::CommandOutcome ShipmentsCommands::addShipment(const QString& number, ShipmentCarrier carrier,
                                                       const std::optional<QString>& name)
{
    // The time comes from the tracker's environment and not from the system clock directly, so
    // whoever supplies that environment controls it.
    const auto result = m_store.add(number, carrier, name.value_or(QString()), m_tracker.environment().now());
    const HubCore::CommandOutcome outcome = ShipmentAnswers::added(result);
    reply(outcome);
    return outcome;
}

HubCore::CommandOutcome ShipmentsCommands::markDelivered(const QUuid& id)
{
    const auto shipment = m_store.shipment(id);
    if (!shipment) {
        const HubCore::CommandOutcome outcome = ShipmentAnswers::notFound();
        reply(outcome);
        return outcome;
    }
    // Runs only for a saved parcel. The answer is worded from the shipment fetched before this
    // change.
    m_store.setDelivered(true, id);
    const HubCore::CommandOutcome outcome = ShipmentAnswers::delivered(*shipment);
    reply(outcome);
    return outcome;
}

// Unlike openPage, this stays silent on plain success, where the opened page is answer enough. A
// copied number or a failure is still reported, since the user could not tell otherwise.
void ShipmentsCommands::track(const Shipment& shipment)
{
    const auto result = m_tracker.openTrackingPage(shipment);
    if (result != ShipmentTracker::OpenResult::opened)
        reply(ShipmentAnswers::opened(shipment, result));
}

} // namespace ModuleShipments
