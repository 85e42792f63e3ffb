/*
 * Checks what opening a carrier's tracking page does to the outside: which URL is handed to the
 * opener, whether the number is copied and which result comes back. A recording environment takes
 * the place of opener and clipboard. The first test walks through all carriers with a willing
 * opener; the second covers an opener that refuses and a number from which no page can be built.
 */
#include "RecordingEnvironment.h"

#include <ModuleShipments/Storage/ShipmentStore.h>
#include <ModuleShipments/Tracking/ShipmentTracker.h>

#include <HubCore/Platform/InMemoryDefaults.h>

#include <TestSupport/ExpectedMessages.h>

#include <gtest/gtest.h>

using namespace ModuleShipments;
using OpenResult = ShipmentTracker::OpenResult;

namespace {

Shipment parcel(ShipmentCarrier carrier, const QString& number = QStringLiteral("AB12-34"))
{
    Shipment shipment;
    shipment.id = QUuid::createUuid();
    shipment.carrier = carrier;
    shipment.trackingNumber = number;
    return shipment;
}

} // namespace

TEST(ShipmentTracker, opensEachCarriersPageAndCopiesOnlyWhereThePageCannotTakeTheNumber)
{
    HubCore::InMemoryDefaults defaults;
    ShipmentStore store(defaults);
    for (const ShipmentCarrier carrier : allShipmentCarriers) {
        SCOPED_TRACE(toString(carrier).toStdString());
        // New for each carrier, because the lists of opened pages and copied texts are compared
        // whole.
        RecordingEnvironment recording;
        ShipmentTracker tracker(store, recording.environment());
        const auto page = trackingPage(carrier, QStringLiteral("AB12-34"));
        ASSERT_TRUE(page);
        const OpenResult result = tracker.openTrackingPage(parcel(carrier));
        EXPECT_EQ(recording.record->opened, QList<QUrl>{page->url});
        // A page whose URL already carries the number needs no copy; for the others the user has
        // to paste it, and the result says so.
        if (page->includesNumber) {
            EXPECT_EQ(result, OpenResult::opened);
            EXPECT_TRUE(recording.record->copied.isEmpty());
        } else {
            EXPECT_EQ(result, OpenResult::numberCopied);
            EXPECT_EQ(recording.record->copied, QStringList{QStringLiteral("AB12-34")});
        }
    }
    EXPECT_EQ(defaults.writeCount(), 0) << "opening never touches the store";
}

TEST(ShipmentTracker, failsWithoutCopyingWhenRefusedOrWhenNoPageCanBeFormed)
{
    HubCore::InMemoryDefaults defaults;
    ShipmentStore store(defaults);
    RecordingEnvironment recording;
    ShipmentTracker tracker(store, recording.environment());

    TestSupport::ExpectedMessages expected;
    expected.expect(QtCriticalMsg,
                    QRegularExpression(QStringLiteral("^Could not open the tracking page of kolayGelsin$")));
    recording.record->accepts = false;
    EXPECT_EQ(tracker.openTrackingPage(parcel(ShipmentCarrier::kolayGelsin)), OpenResult::failed);
    // The refused attempt is still recorded, so the count is 1 here and must still be 1 after the
    // next call.
    EXPECT_EQ(recording.record->opened.size(), 1);

    // A number that is not normal (a record made some other way) never reaches the opener.
    expected.expect(QtCriticalMsg,
                    QRegularExpression(QStringLiteral("^Could not open the tracking page of hepsijet$")));
    // Accepting again shows that the second failure comes from the number and not from the opener.
    recording.record->accepts = true;
    EXPECT_EQ(tracker.openTrackingPage(parcel(ShipmentCarrier::hepsijet, QStringLiteral("../../x?y"))),
              OpenResult::failed);
    EXPECT_EQ(recording.record->opened.size(), 1);
    EXPECT_TRUE(recording.record->copied.isEmpty());
    EXPECT_EQ(expected.matched(), 2);
}
