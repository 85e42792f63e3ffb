#pragma once

#include <ModuleShipments/Commands/ShipmentsCommands.h>
#include <ModuleShipments/Storage/ShipmentStore.h>
#include <ModuleShipments/Tracking/ShipmentTracker.h>

#include <NotchKit/Module/FeatureModule.h>

#include <QLatin1StringView>

#include <functional>
#include <memory>

namespace HubCore {
class Scheduler;
class UserDefaults;
} // namespace HubCore

namespace NotchKit {
struct AppServices;
class ActivityPosting;
} // namespace NotchKit

namespace ModuleShipments {

// The shipments module: the stored parcels, their tracking pages, and the add, locate and
// delivered commands, each answered as a reply peek. Main thread only.
class ShipmentsModule : public NotchKit::FeatureModule {
    Q_OBJECT
public:
    static constexpr QLatin1StringView moduleID{"shipments"};

    // What the module takes; the services must outlive it.
    struct Environment {
        // Where the parcels are stored.
        HubCore::UserDefaults* defaults = nullptr;
        ShipmentTracker::Environment tracker = {};
        NotchKit::ActivityPosting* replies = nullptr;
        // Times the views' short states.
        HubCore::Scheduler* scheduler = nullptr;
        // Opens the island on a page, given by module id. Without one, answers that name the
        // whole list leave the island as it is.
        ShipmentsCommands::IslandOpener openIsland = {};

        // The application's defaults, activity center and island; the tracker on its wall clock.
        static Environment live(const NotchKit::AppServices& services);
    };

    explicit ShipmentsModule(Environment environment, QObject* parent = nullptr);
    ~ShipmentsModule() override;

    QString id() const override { return QString(moduleID); }
    QString displayName() const override;
    QString summary() const override;
    QString systemImage() const override { return QStringLiteral("shippingbox"); }
    QColor tint() const override;

    bool hasCompactIndicator() const override { return false; }
    QWidget* expandedView(QWidget* parent) override;
    QWidget* settingsView(QWidget* parent) override;

    void addAutomation(NotchKit::AutomationCataloguing& catalogue, const NotchKit::CommandRunner& runner) override;

    ShipmentTracker& tracker() { return *m_tracker; }
    ShipmentStore& store() { return *m_store; }
    ShipmentsCommands& commands() { return *m_commands; }
    const ShipmentsCommands& commands() const { return *m_commands; }

    // What a view calls to open a parcel's page: a peek only when the number was copied or
    // nothing opened. Does nothing once the module is gone.
    std::function<void(const Shipment& shipment)> trackAction();

private:
    std::unique_ptr<ShipmentStore> m_store;
    std::unique_ptr<ShipmentTracker> m_tracker;
    HubCore::Scheduler& m_scheduler;
    std::unique_ptr<ShipmentsCommands> m_commands;
};

} // namespace ModuleShipments
