/*
 * Connects the devices feature to the hub. The constructor builds settings, a BlueZ reader and a
 * BlueZ watcher, then hands them to a monitor through an environment that also carries the timing
 * tokens. Starting and stopping are registered as a quick part, so the monitor is not started by
 * construction itself. The compact and expanded views draw from the monitor, the settings view
 * from the settings object, and whether the strip has an indicator is asked of the monitor each
 * time.
 */
#include <ModuleDevices/DevicesModule.h>

#include <ModuleDevices/Models/DevicesSettings.h>
#include <ModuleDevices/Monitoring/DeviceMonitor.h>
#include <ModuleDevices/Reading/BlueZDeviceReader.h>
#include <ModuleDevices/Views/DevicesCompactView.h>
#include <ModuleDevices/Views/DevicesExpandedView.h>
#include <ModuleDevices/Views/DevicesSettingsView.h>
#include <ModuleDevices/Watching/BlueZDeviceWatcher.h>

#include <NotchKit/App/AppServices.h>
#include <NotchKit/State/ActivityCenter.h>

#include <HubDesign/Tokens/HubColor.h>
#include <HubDesign/Tokens/HubTiming.h>

#include <QCoreApplication>

namespace ModuleDevices {

namespace {

// Passes plain pointers to the reader and watcher, so both must live as long as the monitor that
// receives the result.
DeviceMonitor::Environment monitorEnvironment(const DevicesModule::Environment& environment, DeviceReading& reader,
                                              DeviceChangeWatching& watcher)
{
    DeviceMonitor::Environment made;
    made.reader = &reader;
    made.watcher = &watcher;
    made.poster = environment.poster;
    made.scheduler = environment.scheduler;
    made.changeSettle = HubDesign::HubTiming::devicesChangeSettle;
    made.followUp = HubDesign::HubTiming::devicesFollowUp;
    made.batteryRefresh = HubDesign::HubTiming::devicesBatteryRefresh;
    made.panelRefresh = HubDesign::HubTiming::devicesPanelRefresh;
    made.wakeGrace = HubDesign::HubTiming::systemWakeGrace;
    made.wakeReconnectWindow = HubDesign::HubTiming::devicesWakeReconnectWindow;
    return made;
}

} // namespace

DevicesModule::Environment DevicesModule::Environment::live(const NotchKit::AppServices& services)
{
    Environment made;
    made.defaults = services.defaults;
    made.poster = services.activityCenter;
    made.scheduler = services.scheduler;
    made.sleepWake = services.sleepWake;
    made.systemBus = QDBusConnection::systemBus();
    return made;
}

// Members initialize in declaration order, which lets the monitor take references to the three
// built before it. `defaults` is dereferenced at once and so must be set, although the field
// starts as null.
DevicesModule::DevicesModule(Environment environment, QObject* parent)
    : FeatureModule(parent)
    , m_settings(std::make_unique<DevicesSettings>(*environment.defaults))
    , m_reader(std::make_unique<BlueZDeviceReader>(environment.systemBus))
    , m_watcher(std::make_unique<BlueZDeviceWatcher>(environment.systemBus, environment.sleepWake))
    , m_monitor(std::make_unique<DeviceMonitor>(*m_settings, monitorEnvironment(environment, *m_reader, *m_watcher)))
{
    // Stopping the monitor also takes the module's peeks off the island.
    addQuickPart([this] { m_monitor->start(); }, [this] { m_monitor->stop(); });
    // The indicator depends on the monitor's compact item, and the monitor works from the
    // settings, so a change in either is followed.
    followCompactIndicator(m_monitor.get(), &DeviceMonitor::devicesChanged);
    followCompactIndicator(m_settings.get(), &DevicesSettings::changed);
}

// Defined here because the header only forward-declares the owned types, and unique_ptr needs them
// complete to delete them.
DevicesModule::~DevicesModule() = default;

QString DevicesModule::displayName() const { return QCoreApplication::translate("DevicesModule", "Devices"); }

QString DevicesModule::summary() const
{
    return QCoreApplication::translate("DevicesModule", "Bluetooth devices, their batteries and when they connect.");
}

QColor DevicesModule::tint() const { return HubDesign::HubColor::Module::devices(); }

bool DevicesModule::showsCompactIndicator() const { return m_monitor->compactItem().has_value(); }

QWidget* DevicesModule::compactView(QWidget* parent)
{
    // Null means there is nothing to show at this moment; callers have to expect it.
    if (!showsCompactIndicator())
        return nullptr;
    return new DevicesCompactView(*m_monitor, parent);
}

QWidget* DevicesModule::expandedView(QWidget* parent) { return new DevicesExpandedView(*m_monitor, parent); }

QWidget* DevicesModule::settingsView(QWidget* parent) { return new DevicesSettingsView(*m_settings, parent); }

} // namespace ModuleDevices
