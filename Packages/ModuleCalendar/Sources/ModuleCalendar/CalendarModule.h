#pragma once

#include <NotchKit/App/PlaceholderModule.h>

#include <QLatin1StringView>

#include <memory>

namespace HubCore {
class Scheduler;
}

namespace NotchKit {
struct AppServices;
}

namespace ModuleCalendar {

class CalendarCenter;

// The calendar as a module of the hub: it starts and stops its center, shows the next event in
// the compact strip while there is one, and makes the calendar page and settings. Main thread.
class CalendarModule : public NotchKit::PlaceholderModule {
    Q_OBJECT
public:
    static constexpr QLatin1StringView moduleID{"calendar"};

    // Reads the calendar folder through an iCalendar source, keeps its settings in the
    // application's defaults, posts through its activity center and hears wakes from its
    // sleep/wake source. The services must outlive the module.
    explicit CalendarModule(const NotchKit::AppServices& services, QObject* parent = nullptr);
    // Over a center and a scheduler the caller keeps; both must outlive the module.
    CalendarModule(CalendarCenter& center, HubCore::Scheduler& scheduler, QObject* parent = nullptr);
    ~CalendarModule() override;

    QString id() const override { return QString(moduleID); }
    QString displayName() const override;
    QString summary() const override;
    QString systemImage() const override { return QStringLiteral("calendar"); }
    QColor tint() const override;
    QList<HubCore::HubPermission> requiredPermissions() const override { return {HubCore::HubPermission::calendars}; }

    // Done once the first load has finished; nothing more while running.
    void start(Done done) override;
    void stop(Done done) override;

    bool showsCompactIndicator() const override;
    QWidget* compactView(QWidget* parent) override;
    QWidget* expandedView(QWidget* parent) override;
    QWidget* settingsView(QWidget* parent) override;

    CalendarCenter& center() const { return m_center; }

private:
    struct LiveParts;
    CalendarModule(std::unique_ptr<LiveParts> parts, HubCore::Scheduler& scheduler, QObject* parent);
    void followCompactEvent();

    std::unique_ptr<LiveParts> m_parts;
    CalendarCenter& m_center;
    HubCore::Scheduler& m_scheduler;
};

} // namespace ModuleCalendar
