/*
 * Runs the store on defaults held in memory or in a temporary JSON file, and checks both its
 * answers and what it leaves for the next reader. Several tests open a second store on the same
 * defaults to see what was really saved. Write counts and signal spies pin down when the store
 * saves and when it notifies, which are separate rules. Where stored data is unreadable, the
 * expected warnings are registered before the step that causes them.
 */
#include <ModuleShipments/Storage/ShipmentStore.h>

#include <HubCore/Platform/InMemoryDefaults.h>
#include <HubCore/Platform/JsonFileDefaults.h>

#include <TestSupport/ExpectedMessages.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ModuleShipments;

namespace {

// Spelled out here because the tests fill and read the defaults behind the store's back; a key
// changed in the store shows up as a failure.
const QString itemsKey = QStringLiteral("shipments.items");
const QString lastCarrierKey = QStringLiteral("shipments.lastCarrier");
const QString backupKey = QStringLiteral("shipments.items.unreadable");

// Fixed times, so the order by date follows from the argument: at(3) is newer than at(1).
QDateTime at(int seconds) { return QDateTime::fromSecsSinceEpoch(1700000000 + seconds, Qt::UTC); }

// Unwraps a result that has to be Added; AlreadyTracked fails here too. EXPECT_TRUE lets the test
// go on, so a wrong result yields an empty Shipment instead of a null dereference.
Shipment added(const ShipmentStore::AddResult& result)
{
    const auto* made = std::get_if<ShipmentStore::Added>(&result);
    EXPECT_TRUE(made);
    return made ? made->shipment : Shipment{};
}

QStringList numbers(const QList<Shipment>& shipments)
{
    QStringList out;
    for (const Shipment& shipment : shipments)
        out.append(shipment.trackingNumber);
    return out;
}

// Writes a stored record as JSON text, which lets a test save carriers and numbers that the store
// would not accept. The first arg() fills %1 to %3 and the second the remaining %4, so the default
// time is written as 700000000.500.
QByteArray record(const char* id, const char* carrier, const char* number, double addedAt = 700000000.5)
{
    return QStringLiteral(
               R"({"id":"%1","name":"n","carrier":"%2","trackingNumber":"%3","addedAt":%4,"isDelivered":false})")
        .arg(QLatin1String(id), QLatin1String(carrier), QLatin1String(number))
        .arg(addedAt, 0, 'f', 3)
        .toUtf8();
}

} // namespace

TEST(ShipmentStore, addsNormalisedRecordsAndRemembersTheCarrier)
{
    HubCore::InMemoryDefaults defaults;
    ShipmentStore store(defaults);
    EXPECT_EQ(store.lastCarrier(), ShipmentCarrier::yurtici);

    const Shipment shoes = added(
        store.add(QStringLiteral(" ab 12\n-34 "), ShipmentCarrier::ups, QStringLiteral("  Shoes  box "), at(0)));
    // Spaces and the line break are dropped and letters raised, while the hyphen stays. The name
    // is only trimmed, so its two inner spaces survive.
    EXPECT_EQ(shoes.trackingNumber, QStringLiteral("AB12-34"));
    EXPECT_EQ(shoes.name, QStringLiteral("Shoes  box"));
    EXPECT_EQ(shoes.addedAt, at(0));
    EXPECT_FALSE(shoes.isDelivered);
    EXPECT_EQ(store.lastCarrier(), ShipmentCarrier::ups);

    // The same number at another carrier is another parcel.
    added(store.add(QStringLiteral("AB12-34"), ShipmentCarrier::aras, QString(), at(1)));
    EXPECT_EQ(store.shipments().size(), 2);

    // Reread from the same defaults: both records, and the carrier.
    ShipmentStore reread(defaults);
    EXPECT_EQ(reread.shipments(), store.shipments());
    EXPECT_EQ(reread.lastCarrier(), ShipmentCarrier::aras);
}

