/*
 * Holds the parcel list in memory and writes all of it to the user defaults on each change. The
 * constructor loads the list once; after that add, setDelivered and remove each edit a copy and
 * pass it to setShipments, which swaps it in, stores it and signals. The active and delivered
 * lists are filtered and sorted afresh on each call. The last used carrier is a separate setting
 * with its own signal.
 */
#include <ModuleShipments/Storage/ShipmentStore.h>

#include <ModuleShipments/Models/TrackingNumber.h>

#include <HubCore/Logging/HubLog.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <utility>

namespace ModuleShipments {

namespace {

const QString logCategory = QStringLiteral("shipments");

} // namespace

QString ShipmentStore::itemsKey() { return QStringLiteral("shipments.items"); }
QString ShipmentStore::lastCarrierKey() { return QStringLiteral("shipments.lastCarrier"); }

ShipmentStore::ShipmentStore(HubCore::UserDefaults& defaults, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_items(defaults, itemsKey(), logCategory)
    , m_lastCarrierSetting(defaults, lastCarrierKey(), logCategory, ShipmentCarrier::yurtici)
{
    readShipments();
    m_lastCarrier = m_lastCarrierSetting.read();
}

void ShipmentStore::readShipments()
{
    // An absent key is the normal first run, so it leaves the list empty without a warning.
    if (!m_defaults.contains(itemsKey()))
        return;
    const auto data = m_items.stored();
    if (!data) {
        qCWarning(HubCore::HubLog::logger(logCategory)) << "The stored shipments are not data; starting with none";
        return;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(*data, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        qCWarning(HubCore::HubLog::logger(logCategory))
            << "The stored shipments are not a JSON array; starting with none";
        m_items.markUnreadable();
        return;
    }
    // One by one, so a single bad record costs only itself.
    const QJsonArray array = document.array();
    for (qsizetype i = 0; i < array.size(); ++i) {
        // The logged position is the one in the stored array. After a skipped record it no longer
        // matches the index in m_shipments: if record 1 is bad, record 2 lands at index 1.
        auto decoded = decodeShipment(array.at(i));
        if (!decoded) {
            qCWarning(HubCore::HubLog::logger(logCategory)).noquote()
                << QStringLiteral("Skipped stored shipment %1: %2").arg(i).arg(toString(decoded.error()));
            m_items.markUnreadable();
            continue;
        }
        m_shipments.append(std::move(*decoded));
    }
}

void ShipmentStore::setShipments(const QList<Shipment>& shipments)
{
    // The comparison has to come before the assignment, or no change would ever be seen. An equal
    // list is still written but not signalled, and the signal comes last so that listeners read
    // the new list.
    const bool changed = m_shipments != shipments;
    m_shipments = shipments;
    m_items.write(encodeShipments(m_shipments));
    if (changed)
        Q_EMIT shipmentsChanged();
}

void ShipmentStore::setLastCarrier(ShipmentCarrier carrier)
{
    if (m_lastCarrierSetting.assign(m_lastCarrier, carrier))
        Q_EMIT lastCarrierChanged();
}

QList<Shipment> ShipmentStore::withDelivered(bool delivered) const
{
    QList<Shipment> result;
    std::ranges::copy_if(m_shipments, std::back_inserter(result),
                         [delivered](const Shipment& shipment) { return shipment.isDelivered == delivered; });
    // Newest first: parcels added at 10:00, 12:00 and 11:00 come out as 12:00, 11:00, 10:00. The
    // stable sort keeps stored order for equal times.
    std::ranges::stable_sort(result, std::greater<>(), &Shipment::addedAt);
    return result;
}

QList<Shipment> ShipmentStore::active() const { return withDelivered(false); }

QList<Shipment> ShipmentStore::delivered() const { return withDelivered(true); }

std::optional<Shipment> ShipmentStore::shipment(const QUuid& id) const
{
    const auto found = std::ranges::find(std::as_const(m_shipments), id, &Shipment::id);
    if (found == m_shipments.cend())
        return std::nullopt;
    return *found;
}

// Returns one of three results: the number is invalid, the parcel is already tracked, or it was
// added. For a parcel already tracked the given name is ignored and the saved one stays.
ShipmentStore::AddResult ShipmentStore::add(const QString& number, ShipmentCarrier carrier, const QString& name,
                                            const QDateTime& now)
{
    const auto normalized = TrackingNumber::normalized(number);
    if (!normalized)
        return InvalidNumber{};
    // Placed after the number check, so a mistyped number leaves the remembered carrier alone,
    // while adding a duplicate still updates it.
    setLastCarrier(carrier);

    const auto& shipments = std::as_const(m_shipments);
    const auto found = std::ranges::find_if(shipments, [&](const Shipment& shipment) {
        // Carrier and number together identify a parcel, so the same number may be saved once per
        // carrier. The typed text is compared in normal form: "ab 123" finds a stored AB123.
        return shipment.carrier == carrier && shipment.trackingNumber == *normalized;
    });
    if (found != shipments.end()) {
        // An index stays usable after setShipments replaces the list, which an iterator would not.
        const qsizetype index = std::distance(shipments.begin(), found);
        // A parcel still on its way is left untouched and keeps its date and its place in the
        // list.
        if (m_shipments[index].isDelivered) {
            // Each change is stored at once, as a change made in place would be.
            QList<Shipment> revived = m_shipments;
            revived[index].isDelivered = false;
            // Listeners first see the parcel active under its old date, and then, if the time
            // differs, a second signal with the new one.
            setShipments(revived);
            revived[index].addedAt = now.toUTC();
            setShipments(revived);
        }
        // Read from the list again, so the answer carries the revived state and date.
        return AlreadyTracked{m_shipments[index]};
    }

    Shipment shipment;
    shipment.id = QUuid::createUuid();
    shipment.name = name.trimmed();
    shipment.carrier = carrier;
    shipment.trackingNumber = *normalized;
    shipment.addedAt = now.toUTC();
    QList<Shipment> grown = m_shipments;
    grown.append(shipment);
    setShipments(grown);
    return Added{shipment};
}

void ShipmentStore::setDelivered(bool delivered, const QUuid& id)
{
    const auto& shipments = std::as_const(m_shipments);
    const auto found = std::ranges::find(shipments, id, &Shipment::id);
    // An unknown id neither writes nor signals.
    if (found == shipments.end())
        return;
    const qsizetype index = std::distance(shipments.begin(), found);
    QList<Shipment> changed = m_shipments;
    changed[index].isDelivered = delivered;
    setShipments(changed);
}

void ShipmentStore::remove(const QUuid& id)
{
    QList<Shipment> kept = m_shipments;
    // With an unknown id the copy stays equal, so setShipments writes it again but sends no
    // signal.
    kept.removeIf([&id](const Shipment& shipment) { return shipment.id == id; });
    setShipments(kept);
}

} // namespace ModuleShipments
