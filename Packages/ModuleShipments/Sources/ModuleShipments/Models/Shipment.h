#pragma once

#include <ModuleShipments/Models/ShipmentCarrier.h>

#include <QByteArray>
#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUuid>

#include <expected>

namespace ModuleShipments {

// One tracked parcel.
struct Shipment {
    QUuid id;
    // The user's own name for it, trimmed; may be empty.
    QString name;
    ShipmentCarrier carrier = ShipmentCarrier::yurtici;
    // Always normalised (TrackingNumber::normalized).
    QString trackingNumber;
    // When it was added or revived; the lists sort by it. UTC, to the millisecond.
    QDateTime addedAt;
    bool isDelivered = false;

    // The name, or the carrier's name for a parcel without one.
    QString title() const;
    // "Carrier · number" under a name; the number alone under the carrier's name.
    QString subtitle() const;

    friend bool operator==(const Shipment&, const Shipment&) = default;
};

// Why a stored record could not be read.
enum class ShipmentDecodingError {
    notAnObject,
    missingKey,
    wrongType,
    badID,
    unknownCarrier,
    // The number is not in normal form: an edited record, which could lead a page elsewhere.
    numberNotNormalized,
    badDate,
};
QString toString(ShipmentDecodingError error);

// The stored form: {"id", "name", "carrier", "trackingNumber", "addedAt", "isDelivered"} in
// this order, the id upper-case, the date in seconds since 2001-01-01 00:00 UTC.
QByteArray encodeShipment(const Shipment& shipment);
// Reads one stored record, whatever the order of its keys and the case of its id.
std::expected<Shipment, ShipmentDecodingError> decodeShipment(const QJsonValue& value);

// The whole list as one compact JSON array.
QByteArray encodeShipments(const QList<Shipment>& shipments);

// Seconds since 2001-01-01 00:00 UTC, the stored dates' origin.
double referenceSeconds(const QDateTime& date);
// None for a number that is not finite or lies beyond any date.
std::optional<QDateTime> dateFromReferenceSeconds(double seconds);

} // namespace ModuleShipments