TEST(ShipmentStore, addingAgainTracksOnceAndRevivesADeliveredRecord)
{
    HubCore::InMemoryDefaults defaults;
    ShipmentStore store(defaults);
    const Shipment first = added(
        store.add(QStringLiteral("11111"), ShipmentCarrier::ups, QStringLiteral("Old"), at(0)));
    added(store.add(QStringLiteral("22222"), ShipmentCarrier::ups, QString(), at(5)));

    const auto again = store.add(QStringLiteral("11111"), ShipmentCarrier::mng, QString(), at(6));
    added(again); // another carrier: a new record
    // Moves the carrier away from UPS, so the check below can show that even a repeated add
    // remembers its carrier.
    store.setLastCarrier(ShipmentCarrier::aras);
    // While the record is active, adding it again returns it untouched: the name stays "Old" and
    // the date at(0).
    EXPECT_EQ(store.add(QStringLiteral("11111"), ShipmentCarrier::ups, QStringLiteral("New"), at(7)),
              ShipmentStore::AddResult(ShipmentStore::AlreadyTracked{first}));
    EXPECT_EQ(store.lastCarrier(), ShipmentCarrier::ups);
    EXPECT_EQ(store.shipments().size(), 3);

    store.setDelivered(true, first.id);
    // Once delivered, the same add makes the record active again. Its id and name stay, but the
    // date moves from at(0) to at(9), which puts it ahead of the records from at(5) and at(6).
    const auto revived = store.add(QStringLiteral("11111"), ShipmentCarrier::ups, QStringLiteral("New"), at(9));
    const auto* tracked = std::get_if<ShipmentStore::AlreadyTracked>(&revived);
    ASSERT_TRUE(tracked);
    EXPECT_EQ(tracked->shipment.id, first.id);
    EXPECT_EQ(tracked->shipment.name, QStringLiteral("Old"));
    EXPECT_EQ(tracked->shipment.addedAt, at(9));
    EXPECT_FALSE(tracked->shipment.isDelivered);
    EXPECT_EQ(store.active().front().id, first.id);
    EXPECT_EQ(ShipmentStore(defaults).shipment(first.id), tracked->shipment);
}

TEST(ShipmentStore, invalidNumberChangesNothing)
{
    HubCore::InMemoryDefaults defaults;
    ShipmentStore store(defaults);
    // Counted after construction, so only writes made by the refused add could show.
    const int writes = defaults.writeCount();
    // A slash makes the number invalid; it is not dropped the way spaces are.
    EXPECT_EQ(store.add(QStringLiteral("AB/12"), ShipmentCarrier::ups, QString(), at(0)),
              ShipmentStore::AddResult(ShipmentStore::InvalidNumber{}));
    EXPECT_EQ(store.lastCarrier(), ShipmentCarrier::yurtici);
    EXPECT_TRUE(store.shipments().isEmpty());
    EXPECT_EQ(defaults.writeCount(), writes);
}

TEST(ShipmentStore, ordersActiveAndDeliveredNewestFirstKeepingTies)
{
    HubCore::InMemoryDefaults defaults;
    ShipmentStore store(defaults);
    // AAAAA and CCCCC share at(1), so only the order in which they were added can decide between
    // them.
    added(store.add(QStringLiteral("AAAAA"), ShipmentCarrier::ups, QString(), at(1)));
    added(store.add(QStringLiteral("BBBBB"), ShipmentCarrier::ups, QString(), at(3)));
    added(store.add(QStringLiteral("CCCCC"), ShipmentCarrier::ups, QString(), at(1)));
    const Shipment d = added(store.add(QStringLiteral("DDDDD"), ShipmentCarrier::ups, QString(), at(2)));
    const Shipment e = added(store.add(QStringLiteral("EEEEE"), ShipmentCarrier::ups, QString(), at(0)));
    store.setDelivered(true, d.id);
    store.setDelivered(true, e.id);
    EXPECT_EQ(numbers(store.active()), QStringList({"BBBBB", "AAAAA", "CCCCC"}));
    EXPECT_EQ(numbers(store.delivered()), QStringList({"DDDDD", "EEEEE"}));
    // Unmarked, a record keeps its place by the date it was added.
    store.setDelivered(false, d.id);
    // DDDDD has at(2), between at(3) of BBBBB and at(1) of the tied pair. Marking and unmarking
    // leave the date alone, unlike adding a delivered number again.
    EXPECT_EQ(numbers(store.active()), QStringList({"BBBBB", "DDDDD", "AAAAA", "CCCCC"}));
}

TEST(ShipmentStore, writesAndNotifiesAsTheRulesSay)
{
    HubCore::InMemoryDefaults defaults;
    ShipmentStore store(defaults);
    const Shipment one = added(store.add(QStringLiteral("11111"), ShipmentCarrier::ups, QString(), at(0)));
    // The spies start after the first add, so their counts begin at zero.
    QSignalSpy listChanged(&store, &ShipmentStore::shipmentsChanged);
    QSignalSpy carrierChanged(&store, &ShipmentStore::lastCarrierChanged);

    // This base is never updated, so the expected totals add up: 1 for removing an unknown id, 3
    // after two setDelivered calls, 4 after setLastCarrier.
    int writes = defaults.writeCount();
    store.setDelivered(true, QUuid::createUuid());
    EXPECT_EQ(defaults.writeCount(), writes) << "an unknown id writes nothing";

    store.remove(QUuid::createUuid());
    EXPECT_EQ(defaults.writeCount(), writes + 1) << "removing writes the list even when nothing matched";
    EXPECT_EQ(listChanged.count(), 0);

    store.setDelivered(true, one.id);
    // Repeating the mark writes again but does not notify, so there are two writes and one signal.
    store.setDelivered(true, one.id);
    EXPECT_EQ(defaults.writeCount(), writes + 3);
    EXPECT_EQ(listChanged.count(), 1);

    // The add already made UPS the last carrier, so setting it again is saved without a signal.
    store.setLastCarrier(ShipmentCarrier::ups);
    EXPECT_EQ(carrierChanged.count(), 0);
    EXPECT_EQ(defaults.writeCount(), writes + 4);

    store.remove(one.id);
    EXPECT_TRUE(store.shipments().isEmpty());
    EXPECT_EQ(listChanged.count(), 2);
    // Removing the last record leaves an empty array under the key.
    EXPECT_EQ(defaults.dataValue(itemsKey), QByteArray("[]"));
}

