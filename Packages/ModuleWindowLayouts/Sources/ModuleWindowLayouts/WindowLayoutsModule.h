#pragma once

#include <NotchKit/App/PlaceholderModule.h>

#include <QLatin1StringView>

namespace NotchKit {
struct AppServices;
}

namespace ModuleWindowLayouts {

// The module's place in the island and the settings: its identity, with no work of its own
// yet. Main thread only.
class WindowLayoutsModule : public NotchKit::PlaceholderModule {
    Q_OBJECT
public:
    static constexpr QLatin1StringView moduleID{"windowLayouts"};

    // The application's services, which must outlive the module.
    explicit WindowLayoutsModule(const NotchKit::AppServices& services, QObject* parent = nullptr);
    ~WindowLayoutsModule() override;

    QString id() const override { return QString(moduleID); }
    QString displayName() const override;
    QString summary() const override;
    QString systemImage() const override { return QStringLiteral("rectangle.split.2x1"); }
    QColor tint() const override;
    QList<HubCore::HubPermission> requiredPermissions() const override { return {HubCore::HubPermission::accessibility}; }

    bool hasCompactIndicator() const override { return false; }
};

} // namespace ModuleWindowLayouts
