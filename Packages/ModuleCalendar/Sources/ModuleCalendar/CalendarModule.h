#pragma once

#include <ModuleCalendar/CalendarCenter.h>
#include <ModuleCalendar/CalendarSystemEvents.h>
#include <ModuleCalendar/Store/CalendarSource.h>

#include <NotchKit/Module/FeatureModule.h>

#include <HubCore/Platform/SystemTimeNotices.h>

#include <QLatin1StringView>

#include <memory>

namespace HubCore {
class Scheduler;
class UserDefaults;
} // namespace HubCore

namespace NotchKit {
class ActivityPosting;
struct AppServices;
} // namespace NotchKit

namespace ModuleCalendar {

class CalendarSettings;

// The calendar as a module of the hub: it starts and stops its center, shows the next event in
// the compact strip while there is one, and makes the calendar page and settings. Main thread.
class CalendarModule : public NotchKit::FeatureModule {
    Q_OBJECT
public:
    static constexpr QLatin1StringView moduleID{"calendar"};

    // What the module takes; the services must outlive it.
    struct Environment {
        // Where the settings are kept.
        HubCore::UserDefaults* defaults = nullptr;
        NotchKit::ActivityPosting* poster = nullptr;
        HubCore::Scheduler* scheduler = nullptr;
        // The system's time notices that `systemEvents` hears; kept as long as it.
        std::unique_ptr<HubCore::TimeNotices> notices = {};
        std::unique_ptr<CalendarSource> source = {};
        std::unique_ptr<CalendarSystemEvents> systemEvents = {};
        CalendarCenter::Environment center = {};

        // The calendar folder read through an iCalendar source and watched with its time
        // notices, wakes heard from the services' sleep/wake source.
        static Environment live(const NotchKit::AppServices& services);
    };

    explicit CalendarModule(Environment environment, QObject* parent = nullptr);
    ~CalendarModule() override;

    QString id() const override { return QString(moduleID); }
    QString displayName() const override;
    QString summary() const override;
    QString systemImage() const override { return QStringLiteral("calendar"); }
    QColor tint() const override;
    QList<HubCore::HubPermission> requiredPermissions() const override { return {HubCore::HubPermission::calendars}; }

    bool showsCompactIndicator() const override;
    QWidget* compactView(QWidget* parent) override;
    QWidget* expandedView(QWidget* parent) override;
    QWidget* settingsView(QWidget* parent) override;

    CalendarCenter& center() const { return *m_center; }

private:
    // Destroyed in reverse, the center first.
    HubCore::Scheduler& m_scheduler;
    std::unique_ptr<HubCore::TimeNotices> m_notices;
    std::unique_ptr<CalendarSource> m_source;
    std::unique_ptr<CalendarSystemEvents> m_systemEvents;
    std::unique_ptr<CalendarSettings> m_settings;
    std::unique_ptr<CalendarCenter> m_center;
};

} // namespace ModuleCalendar
