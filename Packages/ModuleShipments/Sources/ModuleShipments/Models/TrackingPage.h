#pragma once

#include <QUrl>

namespace ModuleShipments {

// The page of a carrier's tracking site to open for one parcel.
struct TrackingPage {
    QUrl url;
    // The address carries the number, so the page shows the parcel; otherwise the page is the
    // carrier's form and the user has to enter the number there.
    bool includesNumber = false;

    friend bool operator==(const TrackingPage&, const TrackingPage&) = default;
};

} // namespace ModuleShipments
