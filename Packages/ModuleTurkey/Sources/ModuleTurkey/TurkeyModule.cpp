/*
 * Builds the settings, the bulletin fetcher, the rates store and the prayer schedule, and joins
 * them into one module. Environment::live() gathers the services, the constructor creates the
 * parts in order of dependence and registers their start and stop steps, and the destructor takes
 * the schedule and the store down first. Each view is made on request over the same shared parts.
 * The compact indicator depends on a part running and on the chosen item having content.
 */
#include <ModuleTurkey/TurkeyModule.h>

#include <ModuleTurkey/Models/TurkeySettings.h>
#include <ModuleTurkey/Prayer/PrayerSchedule.h>
#include <ModuleTurkey/Rates/RatesStore.h>
#include <ModuleTurkey/Views/TurkeyCompactView.h>
#include <ModuleTurkey/Views/TurkeyExpandedView.h>
#include <ModuleTurkey/Views/TurkeySettingsView.h>

#include <HubCore/Platform/SystemTimeNotices.h>
#include <HubDesign/Tokens/HubColor.h>
#include <NotchKit/App/AppServices.h>
#include <NotchKit/State/ActivityCenter.h>

#include <QCoreApplication>

namespace ModuleTurkey {

// The services are borrowed pointers, while the notices are created here and owned by the result.
// The scheduler is dereferenced, so it must be set.
TurkeyModule::Environment TurkeyModule::Environment::live(const NotchKit::AppServices& services)
{
    Environment made;
    made.defaults = services.defaults;
    made.poster = services.activityCenter;
    made.scheduler = services.scheduler;
    made.http = services.http;
    made.fetcher = BulletinFetcher::configured();
    made.notices = std::make_unique<HubCore::SystemTimeNotices>(
        HubCore::SystemTimeNotices::Environment::live(*services.scheduler, services.sleepWake));
    return made;
}

// Dereferences the defaults, poster, scheduler and http pointers without a test, so each must be
// set although the fields default to null. The store keeps references to the fetcher and the
// notices, hence their earlier creation.
TurkeyModule::TurkeyModule(Environment environment, QObject* parent)
    : FeatureModule(parent)
    , m_scheduler(*environment.scheduler)
    , m_notices(std::move(environment.notices))
{
    m_settings = std::make_unique<TurkeySettings>(*environment.defaults);
    m_fetcher = std::make_unique<BulletinFetcher>(*environment.http, std::move(environment.fetcher));
    m_rates = std::make_unique<RatesStore>(*m_fetcher, *environment.defaults, *environment.scheduler, *m_notices);
    m_schedule = std::make_unique<PrayerSchedule>(*m_settings, *environment.poster, QString(moduleID),
                                                  *environment.scheduler, *m_notices);
    // The indicator shows only while running: asked again once both parts have started, and
    // once both have stopped.
    addQuickPart({}, [this] { recheckCompactIndicator(); });
    addQuickPart([this] { m_rates->start(); }, [this] { m_rates->stop(); });
    addQuickPart([this] { m_schedule->start(); }, [this] { m_schedule->stop(); });
    // A start step alone, added last, as the first part is a stop step alone. The order of these
    // four calls places the two rechecks around the store and the schedule.
    addQuickPart([this] { recheckCompactIndicator(); }, {});
    followCompactIndicator(m_settings.get(), &TurkeySettings::changed);
    followCompactIndicator(m_rates.get(), &RatesStore::changed);
}

TurkeyModule::~TurkeyModule()
{
    // A store still refreshing tells its end as it goes, when the schedule is gone already.
    stopFollowingCompactIndicator();
    // The schedule and the store disconnect from the notices before these go.
    m_schedule.reset();
    // The store's destructor runs stop(), which may emit changed(). The fetcher and the notices it
    // refers to are still alive at this point.
    m_rates.reset();
}

QString TurkeyModule::displayName() const { return QCoreApplication::translate("TurkeyModule", "Türkiye"); }

QString TurkeyModule::summary() const
{
    return QCoreApplication::translate("TurkeyModule", "Central Bank exchange rates and prayer times.");
}

QColor TurkeyModule::tint() const { return HubDesign::HubColor::Module::turkey(); }

bool TurkeyModule::showsCompactIndicator() const
{
    // One running part is enough to go on to the content test.
    if (!m_rates->isRunning() && !m_schedule->isRunning())
        return false;
    return TurkeyCompactView::hasContent(m_settings->islandRowItem(), *m_rates);
}

QWidget* TurkeyModule::compactView(QWidget* parent)
{
    // Uses the same test as the indicator, so a caller must be ready for a null view.
    if (!showsCompactIndicator())
        return nullptr;
    return new TurkeyCompactView(*m_settings, *m_rates, *m_schedule, parent);
}

QWidget* TurkeyModule::expandedView(QWidget* parent)
{
    return new TurkeyExpandedView(*m_rates, *m_schedule, *m_settings, m_scheduler, parent);
}

QWidget* TurkeyModule::settingsView(QWidget* parent)
{
    return new TurkeySettingsView(*m_settings, *m_rates, *m_schedule, parent);
}

} // namespace ModuleTurkey
