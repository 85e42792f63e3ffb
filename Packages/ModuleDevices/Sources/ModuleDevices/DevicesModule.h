#pragma once

#include <NotchKit/App/PlaceholderModule.h>

#include <QLatin1StringView>

namespace NotchKit {
struct AppServices;
}

namespace ModuleDevices {

// The module's place in the island and the settings: its identity, with no work of its own
// yet. Main thread only.
class DevicesModule : public NotchKit::PlaceholderModule {
    Q_OBJECT
public:
    static constexpr QLatin1StringView moduleID{"devices"};

    // The application's services, which must outlive the module.
    explicit DevicesModule(const NotchKit::AppServices& services, QObject* parent = nullptr);
    ~DevicesModule() override;

    QString id() const override { return QString(moduleID); }
    QString displayName() const override;
    QString summary() const override;
    QString systemImage() const override { return QStringLiteral("headphones"); }
    QColor tint() const override;
    QList<HubCore::HubPermission> requiredPermissions() const override { return {}; }

};

} // namespace ModuleDevices
