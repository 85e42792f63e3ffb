/*
 * Words the results of the shipment commands as outcomes: a full sentence, a title and a short
 * text, with a status where the default does not fit. The functions only build text; changing the
 * store, opening pages and posting the answer are left to the callers. Answers about one parcel
 * carry its own title, while those about the whole list, or about a parcel that could not be found
 * or added, carry the common one.
 */
#include <ModuleShipments/Commands/ShipmentAnswers.h>

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>

namespace ModuleShipments::ShipmentAnswers {

namespace {

// The number tells two unnamed parcels of one carrier apart.
QString label(const Shipment& shipment) { return shipment.name.isEmpty() ? shipment.trackingNumber : shipment.name; }

// A function and not a constant, so the text is translated at each call, with the translators
// installed by then.
QString shipmentsTitle() { return QCoreApplication::translate("ShipmentAnswers", "Shipments"); }

} // namespace

HubCore::CommandOutcome opened(const Shipment& shipment, ShipmentTracker::OpenResult result)
{
    const QString carrier = displayName(shipment.carrier);
    switch (result) {
    case ShipmentTracker::OpenResult::opened:
        return {
            QCoreApplication::translate("ShipmentAnswers", "Opened %1 tracking for %2.").arg(carrier, label(shipment)),
            shipment.title(), QCoreApplication::translate("ShipmentAnswers", "Opened")};
    case ShipmentTracker::OpenResult::numberCopied:
        return {
            QCoreApplication::translate(
                "ShipmentAnswers", "Opened %1 tracking for %2. The tracking number is copied; paste it on the page.")
                .arg(carrier, label(shipment)),
            shipment.title(), QCoreApplication::translate("ShipmentAnswers", "Number copied")};
    case ShipmentTracker::OpenResult::failed:
        return {QCoreApplication::translate("ShipmentAnswers", "Could not open the tracking page for %1.")
                    .arg(label(shipment)),
                shipment.title(), QCoreApplication::translate("ShipmentAnswers", "Could not open"),
                HubCore::HubStatus::warning};
    }
    // Reached only by a value that matches no case. The switch has no default, so a compiler can
    // warn about an enumerator that is not handled.
    return {QString(), shipment.title(), QString()};
}

HubCore::CommandOutcome noShipments()
{
    return {QCoreApplication::translate("ShipmentAnswers",
                                        "You are not tracking any shipments yet. Add one in the island."),
            shipmentsTitle(), QCoreApplication::translate("ShipmentAnswers", "None yet")};
}

HubCore::CommandOutcome notFound()
{
    return {QCoreApplication::translate("ShipmentAnswers", "That shipment is no longer saved."), shipmentsTitle(),
            QCoreApplication::translate("ShipmentAnswers", "Not found"), HubCore::HubStatus::warning};
}

// Expects at least one shipment, since the sentence has no wording for an empty list;
// locateShipment uses noShipments() for that.
HubCore::CommandOutcome list(const QList<Shipment>& shipments)
{
    const auto count = static_cast<int>(shipments.size());
    QStringList labels;
    // first() must not be asked for more than the list holds, so two shipments give min(3, 2) = 2
    // labels.
    for (const Shipment& shipment : shipments.first(std::min<qsizetype>(3, shipments.size())))
        labels.append(label(shipment));
    // translate() fills in %n and picks the plural form before arg() inserts the names, so a name
    // containing "%n" stays as typed.
    QString sentence = QCoreApplication::translate("ShipmentAnswers", "You are tracking %n shipments: %1.", nullptr,
                                                   count)
                           .arg(QLocale().createSeparatedList(labels));
    // With 5 shipments three are named and the rest reads as 5 - 3 = 2 more; with 3 the sentence
    // ends after the names.
    if (count >= 4)
        sentence += u' ' + QCoreApplication::translate("ShipmentAnswers", "And %n more.", nullptr, count - 3);
    return {sentence, shipmentsTitle(),
            QCoreApplication::translate("ShipmentAnswers", "%n on the way", nullptr, count)};
}

// A result that is neither Added nor AlreadyTracked falls through to the last return and is worded
// as a number that was not recognised.
HubCore::CommandOutcome added(const ShipmentStore::AddResult& result)
{
    if (const auto* added = std::get_if<ShipmentStore::Added>(&result)) {
        const Shipment& shipment = added->shipment;
        // Both values go into one arg() call, which replaces the markers in a single pass. With
        // chained calls, a parcel named "%2" would have the carrier put into its name.
        return {QCoreApplication::translate("ShipmentAnswers", "Added %1 (%2) to your shipments.")
                    .arg(label(shipment), displayName(shipment.carrier)),
                shipment.title(), QCoreApplication::translate("ShipmentAnswers", "Added"), HubCore::HubStatus::ok};
    }
    if (const auto* tracked = std::get_if<ShipmentStore::AlreadyTracked>(&result)) {
        const Shipment& shipment = tracked->shipment;
        return {QCoreApplication::translate("ShipmentAnswers", "%1 is already in your shipments.").arg(label(shipment)),
                shipment.title(), QCoreApplication::translate("ShipmentAnswers", "Already added")};
    }
    return {QCoreApplication::translate("ShipmentAnswers", "That does not look like a tracking number."),
            shipmentsTitle(), QCoreApplication::translate("ShipmentAnswers", "Not added"), HubCore::HubStatus::warning};
}

// Only words the change: markDelivered has updated the store before it asks for this.
HubCore::CommandOutcome delivered(const Shipment& shipment)
{
    return {QCoreApplication::translate("ShipmentAnswers", "Marked %1 as delivered.").arg(label(shipment)),
            shipment.title(), QCoreApplication::translate("ShipmentAnswers", "Delivered"), HubCore::HubStatus::ok};
}

} // namespace ModuleShipments::ShipmentAnswers
