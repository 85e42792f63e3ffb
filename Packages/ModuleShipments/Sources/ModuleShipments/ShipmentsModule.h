#pragma once

#include <ModuleShipments/Commands/ShipmentAnswer.h>
#include <ModuleShipments/Commands/ShipmentChoice.h>
#include <ModuleShipments/Models/Shipment.h>
#include <ModuleShipments/Storage/ShipmentStore.h>
#include <ModuleShipments/Tracking/ShipmentTracker.h>

#include <NotchKit/App/PlaceholderModule.h>

#include <HubCore/Module/CommandOutcome.h>

#include <QLatin1StringView>
#include <QList>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace HubCore {
class Scheduler;
}

namespace NotchKit {
struct AppServices;
class ActivityPosting;
} // namespace NotchKit

namespace ModuleShipments {

// The shipments module: the stored parcels, their tracking pages, and the add, locate and
// delivered commands, each answered as a reply peek. Main thread only.
class ShipmentsModule : public NotchKit::PlaceholderModule {
    Q_OBJECT
public:
    static constexpr QLatin1StringView moduleID{"shipments"};

    // Opens the island on a page, given by module id; the application supplies it.
    using IslandOpener = std::function<void(const QString& tab)>;

    // The application's services, which must outlive the module: the store over its defaults,
    // the live tracker on its wall clock, replies to its activity center.
    explicit ShipmentsModule(const NotchKit::AppServices& services, QObject* parent = nullptr);
    // `replies` and `scheduler` (which times the views' short states) must outlive the module.
    ShipmentsModule(std::unique_ptr<ShipmentStore> store, ShipmentTracker::Environment environment,
                    NotchKit::ActivityPosting& replies, HubCore::Scheduler& scheduler, QObject* parent = nullptr);
    ~ShipmentsModule() override;

    QString id() const override { return QString(moduleID); }
    QString displayName() const override;
    QString summary() const override;
    QString systemImage() const override { return QStringLiteral("shippingbox"); }
    QColor tint() const override;
    QList<HubCore::HubPermission> requiredPermissions() const override { return {}; }

    bool hasCompactIndicator() const override { return false; }
    QWidget* expandedView(QWidget* parent) override;
    QWidget* settingsView(QWidget* parent) override;

    ShipmentTracker& tracker() { return *m_tracker; }
    ShipmentStore& store() { return *m_store; }

    // Without one, answers that name the whole list leave the island as it is.
    void setIslandOpener(IslandOpener opener) { m_openIsland = std::move(opener); }

    // The parcels on their way, newest first.
    QList<ShipmentChoice> shipmentChoices() const;
    // Any saved parcel, delivered or not.
    std::optional<ShipmentChoice> shipmentChoice(const QUuid& id) const;

    // With an id, opens that parcel's page. Without one: opens the only parcel on its way, or
    // answers with the list (none, or several) and opens the island on the shipments page.
    ShipmentAnswer locateShipment(const std::optional<QUuid>& id);
    // Takes the number as typed.
    HubCore::CommandOutcome addShipment(const QString& number, ShipmentCarrier carrier,
                                        const std::optional<QString>& name = std::nullopt);
    HubCore::CommandOutcome markDelivered(const QUuid& id);

    // What a view calls to open a parcel's page: a peek only when the number was copied or
    // nothing opened. Does nothing once the module is gone.
    std::function<void(const Shipment& shipment)> trackAction();

private:
    ShipmentAnswer openPage(const Shipment& shipment);
    void reply(const HubCore::CommandOutcome& outcome);

    std::unique_ptr<ShipmentStore> m_store;
    std::unique_ptr<ShipmentTracker> m_tracker;
    NotchKit::ActivityPosting& m_replies;
    HubCore::Scheduler& m_scheduler;
    IslandOpener m_openIsland;
};

} // namespace ModuleShipments
