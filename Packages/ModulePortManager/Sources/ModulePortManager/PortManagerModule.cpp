/*
 * Builds one port monitor over the module's settings and hands that same monitor to the commands,
 * the expanded page and the settings page, so they work on shared state. The environment supplies
 * what comes from outside, and live() fills it from the application's services. The quick part
 * registered in the constructor starts and stops the monitor. Automation actions get the module
 * itself, through which they can open the island for an answer.
 */
#include <ModulePortManager/PortManagerModule.h>

#include <ModulePortManager/Commands/PortManagerActions.h>
#include <ModulePortManager/Views/PortExpandedView.h>
#include <ModulePortManager/Views/PortSettingsView.h>

#include <NotchKit/App/AppServices.h>
#include <NotchKit/State/ActivityCenter.h>
#include <NotchKit/Window/IslandOpener.h>

#include <HubDesign/Tokens/HubColor.h>

#include <QCoreApplication>

namespace ModulePortManager {

// The opener captures `services` by value because it is called long after this reference may have
// ended.
PortManagerModule::Environment PortManagerModule::Environment::live(const NotchKit::AppServices& services)
{
    return {
        .defaults = services.defaults,
        .activityCenter = services.activityCenter,
        .monitor = PortMonitor::Environment::live(services),
        // Held open while the answer shows, as for every action's answer.
        .openIslandForAnswer = [services](const QString& tab) { NotchKit::openIslandForAnswer(services, tab); },
    };
}

// Members initialise in declaration order: settings, then the monitor over them, then the commands
// over the monitor. `defaults`, `activityCenter` and the monitor's scheduler are dereferenced
// here, so none may be null. The scheduler is read from m_monitor because environment.monitor has
// been moved from by then.
PortManagerModule::PortManagerModule(Environment environment, QObject* parent)
    : FeatureModule(parent)
    , m_settings(*environment.defaults)
    , m_monitor(m_settings, QString(moduleID), std::move(environment.monitor))
    , m_commands(m_monitor, *environment.activityCenter, *m_monitor.environment().scheduler, QString(moduleID))
    , m_openIslandForAnswer(std::move(environment.openIslandForAnswer))
{
    // Stopping empties the list and dismisses the module's peeks.
    addQuickPart([this] { m_monitor.start(); }, [this] { m_monitor.stop(); });
}

PortManagerModule::~PortManagerModule() = default;

QString PortManagerModule::displayName() const
{
    return QCoreApplication::translate("PortManagerModule", "Port Manager");
}

QString PortManagerModule::summary() const
{
    return QCoreApplication::translate("PortManagerModule",
                                       "Shows listening ports and stops their processes in one click.");
}

QColor PortManagerModule::tint() const { return HubDesign::HubColor::Module::portManager(); }

QWidget* PortManagerModule::expandedView(QWidget* parent) { return new PortExpandedView(m_monitor, parent); }

QWidget* PortManagerModule::settingsView(QWidget* parent) { return new PortSettingsView(m_monitor, parent); }

void PortManagerModule::addAutomation(NotchKit::AutomationCataloguing& catalogue, const NotchKit::CommandRunner& runner)
{
    addPortManagerActions(catalogue, runner, *this);
}

void PortManagerModule::openIslandForAnswer() const
{
    // Calling an empty std::function throws, so it is tested first.
    if (m_openIslandForAnswer)
        m_openIslandForAnswer(id());
}

} // namespace ModulePortManager
