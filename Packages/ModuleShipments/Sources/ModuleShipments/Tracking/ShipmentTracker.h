#pragma once

#include <ModuleShipments/Models/Shipment.h>

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <functional>

namespace ModuleShipments {

class ShipmentStore;

// The one place a parcel leaves the application: opens its carrier's tracking page in the
// user's browser and, where the page cannot take the number from its address, copies the number
// for the user to paste. Also hands the module and its views the shared store and the clock.
// Posts nothing and stores nothing. Main thread only.
class ShipmentTracker {
public:
    enum class OpenResult {
        // The page opened and its address carries the number.
        opened,
        // The page opened without the number, which was copied.
        numberCopied,
        // No page could be formed, or the system refused it; nothing was copied.
        failed,
    };

    struct Environment {
        // True once the system took the request. On Linux that means an opener program started;
        // a browser that fails after that is not seen.
        std::function<bool(const QUrl& url)> openURL;
        // Replaces the clipboard's contents with the text, as plain text.
        std::function<void(const QString& text)> copy;
        std::function<QDateTime()> now;

        // The desktop's URL handler, the application's clipboard and the wall clock.
        static Environment live();
    };

    // `store` must outlive the tracker.
    explicit ShipmentTracker(ShipmentStore& store, Environment environment = Environment::live());

    ShipmentStore& store() const { return m_store; }
    const Environment& environment() const { return m_environment; }

    OpenResult openTrackingPage(const Shipment& shipment);

private:
    ShipmentStore& m_store;
    Environment m_environment;
};

} // namespace ModuleShipments
