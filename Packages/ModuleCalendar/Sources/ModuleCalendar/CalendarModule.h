#pragma once

#include <HubCore/Module/HubModule.h>

#include <QLatin1StringView>

namespace NotchKit {
struct AppServices;
}

namespace ModuleCalendar {

// The module's place in the island and the settings: its identity and placeholder pages, with
// no work of its own yet. Main thread only.
class CalendarModule : public HubCore::HubModule {
    Q_OBJECT
public:
    static constexpr QLatin1StringView moduleID{"calendar"};

    // The application's services, which must outlive the module.
    explicit CalendarModule(const NotchKit::AppServices& services, QObject* parent = nullptr);
    ~CalendarModule() override;

    QString id() const override { return QString(moduleID); }
    QString displayName() const override;
    QString summary() const override;
    QString systemImage() const override { return QStringLiteral("calendar"); }
    QColor tint() const override;
    HubCore::OperatingSystemVersion minimumOS() const override { return HubCore::OperatingSystemVersion::hubMinimum(); }
    QList<HubCore::HubPermission> requiredPermissions() const override { return {HubCore::HubPermission::calendars}; }

    void start(Done done) override;
    void stop(Done done) override;

    bool showsCompactIndicator() const override { return false; }
    QWidget* compactView(QWidget* parent) override;
    QWidget* expandedView(QWidget* parent) override;
    QWidget* settingsView(QWidget* parent) override;
};

} // namespace ModuleCalendar
