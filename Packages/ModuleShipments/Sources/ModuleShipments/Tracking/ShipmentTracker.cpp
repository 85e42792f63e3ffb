/*
 * Opens a parcel's tracking page and falls back to the clipboard when the page's address cannot
 * carry the number. The desktop is reached through the functions in Environment, so a caller can
 * pass its own in place of live(). The clipboard is touched after a successful open, never before
 * it.
 */
#include <ModuleShipments/Tracking/ShipmentTracker.h>

#include <ModuleShipments/Storage/ShipmentStore.h>

#include <HubCore/Logging/HubLog.h>

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMimeData>

namespace ModuleShipments {

ShipmentTracker::Environment ShipmentTracker::Environment::live()
{
    return {
        .openURL = [](const QUrl& url) { return QDesktopServices::openUrl(url); },
        .copy =
            [](const QString& text) {
                QClipboard* clipboard = QGuiApplication::clipboard();
                clipboard->clear();
                // The clipboard takes ownership of the data object in setMimeData, so it is not
                // deleted here.
                auto* data = new QMimeData;
                data->setText(text);
                clipboard->setMimeData(data);
            },
        .now = [] { return QDateTime::currentDateTimeUtc(); },
    };
}

ShipmentTracker::ShipmentTracker(ShipmentStore& store, Environment environment)
    : m_store(store)
    , m_environment(std::move(environment))
{
}

ShipmentTracker::OpenResult ShipmentTracker::openTrackingPage(const Shipment& shipment)
{
    // No page for this carrier and number gives an empty result, which shares the failure path
    // with a refused open.
    const auto page = trackingPage(shipment.carrier, shipment.trackingNumber);
    if (page && m_environment.openURL(page->url)) {
        if (page->includesNumber)
            return OpenResult::opened;
        m_environment.copy(shipment.trackingNumber);
        return OpenResult::numberCopied;
    }
    // The carrier is no secret; the number stays out of the log.
    qCCritical(HubCore::HubLog::logger(QStringLiteral("shipments"))).noquote()
        << QStringLiteral("Could not open the tracking page of %1").arg(toString(shipment.carrier));
    return OpenResult::failed;
}

} // namespace ModuleShipments
