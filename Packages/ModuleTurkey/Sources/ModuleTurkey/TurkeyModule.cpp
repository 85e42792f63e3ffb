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

TurkeyModule::TurkeyModule(const NotchKit::AppServices& services, QObject* parent) : TurkeyModule(services, {}, parent) {}

TurkeyModule::TurkeyModule(const NotchKit::AppServices& services, Overrides overrides, QObject* parent)
    : PlaceholderModule(parent), m_scheduler(*services.scheduler)
{
    HubCore::TimeNotices* notices = overrides.notices;
    if (!notices) {
        m_ownNotices = std::make_unique<HubCore::SystemTimeNotices>(
            HubCore::SystemTimeNotices::Environment::live(*services.scheduler, services.sleepWake));
        notices = m_ownNotices.get();
    }
    m_settings = std::make_unique<TurkeySettings>(*services.defaults);
    m_fetcher = std::make_unique<BulletinFetcher>(*services.http,
                                                  overrides.fetcher.value_or(BulletinFetcher::configured()));
    m_rates = std::make_unique<RatesStore>(*m_fetcher, *services.defaults, *services.scheduler, *notices);
    m_schedule = std::make_unique<PrayerSchedule>(*m_settings, *services.activityCenter, QString(moduleID),
                                                  *services.scheduler, *notices);
    connect(m_settings.get(), &TurkeySettings::changed, this, &TurkeyModule::noteIndicator);
    connect(m_rates.get(), &RatesStore::changed, this, &TurkeyModule::noteIndicator);
}

TurkeyModule::~TurkeyModule()
{
    // The schedule and the store disconnect from the notices before these go.
    m_schedule.reset();
    m_rates.reset();
}

QString TurkeyModule::displayName() const { return QCoreApplication::translate("TurkeyModule", "Türkiye"); }

QString TurkeyModule::summary() const
{
    return QCoreApplication::translate("TurkeyModule", "Central Bank exchange rates and prayer times.");
}

QColor TurkeyModule::tint() const { return HubDesign::HubColor::Module::turkey(); }

void TurkeyModule::start(Done done)
{
    m_rates->start();
    m_schedule->start();
    noteIndicator();
    done();
}

void TurkeyModule::stop(Done done)
{
    m_rates->stop();
    m_schedule->stop();
    noteIndicator();
    done();
}

bool TurkeyModule::showsCompactIndicator() const
{
    if (!m_rates->isRunning() && !m_schedule->isRunning())
        return false;
    return TurkeyCompactView::hasContent(m_settings->islandRowItem(), *m_rates);
}

void TurkeyModule::noteIndicator()
{
    const bool shows = showsCompactIndicator();
    if (shows == m_showsIndicator)
        return;
    m_showsIndicator = shows;
    Q_EMIT compactIndicatorChanged();
}

QWidget* TurkeyModule::compactView(QWidget* parent)
{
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
