#include "ServerFixtures.h"

#include <ModuleServerMonitor/Models/ServerJson.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace ModuleServerMonitor;
using ServerJson::DecodingError;

namespace {

QJsonObject onlyElement(const QByteArray& json)
{
    const QJsonArray array = QJsonDocument::fromJson(json).array();
    EXPECT_EQ(array.size(), 1);
    return array.first().toObject();
}

// The fields of one valid stored server, each replaceable by a test's bad one.
struct Fields {
    const char* id = R"("id": "3F2504E0-4F89-11D3-9A0C-0305E82C3301")";
    const char* port = R"("port": 22)";
    const char* domains = R"("domains": [{"id": "3F2504E0-4F89-11D3-9A0C-0305E82C3302", "name": "example.com"}])";
    const char* checks =
        R"("httpChecks": [{"id": "3F2504E0-4F89-11D3-9A0C-0305E82C3303", "url": "x", "expectedStatus": 200}])";
};

QByteArray serverObject(const Fields& fields)
{
    return QStringLiteral(R"({%1, "name": "a", "host": "h", "user": "u", %2, %3, %4})")
        .arg(QLatin1String(fields.id), QLatin1String(fields.port), QLatin1String(fields.domains),
             QLatin1String(fields.checks))
        .toUtf8();
}

QByteArray listWith(const Fields& fields) { return "[" + serverObject(fields) + "]"; }

} // namespace

TEST(ServerJson, aWrittenListDecodesToTheSameServersAndTheSameBytes)
{
    Server bare;
    bare.id = QUuid::createUuid();
    const QList<Server> servers{ServerFixtures::fullServer(), bare, ServerFixtures::fullServer()};

    const QByteArray written = ServerJson::encode(servers);
    const auto decoded = ServerJson::decode(written);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, servers);
    EXPECT_EQ(ServerJson::encode(*decoded), written);

    EXPECT_EQ(ServerJson::encode({}), QByteArray("[]"));
}

TEST(ServerJson, writesUpperCaseIdsAndTheExpiryInSecondsSince2001OnlyWhenSet)
{
    const QJsonObject server = onlyElement(ServerJson::encode({ServerFixtures::fullServer()}));
    EXPECT_EQ(server.value("id").toString(), QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301"));
    EXPECT_EQ(server.value("port").toInteger(), 2222);
    EXPECT_EQ(server.keys(), (QStringList{"domains", "host", "httpChecks", "id", "name", "port", "user"}));

    const QJsonArray domains = server.value("domains").toArray();
    // 2027-03-01 12:00:00.250 UTC.
    EXPECT_DOUBLE_EQ(domains.at(0).toObject().value("manualExpiry").toDouble(), 825595200.25);
    EXPECT_FALSE(domains.at(1).toObject().contains("manualExpiry"));
    EXPECT_EQ(domains.at(1).toObject().value("id").toString(), QStringLiteral("A1B2C3D4-0000-4000-8000-000000000002"));

    const QJsonObject check = server.value("httpChecks").toArray().at(0).toObject();
    EXPECT_EQ(check.value("expectedStatus").toInteger(), 204);
    EXPECT_EQ(check.value("id").toString(), QStringLiteral("B1B2C3D4-0000-4000-8000-000000000001"));
}

TEST(ServerJson, readsHandWrittenListsWithLowerCaseIdsAndUnknownKeys)
{
    const QByteArray json = R"([{
        "id": "3f2504e0-4f89-11d3-9a0c-0305e82c3301", "name": "", "host": "10.0.0.9", "port": 9223372036854775807,
        "user": "", "comment": "kept by hand", "version": 3,
        "domains": [
            {"id": "A1B2C3D4-0000-4000-8000-00000000000a", "name": "x.example", "manualExpiry": null, "extra": [1]},
            {"id": "a1b2c3d4-0000-4000-8000-00000000000b", "name": "y.example", "manualExpiry": -86400}
        ],
        "httpChecks": [{"id": "b1b2c3d4-0000-4000-8000-000000000001", "url": "", "expectedStatus": -1}]
    }])";
    const auto decoded = ServerJson::decode(json);
    ASSERT_TRUE(decoded.has_value()) << ServerJson::name(decoded.error());
    ASSERT_EQ(decoded->size(), 1);
    const Server& server = decoded->first();
    EXPECT_EQ(server.id, ServerFixtures::uuid("3F2504E0-4F89-11D3-9A0C-0305E82C3301"));
    EXPECT_EQ(server.port, std::numeric_limits<std::int64_t>::max());
    ASSERT_EQ(server.domains.size(), 2);
    EXPECT_EQ(server.domains[0].manualExpiry, std::nullopt);
    EXPECT_EQ(server.domains[1].manualExpiry, QDateTime(QDate(2000, 12, 31), QTime(0, 0), QTimeZone::utc()));
    EXPECT_EQ(server.httpChecks.at(0).expectedStatus, -1);
}

