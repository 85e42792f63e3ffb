/*
 * Converts parcels to the JSON kept in settings and back, and builds the title and subtitle shown
 * for a parcel. Encoding joins the keys by hand and passes each value through jsonText, so
 * escaping stays with Qt. Decoding checks a record in stages and stops at the first failure, in
 * the order shape, keys, types, id, carrier, number, date. Both directions share one pair of date
 * conversions, which meet at whole milliseconds.
 */
#include <ModuleShipments/Models/Shipment.h>

#include <ModuleShipments/Models/TrackingNumber.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>

namespace ModuleShipments {

namespace {

// Unix time of 2001-01-01 00:00:00 UTC.
constexpr double referenceOffset = 978307200.0;
// About ±30 000 years: far past any date a parcel is added on, well inside QDateTime.
constexpr double latestSeconds = 1.0e12;

// One JSON value as text, escaped as the JSON writer escapes it.
QByteArray jsonText(const QJsonValue& value)
{
    // A QJsonDocument holds only an array or an object, so the value is wrapped in a one-element
    // array and the two brackets are cut off: ["Box"] becomes "Box" with its quotes kept.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// QUuid::fromString also accepts braces and gives a null id for text it cannot read, so the shape
// is checked before parsing. Both letter cases pass. \z, unlike $, refuses a trailing newline.
bool isCanonicalUuidText(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("\\A[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\z"));
    return pattern.match(text).hasMatch();
}

} // namespace

QString Shipment::title() const { return name.isEmpty() ? displayName(carrier) : name; }

QString Shipment::subtitle() const
{
    if (name.isEmpty())
        return trackingNumber;
    return displayName(carrier) + QStringLiteral(" · ") + trackingNumber;
}

QString toString(ShipmentDecodingError error)
{
    switch (error) {
    case ShipmentDecodingError::notAnObject: return QStringLiteral("not an object");
    case ShipmentDecodingError::missingKey: return QStringLiteral("a key is missing");
    case ShipmentDecodingError::wrongType: return QStringLiteral("a value has the wrong type");
    case ShipmentDecodingError::badID: return QStringLiteral("the id is not a UUID");
    case ShipmentDecodingError::unknownCarrier: return QStringLiteral("the carrier is unknown");
    case ShipmentDecodingError::numberNotNormalized: return QStringLiteral("the tracking number is not in normal form");
    case ShipmentDecodingError::badDate: return QStringLiteral("the date is out of range");
    }
    return {};
}

// One and a half seconds into 2001 is 978307201500 ms since the Unix epoch and gives 1.5; earlier
// dates come out negative.
double referenceSeconds(const QDateTime& date) { return date.toMSecsSinceEpoch() / 1000.0 - referenceOffset; }

std::optional<QDateTime> dateFromReferenceSeconds(double seconds)
{
    // The limit keeps the product below near 1.0e15, well within qint64, so llround cannot
    // overflow. NaN needs the isfinite test, as it compares false with any limit.
    if (!std::isfinite(seconds) || std::abs(seconds) > latestSeconds)
        return std::nullopt;
    // Rounding, not truncating, brings back the original millisecond when the stored fraction has
    // no exact binary form.
    const auto msecs = static_cast<qint64>(std::llround((seconds + referenceOffset) * 1000.0));
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QByteArray encodeShipment(const Shipment& shipment)
{
    // Written by hand: the JSON writer would sort the keys.
    QByteArray out;
    out += "{\"id\":" + jsonText(shipment.id.toString(QUuid::WithoutBraces).toUpper());
    out += ",\"name\":" + jsonText(shipment.name);
    // This is the raw name from the enum table, such as "yurtici", not the display name. Renaming
    // a table entry makes records stored under the old name fail with unknownCarrier.
    out += ",\"carrier\":" + jsonText(toString(shipment.carrier));
    out += ",\"trackingNumber\":" + jsonText(shipment.trackingNumber);
    out += ",\"addedAt\":" + jsonText(referenceSeconds(shipment.addedAt));
    out += ",\"isDelivered\":" + jsonText(shipment.isDelivered);
    out += '}';
    return out;
}

QByteArray encodeShipments(const QList<Shipment>& shipments)
{
    QByteArray out = "[";
    for (qsizetype i = 0; i < shipments.size(); ++i) {
        // The comma goes before every element but the first, so an empty list gives [] and two
        // parcels give [a,b].
        if (i > 0)
            out += ',';
        out += encodeShipment(shipments[i]);
    }
    out += ']';
    return out;
}

std::expected<Shipment, ShipmentDecodingError> decodeShipment(const QJsonValue& value)
{
    if (!value.isObject())
        return std::unexpected(ShipmentDecodingError::notAnObject);
    const QJsonObject object = value.toObject();
    // A missing key would read as an undefined value and be reported as wrongType, so presence is
    // tested first. A key holding null is present and does end as wrongType. Extra keys are
    // ignored.
    for (const char* key : {"id", "name", "carrier", "trackingNumber", "addedAt", "isDelivered"}) {
        if (!object.contains(QLatin1String(key)))
            return std::unexpected(ShipmentDecodingError::missingKey);
    }
    const QJsonValue id = object.value(QLatin1String("id"));
    const QJsonValue name = object.value(QLatin1String("name"));
    const QJsonValue carrier = object.value(QLatin1String("carrier"));
    const QJsonValue number = object.value(QLatin1String("trackingNumber"));
    const QJsonValue addedAt = object.value(QLatin1String("addedAt"));
    const QJsonValue delivered = object.value(QLatin1String("isDelivered"));
    if (!id.isString() || !name.isString() || !carrier.isString() || !number.isString() || !addedAt.isDouble()
        || !delivered.isBool())
        return std::unexpected(ShipmentDecodingError::wrongType);

    Shipment shipment;
    const QString idText = id.toString();
    if (!isCanonicalUuidText(idText))
        return std::unexpected(ShipmentDecodingError::badID);
    shipment.id = QUuid::fromString(idText);
    const auto knownCarrier = HubCore::fromString<ShipmentCarrier>(carrier.toString());
    if (!knownCarrier)
        return std::unexpected(ShipmentDecodingError::unknownCarrier);
    shipment.carrier = *knownCarrier;
    shipment.trackingNumber = number.toString();
    // A number that would need any change is refused, not repaired: "AB123" passes, "ab 123" does
    // not.
    if (!TrackingNumber::isNormalized(shipment.trackingNumber))
        return std::unexpected(ShipmentDecodingError::numberNotNormalized);
    const auto date = dateFromReferenceSeconds(addedAt.toDouble());
    if (!date)
        return std::unexpected(ShipmentDecodingError::badDate);
    shipment.addedAt = *date;
    shipment.name = name.toString();
    shipment.isDelivered = delivered.toBool();
    return shipment;
}

} // namespace ModuleShipments