TEST(ShipmentStore, anUnknownStoredCarrierReadsAsYurticiAndIsKeptAside)
{
    HubCore::InMemoryDefaults defaults;
    defaults.setString(lastCarrierKey, QStringLiteral("dhl"));
    ShipmentStore store(defaults);
    EXPECT_EQ(store.lastCarrier(), ShipmentCarrier::yurtici);
    TestSupport::ExpectedMessages expected;
    // Registered after the store has read the value, because the warning belongs to the write:
    // "dhl" is copied to the side key when a new carrier is about to replace it.
    expected.expectWarning(QRegularExpression(QStringLiteral("shipments.lastCarrier.unreadable")));
    store.setLastCarrier(ShipmentCarrier::aras);
    EXPECT_EQ(defaults.stringValue(QStringLiteral("shipments.lastCarrier.unreadable")), QStringLiteral("dhl"));
}

// A defaults file with one broken record among good ones, as an edit by hand leaves it.
TEST(ShipmentStore, oneBrokenRecordCostsOnlyItselfAndIsKeptAside)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("brimvale/defaults.json"));
    // Records 0 and 3 are good, the latter with a lower-case id. Record 1 names an unknown carrier
    // and record 2 has a number with a path in it. The warnings below count from 0 in the same
    // way.
    const QByteArray stored = "[" + record("6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B", "ups", "1Z999") + ","
                              + record("7F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B", "fedex", "22222") + ","
                              + record("8F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B", "aras", "33333/../x") + ","
                              + record("9f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b", "aras", "44444", 700000001) + "]";
    {
        // The writer lives in its own scope, so it is gone before another object opens the file.
        HubCore::JsonFileDefaults writer(path);
        ASSERT_TRUE(writer.setData(itemsKey, stored));
    }

    HubCore::JsonFileDefaults defaults(path);
    TestSupport::ExpectedMessages expected;
    expected.expectWarning(QRegularExpression(QStringLiteral("^Skipped stored shipment 1: the carrier is unknown$")));
    expected.expectWarning(
        QRegularExpression(QStringLiteral("^Skipped stored shipment 2: the tracking number is not in normal form$")));
    expected.expectWarning(QRegularExpression(QStringLiteral("shipments.items.unreadable")));
    ShipmentStore store(defaults);
    EXPECT_EQ(numbers(store.shipments()), QStringList({"1Z999", "44444"}));
    EXPECT_FALSE(defaults.contains(backupKey)) << "nothing is written at load";

    added(store.add(QStringLiteral("55555"), ShipmentCarrier::ptt, QString(), at(0)));
    // Removing an unknown id still writes the list. This second write must not replace the backup
    // with a list that already lacks the broken records.
    store.remove(QUuid::createUuid());

    // A new object on the same path reads the file itself, not what the earlier one holds in
    // memory.
    HubCore::JsonFileDefaults fresh(path);
    ShipmentStore reread(fresh);
    EXPECT_EQ(numbers(reread.shipments()), QStringList({"1Z999", "44444", "55555"}));
    EXPECT_EQ(fresh.dataValue(backupKey), stored);
}

TEST(ShipmentStore, aListThatIsNotAnArrayStartsEmptyAndIsKeptAside)
{
    // Three ways to be no array: a string value whose text happens to be one, a JSON object, and
    // JSON that breaks off.
    for (const HubCore::UserDefaults::Value& value :
         {HubCore::UserDefaults::Value(QStringLiteral("[]")), HubCore::UserDefaults::Value(QByteArray("{\"id\":1}")),
          HubCore::UserDefaults::Value(QByteArray("[{"))}) {
        HubCore::InMemoryDefaults defaults;
        defaults.setValue(itemsKey, value);
        TestSupport::ExpectedMessages expected;
        expected.expectWarning(QRegularExpression(QStringLiteral("^The stored shipments are not")));
        expected.expectWarning(QRegularExpression(QStringLiteral("shipments.items.unreadable")));
        ShipmentStore store(defaults);
        EXPECT_TRUE(store.shipments().isEmpty());
        added(store.add(QStringLiteral("12345"), ShipmentCarrier::ups, QString(), at(0)));
        // Compares the whole value, so its type has to survive too: the string must be kept as a
        // string, not as bytes.
        EXPECT_EQ(defaults.value(backupKey), value);
        EXPECT_EQ(ShipmentStore(defaults).shipments().size(), 1);
    }
}
