/*
 * Pins down how a shipment is named on screen and how it is written to and read from storage. The
 * encoding test turns one fully filled shipment into JSON bytes and decodes it again, expecting an
 * equal value. The refusal table starts from that same stored object, alters or replaces it in one
 * way per row and checks which error the decoder gives, so a failing row points at a single rule
 * of the stored form.
 */
#include <ModuleShipments/Models/Shipment.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace ModuleShipments;

namespace {

Shipment sample()
{
    Shipment shipment;
    shipment.id = QUuid::fromString(QStringLiteral("6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b"));
    // The quotes and non-ASCII letters put JSON escaping and UTF-8 to the test, and the 123 ms in
    // the date below show that fractions of a second survive.
    shipment.name = QStringLiteral("Shoes \"for\" \u00C7a\u011Flar");
    shipment.carrier = ShipmentCarrier::trendyolExpress;
    shipment.trackingNumber = QStringLiteral("TY-12345");
    shipment.addedAt = QDateTime::fromMSecsSinceEpoch(1717171717123, Qt::UTC);
    shipment.isDelivered = true;
    return shipment;
}

QJsonObject storedSample() { return QJsonDocument::fromJson(encodeShipment(sample())).object(); }

} // namespace

TEST(Shipment, titleAndSubtitle)
{
    // Without a name the carrier becomes the title and the number stands alone; with a name the
    // carrier moves into the subtitle.
    Shipment unnamed;
    unnamed.carrier = ShipmentCarrier::aras;
    unnamed.trackingNumber = QStringLiteral("12345");
    EXPECT_EQ(unnamed.title(), QStringLiteral("Aras Kargo"));
    EXPECT_EQ(unnamed.subtitle(), QStringLiteral("12345"));

    Shipment named;
    named.name = QStringLiteral("Shoes");
    named.carrier = ShipmentCarrier::ups;
    named.trackingNumber = QStringLiteral("1Z999");
    EXPECT_EQ(named.title(), QStringLiteral("Shoes"));
    EXPECT_EQ(named.subtitle(), QStringLiteral("UPS \u00B7 1Z999"));
}

TEST(Shipment, storedFormKeepsKeyOrderUpperCaseIdAndReferenceDate)
{
    const QByteArray stored = encodeShipment(sample());
    EXPECT_TRUE(stored.startsWith("{\"id\":\"6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B\",\"name\":")) << stored.constData();
    // Order is checked on the raw bytes, because a QJsonObject sorts its keys and would hide it.
    // indexOf gives -1 for an absent key, which also breaks the rising chain.
    const qsizetype name = stored.indexOf("\"name\""), carrier = stored.indexOf("\"carrier\"");
    const qsizetype number = stored.indexOf("\"trackingNumber\""), added = stored.indexOf("\"addedAt\"");
    const qsizetype delivered = stored.indexOf("\"isDelivered\"");
    EXPECT_TRUE(name < carrier && carrier < number && number < added && added < delivered);
    const QJsonObject object = storedSample();
    EXPECT_EQ(object.size(), 6);
    EXPECT_EQ(object.value("carrier").toString(), QStringLiteral("trendyolExpress"));
    // The date is stored in seconds, counted from 978307200 s after the Unix epoch: 1717171717123
    // ms becomes 738864517.123.
    EXPECT_DOUBLE_EQ(object.value("addedAt").toDouble(), 1717171717.123 - 978307200.0);

    const auto decoded = decodeShipment(object);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, sample());
}

TEST(Shipment, readsOrRefusesStoredRecords)
{
    // Each call starts from a fresh valid object, and insert replaces the value of an existing
    // key, so the row differs from a readable record in that one value.
    const auto with = [](const char* key, const QJsonValue& value) {
        QJsonObject object = storedSample();
        object.insert(QLatin1String(key), value);
        return QJsonValue(object);
    };
    const auto without = [](const char* key) {
        QJsonObject object = storedSample();
        object.remove(QLatin1String(key));
        return QJsonValue(object);
    };
    // An empty error means the record must be read. A wrong JSON type is told apart from a bad
    // value: the number 12345 gives wrongType, while the text ty-12345 gives numberNotNormalized,
    // as reading does not normalize it.
    const struct {
        const char* what;
        QJsonValue stored;
        std::optional<ShipmentDecodingError> error;
    } rows[] = {
        {"lower-case id", with("id", QStringLiteral("6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b")), std::nullopt},
        {"not an object", QJsonValue(QStringLiteral("x")), ShipmentDecodingError::notAnObject},
        {"missing name", without("name"), ShipmentDecodingError::missingKey},
        {"missing isDelivered", without("isDelivered"), ShipmentDecodingError::missingKey},
        {"number as a number", with("trackingNumber", 12345), ShipmentDecodingError::wrongType},
        {"date as text", with("addedAt", QStringLiteral("2024-01-01")), ShipmentDecodingError::wrongType},
        {"flag as a number", with("isDelivered", 1), ShipmentDecodingError::wrongType},
        {"unknown carrier", with("carrier", QStringLiteral("dhl")), ShipmentDecodingError::unknownCarrier},
        {"carrier in another case", with("carrier", QStringLiteral("UPS")), ShipmentDecodingError::unknownCarrier},
        {"lower-case number", with("trackingNumber", QStringLiteral("ty-12345")),
         ShipmentDecodingError::numberNotNormalized},
        {"number with a path", with("trackingNumber", QStringLiteral("12345/../../evil")),
         ShipmentDecodingError::numberNotNormalized},
        {"number with a query", with("trackingNumber", QStringLiteral("12345?x=1")),
         ShipmentDecodingError::numberNotNormalized},
        {"number with a zero-width space", with("trackingNumber", QStringLiteral("123\u200B45")),
         ShipmentDecodingError::numberNotNormalized},
        {"id not a UUID", with("id", QStringLiteral("not-a-uuid")), ShipmentDecodingError::badID},
        {"id in braces", with("id", QStringLiteral("{6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b}")),
         ShipmentDecodingError::badID},
        {"date beyond any calendar", with("addedAt", 1e300), ShipmentDecodingError::badDate},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const auto decoded = decodeShipment(row.stored);
        if (row.error) {
            ASSERT_FALSE(decoded);
            EXPECT_EQ(decoded.error(), *row.error);
        } else {
            ASSERT_TRUE(decoded);
            EXPECT_EQ(*decoded, sample());
        }
    }
}
