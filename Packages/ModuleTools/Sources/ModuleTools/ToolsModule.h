#pragma once

#include <NotchKit/App/PlaceholderModule.h>

#include <QLatin1StringView>

namespace NotchKit {
struct AppServices;
}

namespace ModuleTools {

// The module's place in the island and the settings: its identity, with no work of its own
// yet. Main thread only.
class ToolsModule : public NotchKit::PlaceholderModule {
    Q_OBJECT
public:
    static constexpr QLatin1StringView moduleID{"tools"};

    // The application's services, which must outlive the module.
    explicit ToolsModule(const NotchKit::AppServices& services, QObject* parent = nullptr);
    ~ToolsModule() override;

    QString id() const override { return QString(moduleID); }
    QString displayName() const override;
    QString summary() const override;
    QString systemImage() const override { return QStringLiteral("timer"); }
    QColor tint() const override;
    QList<HubCore::HubPermission> requiredPermissions() const override { return {}; }

};

} // namespace ModuleTools
