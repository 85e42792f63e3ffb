#include <ModuleShipments/ShipmentsModule.h>

#include <ModuleShipments/Commands/ShipmentAnswers.h>
#include <ModuleShipments/Views/ShipmentExpandedView.h>
#include <ModuleShipments/Views/ShipmentSettingsView.h>

#include <NotchKit/App/AppServices.h>
#include <NotchKit/State/ActivityCenter.h>
#include <NotchKit/State/PostReply.h>

#include <HubCore/Platform/Scheduler.h>

#include <HubDesign/Tokens/HubColor.h>

#include <QCoreApplication>
#include <QPointer>

namespace ModuleShipments {

namespace {

ShipmentTracker::Environment liveEnvironment(const HubCore::Clock* clock)
{
    ShipmentTracker::Environment environment = ShipmentTracker::Environment::live();
    if (clock)
        environment.now = [clock] { return clock->wallNow(); };
    return environment;
}

ShipmentChoice choice(const Shipment& shipment)
{
    return {shipment.id, shipment.title(), displayName(shipment.carrier) + QStringLiteral(" · ") + shipment.trackingNumber};
}

} // namespace

ShipmentsModule::ShipmentsModule(const NotchKit::AppServices& services, QObject* parent)
    : ShipmentsModule(std::make_unique<ShipmentStore>(*services.defaults), liveEnvironment(services.clock),
                      *services.activityCenter, *services.scheduler, parent)
{
}

ShipmentsModule::ShipmentsModule(std::unique_ptr<ShipmentStore> store, ShipmentTracker::Environment environment,
                                 NotchKit::ActivityPosting& replies, HubCore::Scheduler& scheduler, QObject* parent)
    : PlaceholderModule(parent), m_store(std::move(store)),
      m_tracker(std::make_unique<ShipmentTracker>(*m_store, std::move(environment))), m_replies(replies),
      m_scheduler(scheduler)
{
}

ShipmentsModule::~ShipmentsModule() = default;

QString ShipmentsModule::displayName() const { return QCoreApplication::translate("ShipmentsModule", "Shipments"); }

QString ShipmentsModule::summary() const
{
    return QCoreApplication::translate("ShipmentsModule", "Keeps your tracking numbers and opens each carrier's tracking page in one click.");
}

QColor ShipmentsModule::tint() const { return HubDesign::HubColor::Module::shipments(); }

QWidget* ShipmentsModule::expandedView(QWidget* parent)
{
    return new ShipmentExpandedView(*m_tracker, trackAction(), m_scheduler, parent);
}

QWidget* ShipmentsModule::settingsView(QWidget* parent) { return new ShipmentSettingsView(*m_tracker, trackAction(), parent); }

QList<ShipmentChoice> ShipmentsModule::shipmentChoices() const
{
    QList<ShipmentChoice> choices;
    for (const Shipment& shipment : m_store->active())
        choices.append(choice(shipment));
    return choices;
}

std::optional<ShipmentChoice> ShipmentsModule::shipmentChoice(const QUuid& id) const
{
    const auto shipment = m_store->shipment(id);
    if (!shipment)
        return std::nullopt;
    return choice(*shipment);
}

void ShipmentsModule::reply(const HubCore::CommandOutcome& outcome) { NotchKit::postReply(m_replies, outcome, id()); }

ShipmentAnswer ShipmentsModule::openPage(const Shipment& shipment)
{
    const ShipmentAnswer answer{ShipmentAnswers::opened(shipment, m_tracker->openTrackingPage(shipment)), false};
    reply(answer.outcome);
    return answer;
}

ShipmentAnswer ShipmentsModule::locateShipment(const std::optional<QUuid>& id)
{
    if (id) {
        const auto shipment = m_store->shipment(*id);
        if (!shipment) {
            const ShipmentAnswer answer{ShipmentAnswers::notFound(), false};
            reply(answer.outcome);
            return answer;
        }
        return openPage(*shipment);
    }
    const QList<Shipment> active = m_store->active();
    if (active.size() == 1)
        return openPage(active.front());
    const ShipmentAnswer answer{active.isEmpty() ? ShipmentAnswers::noShipments() : ShipmentAnswers::list(active), true};
    if (m_openIsland)
        m_openIsland(QString(moduleID));
    return answer;
}

HubCore::CommandOutcome ShipmentsModule::addShipment(const QString& number, ShipmentCarrier carrier,
                                                     const std::optional<QString>& name)
{
    const auto result = m_store->add(number, carrier, name.value_or(QString()), m_tracker->environment().now());
    const HubCore::CommandOutcome outcome = ShipmentAnswers::added(result);
    reply(outcome);
    return outcome;
}

HubCore::CommandOutcome ShipmentsModule::markDelivered(const QUuid& id)
{
    const auto shipment = m_store->shipment(id);
    if (!shipment) {
        const HubCore::CommandOutcome outcome = ShipmentAnswers::notFound();
        reply(outcome);
        return outcome;
    }
    m_store->setDelivered(true, id);
    const HubCore::CommandOutcome outcome = ShipmentAnswers::delivered(*shipment);
    reply(outcome);
    return outcome;
}

std::function<void(const Shipment& shipment)> ShipmentsModule::trackAction()
{
    return [module = QPointer<ShipmentsModule>(this)](const Shipment& shipment) {
        if (!module)
            return;
        const auto result = module->m_tracker->openTrackingPage(shipment);
        if (result != ShipmentTracker::OpenResult::opened)
            module->reply(ShipmentAnswers::opened(shipment, result));
    };
}

} // namespace ModuleShipments
