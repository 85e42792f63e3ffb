#pragma once

#include <NotchKit/Module/FeatureModule.h>

#include <QDBusConnection>
#include <QLatin1StringView>

#include <memory>

namespace HubCore {
class Scheduler;
class SleepWakeSource;
class UserDefaults;
} // namespace HubCore

namespace NotchKit {
class ActivityPosting;
struct AppServices;
} // namespace NotchKit

namespace ModuleDevices {

class BlueZDeviceReader;
class BlueZDeviceWatcher;
class DeviceMonitor;
class DevicesSettings;

// The devices feature in the hub: starts and stops its monitor with the module and makes its
// three views. The strip shows it only while the monitor has a device to put there.
// Main thread only.
class DevicesModule : public NotchKit::FeatureModule {
    Q_OBJECT
public:
    static constexpr QLatin1StringView moduleID{"devices"};

    // What the module takes; the services must outlive it.
    struct Environment {
        HubCore::UserDefaults* defaults = nullptr;
        NotchKit::ActivityPosting* poster = nullptr;
        HubCore::Scheduler* scheduler = nullptr;
        // Tells sleep and wake; none hears neither.
        HubCore::SleepWakeSource* sleepWake = nullptr;
        // The bus BlueZ and UPower are on.
        QDBusConnection systemBus = QDBusConnection(QString());

        // BlueZ and UPower on the system bus, sleep and wake from the services.
        static Environment live(const NotchKit::AppServices& services);
    };

    explicit DevicesModule(Environment environment, QObject* parent = nullptr);
    ~DevicesModule() override;

    QString id() const override { return QString(moduleID); }
    QString displayName() const override;
    QString summary() const override;
    QString systemImage() const override { return QStringLiteral("headphones"); }
    QColor tint() const override;

    bool showsCompactIndicator() const override;
    QWidget* compactView(QWidget* parent) override;
    QWidget* expandedView(QWidget* parent) override;
    QWidget* settingsView(QWidget* parent) override;

    DevicesSettings& settings() const { return *m_settings; }
    DeviceMonitor& monitor() const { return *m_monitor; }

private:
    // Destroyed in reverse, the monitor first.
    std::unique_ptr<DevicesSettings> m_settings;
    std::unique_ptr<BlueZDeviceReader> m_reader;
    std::unique_ptr<BlueZDeviceWatcher> m_watcher;
    std::unique_ptr<DeviceMonitor> m_monitor;
};

} // namespace ModuleDevices
