/*
 * Assembles the calendar feature from the application's services and plugs it into the hub. The
 * live environment builds an iCalendar folder source and a folder watcher that share one change
 * record; the constructor moves both into the module and builds the center on top of them.
 * Starting and stopping the module starts and stops that center. The strip view is made from the
 * center's current event, while the page and the settings view are given the center itself.
 */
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

// The clock, scheduler, defaults and permissions are dereferenced here, so they must be set in
// `services` before the call.
CalendarModule::Environment CalendarModule::Environment::live(const NotchKit::AppServices& services)
{
    // The folder watch's notes to the store, so a refresh reads only the files that changed.
    auto changes = std::make_shared<CalendarChanges>();
    Environment made;
    made.defaults = services.defaults;
    made.poster = services.activityCenter;
    made.scheduler = services.scheduler;
    made.notices = std::make_unique<HubCore::SystemTimeNotices>(
        HubCore::SystemTimeNotices::Environment::live(*services.scheduler, services.sleepWake));
    made.source = std::make_unique<IcsCalendarSource>(
        IcsCalendarSource::Environment::live(*services.defaults, services.permissions, changes));
    // Holds a reference to the notices object, so that object has to be made first. It lives on
    // the heap, so the reference stays good when the owning pointer moves into the module. The
    // folder is passed as a function, so another folder chosen later is found at the next re-arm.
    made.systemEvents = std::make_unique<LinuxCalendarSystemEvents>(
        *made.notices, *services.scheduler,
        [defaults = services.defaults] { return HubCore::CalendarFolder::location(defaults).path; }, changes);
    made.center = CalendarCenter::Environment::live(*services.clock, *services.permissions);
    return made;
}

// The initialisers run in the order the class declares its members, not the order written here.
// The center binds to `*m_source`, `*m_settings` and `*m_systemEvents`, so those have to be
// declared before it.
CalendarModule::CalendarModule(Environment environment, QObject* parent)
    : FeatureModule(parent)
    , m_scheduler(*environment.scheduler)
    , m_notices(std::move(environment.notices))
    , m_source(std::move(environment.source))
    , m_systemEvents(std::move(environment.systemEvents))
    , m_settings(std::make_unique<CalendarSettings>(*environment.defaults))
    , m_center(std::make_unique<CalendarCenter>(*m_source, *m_settings, *environment.poster, *m_systemEvents,
                                                *environment.scheduler, std::move(environment.center)))
{
    // Ready once the first load has finished.
    addPart([this](Done done) { m_center->start(std::move(done)); },
            [this](Done done) {
                // Stopping takes no callback, unlike the load, so the part reports itself done as
                // soon as the call returns.
                m_center->stop();
                done();
            });
    // The strip's item shows one event: a new one, or none, is a new indicator, so every change
    // is told, not only its coming and going.
    connect(m_center.get(), &CalendarCenter::compactEventChanged, this, &HubModule::compactIndicatorChanged);
}

CalendarModule::~CalendarModule() = default;

QString CalendarModule::displayName() const { return QCoreApplication::translate("CalendarModule", "Calendar"); }

QString CalendarModule::summary() const
{
    return QCoreApplication::translate("CalendarModule", "Shows your next event and joins meetings with one click.");
}

QColor CalendarModule::tint() const { return HubDesign::HubColor::Module::calendar(); }

bool CalendarModule::showsCompactIndicator() const { return m_center->compactEvent().has_value(); }

QWidget* CalendarModule::compactView(QWidget* parent)
{
    // The same field that showsCompactIndicator() tests; with no event there is no widget, so the
    // caller must accept null.
    const auto& event = m_center->compactEvent();
    if (!event)
        return nullptr;
    return new CalendarCompactView(*event, m_scheduler, parent);
}

QWidget* CalendarModule::expandedView(QWidget* parent)
{
    return new CalendarExpandedView(*m_center, m_scheduler, parent);
}

QWidget* CalendarModule::settingsView(QWidget* parent) { return new CalendarSettingsView(*m_center, parent); }

} // namespace ModuleCalendar
