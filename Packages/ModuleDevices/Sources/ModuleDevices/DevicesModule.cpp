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

// What the application's module owns; destroyed in reverse, the monitor first.
struct DevicesModule::LiveParts {
    LiveParts(const NotchKit::AppServices& services, const QDBusConnection& systemBus)
        : settings(*services.defaults), reader(systemBus), watcher(systemBus, services.sleepWake),
          monitor(settings, environment(services, reader, watcher))
    {
    }

    static DeviceMonitor::Environment environment(const NotchKit::AppServices& services, DeviceReading& reader,
                                                  DeviceChangeWatching& watcher)
    {
        DeviceMonitor::Environment made;
        made.reader = &reader;
        made.watcher = &watcher;
        made.poster = services.activityCenter;
        made.scheduler = services.scheduler;
        made.changeSettle = HubDesign::HubTiming::devicesChangeSettle;
        made.followUp = HubDesign::HubTiming::devicesFollowUp;
        made.batteryRefresh = HubDesign::HubTiming::devicesBatteryRefresh;
        made.panelRefresh = HubDesign::HubTiming::devicesPanelRefresh;
        made.wakeGrace = HubDesign::HubTiming::systemWakeGrace;
        made.wakeReconnectWindow = HubDesign::HubTiming::devicesWakeReconnectWindow;
        return made;
    }

    DevicesSettings settings;
    BlueZDeviceReader reader;
    BlueZDeviceWatcher watcher;
    DeviceMonitor monitor;
};

DevicesModule::DevicesModule(const NotchKit::AppServices& services, QObject* parent)
    : DevicesModule(services, QDBusConnection::systemBus(), parent)
{
}

DevicesModule::DevicesModule(const NotchKit::AppServices& services, QDBusConnection systemBus, QObject* parent)
    : DevicesModule(std::make_unique<LiveParts>(services, systemBus), parent)
{
}

DevicesModule::DevicesModule(std::unique_ptr<LiveParts> parts, QObject* parent)
    : PlaceholderModule(parent), m_parts(std::move(parts)), m_settings(m_parts->settings), m_monitor(m_parts->monitor)
{
    followCompactIndicator();
}

DevicesModule::DevicesModule(DevicesSettings& settings, DeviceMonitor& monitor, QObject* parent)
    : PlaceholderModule(parent), m_settings(settings), m_monitor(monitor)
{
    followCompactIndicator();
}

DevicesModule::~DevicesModule() = default;

void DevicesModule::followCompactIndicator()
{
    m_showsCompactIndicator = showsCompactIndicator();
    const auto check = [this] {
        const bool shows = showsCompactIndicator();
        if (shows == m_showsCompactIndicator)
            return;
        m_showsCompactIndicator = shows;
        Q_EMIT compactIndicatorChanged();
    };
    connect(&m_monitor, &DeviceMonitor::devicesChanged, this, check);
    connect(&m_settings, &DevicesSettings::changed, this, check);
}

QString DevicesModule::displayName() const { return QCoreApplication::translate("DevicesModule", "Devices"); }

QString DevicesModule::summary() const
{
    return QCoreApplication::translate("DevicesModule", "Bluetooth devices, their batteries and when they connect.");
}

QColor DevicesModule::tint() const { return HubDesign::HubColor::Module::devices(); }

void DevicesModule::start(Done done)
{
    m_monitor.start();
    done();
}

void DevicesModule::stop(Done done)
{
    m_monitor.stop();
    done();
}

bool DevicesModule::showsCompactIndicator() const { return m_monitor.compactItem().has_value(); }

QWidget* DevicesModule::compactView(QWidget* parent)
{
    if (!showsCompactIndicator())
        return nullptr;
    return new DevicesCompactView(m_monitor, parent);
}

QWidget* DevicesModule::expandedView(QWidget* parent) { return new DevicesExpandedView(m_monitor, parent); }

QWidget* DevicesModule::settingsView(QWidget* parent) { return new DevicesSettingsView(m_settings, parent); }

} // namespace ModuleDevices