TEST(ServerJson, oneBadValueAnywhereMakesTheWholeListUnreadable)
{
    struct Row {
        const char* name;
        QByteArray json;
        DecodingError error;
    };
    const QByteArray good = listWith({});
    ASSERT_TRUE(ServerJson::decode(good).has_value());
    const QByteArray deep = QByteArray(100'000, '[') + QByteArray(100'000, ']');
    const QByteArray lastLacksStatus =
        "[" + serverObject({}) + ", "
        + serverObject({.checks = R"("httpChecks": [{"id": "3F2504E0-4F89-11D3-9A0C-0305E82C3304", "url": "y"}])"})
        + "]";
    const auto domain = [](const char* fields) {
        return QStringLiteral(R"("domains": [{"id": "3F2504E0-4F89-11D3-9A0C-0305E82C3302", %1}])")
            .arg(QLatin1String(fields))
            .toUtf8();
    };
    const QByteArray expiryText = domain(R"("name": "n", "manualExpiry": "2027-01-01")");
    const QByteArray expiryHuge = domain(R"("name": "n", "manualExpiry": 1e300)");
    const QByteArray untitled = domain(R"("title": "n")");
    const Row rows[] = {
        {"not JSON", "servers: none", DecodingError::malformed},
        {"truncated", good.left(good.size() - 3), DecodingError::malformed},
        {"nested far too deeply", deep, DecodingError::malformed},
        {"an object, not a list", R"({"servers": []})", DecodingError::notAList},
        {"a list of strings", R"(["a"])", DecodingError::notAList},
        {"port 22.5", listWith({.port = R"("port": 22.5)"}), DecodingError::badNumber},
        {"port as a string", listWith({.port = R"("port": "22")"}), DecodingError::wrongType},
        {"port past 2^63", listWith({.port = R"("port": 9223372036854775808)"}), DecodingError::badNumber},
        {"port far past 2^63", listWith({.port = R"("port": 1e300)"}), DecodingError::badNumber},
        {"port missing", listWith({.port = R"("portt": 22)"}), DecodingError::missingKey},
        {"port null", listWith({.port = R"("port": null)"}), DecodingError::wrongType},
        {"braced id", listWith({.id = R"("id": "{3F2504E0-4F89-11D3-9A0C-0305E82C3301}")"}),
         DecodingError::malformedUUID},
        {"short id", listWith({.id = R"("id": "3F2504E0-4F89-11D3-9A0C-0305E82C330")"}), DecodingError::malformedUUID},
        {"id without dashes", listWith({.id = R"("id": "3F2504E04F8911D39A0C0305E82C3301")"}),
         DecodingError::malformedUUID},
        {"id with a non-hex digit", listWith({.id = R"("id": "3F2504E0-4F89-11D3-9A0C-0305E82C330G")"}),
         DecodingError::malformedUUID},
        {"id as a number", listWith({.id = R"("id": 7)"}), DecodingError::wrongType},
        {"manualExpiry as a string", listWith({.domains = expiryText.constData()}), DecodingError::wrongType},
        {"manualExpiry beyond any date", listWith({.domains = expiryHuge.constData()}), DecodingError::badNumber},
        {"domain without a name", listWith({.domains = untitled.constData()}), DecodingError::missingKey},
        {"status 200.5",
         listWith(
             {.checks =
                  R"("httpChecks": [{"id": "3F2504E0-4F89-11D3-9A0C-0305E82C3303", "url": "x", "expectedStatus": 200.5}])"}),
         DecodingError::badNumber},
        {"expectedStatus missing from the last entry only", lastLacksStatus, DecodingError::missingKey},
        {"domains not a list", listWith({.domains = R"("domains": {})"}), DecodingError::wrongType},
        {"httpChecks missing", listWith({.checks = R"("checks": [])"}), DecodingError::missingKey},
        {"a domain that is no object", listWith({.domains = R"("domains": ["x"])"}), DecodingError::wrongType},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto decoded = ServerJson::decode(row.json);
        ASSERT_FALSE(decoded.has_value());
        EXPECT_STREQ(ServerJson::name(decoded.error()), ServerJson::name(row.error));
    }
}
