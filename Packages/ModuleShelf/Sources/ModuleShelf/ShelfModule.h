#pragma once

#include <NotchKit/App/PlaceholderModule.h>

#include <QLatin1StringView>

namespace NotchKit {
struct AppServices;
}

namespace ModuleShelf {

// The module's place in the island and the settings: its identity, with no work of its own
// yet. Main thread only.
class ShelfModule : public NotchKit::PlaceholderModule {
    Q_OBJECT
public:
    static constexpr QLatin1StringView moduleID{"shelf"};

    // The application's services, which must outlive the module.
    explicit ShelfModule(const NotchKit::AppServices& services, QObject* parent = nullptr);
    ~ShelfModule() override;

    QString id() const override { return QString(moduleID); }
    QString displayName() const override;
    QString summary() const override;
    QString systemImage() const override { return QStringLiteral("tray.full"); }
    QColor tint() const override;
    QList<HubCore::HubPermission> requiredPermissions() const override { return {}; }

};

} // namespace ModuleShelf
