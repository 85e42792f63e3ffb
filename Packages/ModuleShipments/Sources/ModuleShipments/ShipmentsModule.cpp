/*
 * Wires the shipments module together and hands its parts to the host application.
 * Environment::live gathers the application's services, and the constructor builds the store, the
 * tracker over it and the commands over both. Views get the tracker and a callback from
 * trackAction, so a click in a view reaches the same commands object that commands() exposes.
 */
#include <ModuleShipments/ShipmentsModule.h>

#include <ModuleShipments/Commands/ShipmentsActions.h>
#include <ModuleShipments/Views/ShipmentExpandedView.h>
#include <ModuleShipments/Views/ShipmentSettingsView.h>

#include <NotchKit/App/AppServices.h>
#include <NotchKit/State/ActivityCenter.h>
#include <NotchKit/Window/IslandOpener.h>

#include <HubCore/Platform/Scheduler.h>

#include <HubDesign/Tokens/HubColor.h>

#include <QCoreApplication>
#include <QPointer>

namespace ModuleShipments {

ShipmentsModule::Environment ShipmentsModule::Environment::live(const NotchKit::AppServices& services)
{
    ShipmentTracker::Environment tracker = ShipmentTracker::Environment::live();
    // Without a clock service the tracker keeps the time source from its own live environment. The
    // lambda holds a bare pointer, so the clock must outlive the tracker.
    if (const HubCore::Clock* clock = services.clock)
        tracker.now = [clock] { return clock->wallNow(); };
    return {
        .defaults = services.defaults,
        .tracker = std::move(tracker),
        .replies = services.activityCenter,
        .scheduler = services.scheduler,
        // Packages do not reach the island; the module asks through this when an answer names its list.
        .openIsland =
            [opener = services.islandOpener](const QString& tab) {
                if (opener)
                    opener->open(tab);
            },
    };
}

// The defaults, scheduler and replies pointers are dereferenced here and must not be null; only
// the opener may be empty. Members are built in the order the class declares them, so the store
// exists before the tracker that refers to it, and both before the commands. Destruction runs the
// other way round, so reordering the declarations would break this.
ShipmentsModule::ShipmentsModule(Environment environment, QObject* parent)
    : FeatureModule(parent)
    , m_store(std::make_unique<ShipmentStore>(*environment.defaults))
    , m_tracker(std::make_unique<ShipmentTracker>(*m_store, std::move(environment.tracker)))
    , m_scheduler(*environment.scheduler)
    , m_commands(std::make_unique<ShipmentsCommands>(*m_store, *m_tracker, *environment.replies,
                                                     std::move(environment.openIsland)))
{
}

ShipmentsModule::~ShipmentsModule() = default;

QString ShipmentsModule::displayName() const { return QCoreApplication::translate("ShipmentsModule", "Shipments"); }

QString ShipmentsModule::summary() const
{
    return QCoreApplication::translate(
        "ShipmentsModule", "Keeps your tracking numbers and opens each carrier's tracking page in one click.");
}

QColor ShipmentsModule::tint() const { return HubDesign::HubColor::Module::shipments(); }

QWidget* ShipmentsModule::expandedView(QWidget* parent)
{
    return new ShipmentExpandedView(*m_tracker, trackAction(), m_scheduler, parent);
}

QWidget* ShipmentsModule::settingsView(QWidget* parent)
{
    return new ShipmentSettingsView(*m_tracker, trackAction(), parent);
}

void ShipmentsModule::addAutomation(NotchKit::AutomationCataloguing& catalogue, const NotchKit::CommandRunner& runner)
{
    addShipmentsActions(catalogue, runner, *this);
}

std::function<void(const Shipment& shipment)> ShipmentsModule::trackAction()
{
    // A view may keep this callback longer than the module lives. QPointer becomes null when the
    // module is destroyed, where a captured this would dangle.
    return [module = QPointer<ShipmentsModule>(this)](const Shipment& shipment) {
        if (module)
            module->m_commands->track(shipment);
    };
}

} // namespace ModuleShipments
