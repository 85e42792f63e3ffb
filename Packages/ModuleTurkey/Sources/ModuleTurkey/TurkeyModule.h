#pragma once

#include <NotchKit/App/PlaceholderModule.h>

#include <QLatin1StringView>

namespace NotchKit {
struct AppServices;
}

namespace ModuleTurkey {

// The module's place in the island and the settings: its identity, with no work of its own
// yet. Main thread only.
class TurkeyModule : public NotchKit::PlaceholderModule {
    Q_OBJECT
public:
    static constexpr QLatin1StringView moduleID{"turkey"};

    // The application's services, which must outlive the module.
    explicit TurkeyModule(const NotchKit::AppServices& services, QObject* parent = nullptr);
    ~TurkeyModule() override;

    QString id() const override { return QString(moduleID); }
    QString displayName() const override;
    QString summary() const override;
    QString systemImage() const override { return QStringLiteral("turkishlirasign.circle"); }
    QColor tint() const override;
    QList<HubCore::HubPermission> requiredPermissions() const override { return {}; }

};

} // namespace ModuleTurkey
