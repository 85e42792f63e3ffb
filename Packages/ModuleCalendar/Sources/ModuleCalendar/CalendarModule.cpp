#include <ModuleCalendar/CalendarModule.h>

#include <ModuleCalendar/CalendarCenter.h>
#include <ModuleCalendar/CalendarSystemEvents.h>
#include <ModuleCalendar/Models/CalendarSettings.h>
#include <ModuleCalendar/Store/CalendarChanges.h>
#include <ModuleCalendar/Store/IcsCalendarSource.h>
#include <ModuleCalendar/Views/CalendarCompactView.h>
#include <ModuleCalendar/Views/CalendarExpandedView.h>
#include <ModuleCalendar/Views/CalendarSettingsView.h>

#include <NotchKit/App/AppServices.h>
#include <NotchKit/State/ActivityCenter.h>

#include <HubCore/Permissions/CalendarFolder.h>
#include <HubCore/Platform/SystemTimeNotices.h>

#include <HubDesign/Tokens/HubColor.h>

#include <QCoreApplication>

namespace ModuleCalendar {

// What the application's module owns; destroyed in reverse, the center first.
struct CalendarModule::LiveParts {
    explicit LiveParts(const NotchKit::AppServices& services)
        : changes(std::make_shared<CalendarChanges>())
        , source(IcsCalendarSource::Environment::live(*services.defaults, services.permissions, changes))
        , settings(*services.defaults)
        , notices(HubCore::SystemTimeNotices::Environment::live(*services.scheduler, services.sleepWake))
        , systemEvents(notices, *services.scheduler,
                       [defaults = services.defaults] { return HubCore::CalendarFolder::location(defaults).path; },
                       changes)
        , center(source, settings, *services.activityCenter, systemEvents, *services.scheduler,
                 CalendarCenter::Environment::live(*services.clock, *services.permissions))
    {
    }

    // The folder watch's notes to the store, so a refresh reads only the files that changed.
    std::shared_ptr<CalendarChanges> changes;
    IcsCalendarSource source;
    CalendarSettings settings;
    HubCore::SystemTimeNotices notices;
    LinuxCalendarSystemEvents systemEvents;
    CalendarCenter center;
};

CalendarModule::CalendarModule(const NotchKit::AppServices& services, QObject* parent)
    : CalendarModule(std::make_unique<LiveParts>(services), *services.scheduler, parent)
{
}

CalendarModule::CalendarModule(std::unique_ptr<LiveParts> parts, HubCore::Scheduler& scheduler, QObject* parent)
    : PlaceholderModule(parent), m_parts(std::move(parts)), m_center(m_parts->center), m_scheduler(scheduler)
{
    followCompactEvent();
}

CalendarModule::CalendarModule(CalendarCenter& center, HubCore::Scheduler& scheduler, QObject* parent)
    : PlaceholderModule(parent), m_center(center), m_scheduler(scheduler)
{
    followCompactEvent();
}

CalendarModule::~CalendarModule() = default;

void CalendarModule::followCompactEvent()
{
    // The strip's item shows one event: a new one, or none, is a new indicator.
    connect(&m_center, &CalendarCenter::compactEventChanged, this, &HubModule::compactIndicatorChanged);
}

QString CalendarModule::displayName() const { return QCoreApplication::translate("CalendarModule", "Calendar"); }

QString CalendarModule::summary() const
{
    return QCoreApplication::translate("CalendarModule", "Shows your next event and joins meetings with one click.");
}

QColor CalendarModule::tint() const { return HubDesign::HubColor::Module::calendar(); }

void CalendarModule::start(Done done) { m_center.start(std::move(done)); }

void CalendarModule::stop(Done done)
{
    m_center.stop();
    done();
}

bool CalendarModule::showsCompactIndicator() const { return m_center.compactEvent().has_value(); }

QWidget* CalendarModule::compactView(QWidget* parent)
{
    const auto& event = m_center.compactEvent();
    if (!event)
        return nullptr;
    return new CalendarCompactView(*event, m_scheduler, parent);
}

QWidget* CalendarModule::expandedView(QWidget* parent) { return new CalendarExpandedView(m_center, m_scheduler, parent); }

QWidget* CalendarModule::settingsView(QWidget* parent) { return new CalendarSettingsView(m_center, parent); }

} // namespace ModuleCalendar
