#pragma once

#include <NotchKit/App/PlaceholderModule.h>

#include <QDBusConnection>
#include <QLatin1StringView>

#include <memory>

namespace NotchKit {
struct AppServices;
}

namespace ModuleDevices {

class DeviceMonitor;
class DevicesSettings;

// The devices feature in the hub: starts and stops its monitor with the module and makes its
// three views. The strip shows it only while the monitor has a device to put there.
// Main thread only.
class DevicesModule : public NotchKit::PlaceholderModule {
    Q_OBJECT
public:
    static constexpr QLatin1StringView moduleID{"devices"};

    // Reads BlueZ and UPower on the system bus and hears sleep and wake from the services. The
    // services must outlive the module.
    explicit DevicesModule(const NotchKit::AppServices& services, QObject* parent = nullptr);
    // The same over `systemBus`, the bus BlueZ and UPower are on.
    DevicesModule(const NotchKit::AppServices& services, QDBusConnection systemBus, QObject* parent = nullptr);
    // Over settings and a monitor the caller keeps; both must outlive the module.
    DevicesModule(DevicesSettings& settings, DeviceMonitor& monitor, QObject* parent = nullptr);
    ~DevicesModule() override;

    QString id() const override { return QString(moduleID); }
    QString displayName() const override;
    QString summary() const override;
    QString systemImage() const override { return QStringLiteral("headphones"); }
    QColor tint() const override;
    QList<HubCore::HubPermission> requiredPermissions() const override { return {}; }

    void start(Done done) override;
    // Stops the monitor, which also takes the module's peeks off the island.
    void stop(Done done) override;

    bool showsCompactIndicator() const override;
    QWidget* compactView(QWidget* parent) override;
    QWidget* expandedView(QWidget* parent) override;
    QWidget* settingsView(QWidget* parent) override;

    DevicesSettings& settings() const { return m_settings; }
    DeviceMonitor& monitor() const { return m_monitor; }

private:
    struct LiveParts;
    DevicesModule(std::unique_ptr<LiveParts> parts, QObject* parent);
    void followCompactIndicator();

    std::unique_ptr<LiveParts> m_parts;
    DevicesSettings& m_settings;
    DeviceMonitor& m_monitor;
    bool m_showsCompactIndicator = false;
};

} // namespace ModuleDevices
