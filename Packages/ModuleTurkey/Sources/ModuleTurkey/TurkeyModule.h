#pragma once

#include <ModuleTurkey/Rates/BulletinFetcher.h>

#include <NotchKit/Module/FeatureModule.h>

#include <HubCore/Platform/SystemTimeNotices.h>

#include <QLatin1StringView>

#include <memory>

namespace HubCore {
class HttpSession;
class Scheduler;
class UserDefaults;
} // namespace HubCore
namespace NotchKit {
class ActivityPosting;
struct AppServices;
} // namespace NotchKit

namespace ModuleTurkey {

class PrayerSchedule;
class RatesStore;
class TurkeySettings;

// Prayer times and the central bank's exchange rates: owns the settings, the rates store and
// the prayer schedule, starts and stops them, and hands out the module's views. Main thread.
class TurkeyModule : public NotchKit::FeatureModule {
    Q_OBJECT
public:
    static constexpr QLatin1StringView moduleID{"turkey"};

    // What the module takes; the services must outlive it.
    struct Environment {
        HubCore::UserDefaults* defaults = nullptr;
        NotchKit::ActivityPosting* poster = nullptr;
        HubCore::Scheduler* scheduler = nullptr;
        HubCore::HttpSession* http = nullptr;
        // Where the bulletin is read from.
        BulletinFetcher::Options fetcher = {};
        // The system's time notices the rates and the prayer schedule follow.
        std::unique_ptr<HubCore::TimeNotices> notices = {};

        // The configured bulletin origin and the system's time notices, wakes heard from the
        // services' sleep/wake source.
        static Environment live(const NotchKit::AppServices& services);
    };

    explicit TurkeyModule(Environment environment, QObject* parent = nullptr);
    ~TurkeyModule() override;

    QString id() const override { return QString(moduleID); }
    QString displayName() const override;
    QString summary() const override;
    QString systemImage() const override { return QStringLiteral("turkishlirasign.circle"); }
    QColor tint() const override;

    bool showsCompactIndicator() const override;
    QWidget* compactView(QWidget* parent) override;
    QWidget* expandedView(QWidget* parent) override;
    QWidget* settingsView(QWidget* parent) override;

    TurkeySettings& settings() const { return *m_settings; }
    RatesStore& rates() const { return *m_rates; }
    PrayerSchedule& schedule() const { return *m_schedule; }

private:
    HubCore::Scheduler& m_scheduler;
    std::unique_ptr<HubCore::TimeNotices> m_notices;
    std::unique_ptr<TurkeySettings> m_settings;
    std::unique_ptr<BulletinFetcher> m_fetcher;
    std::unique_ptr<RatesStore> m_rates;
    std::unique_ptr<PrayerSchedule> m_schedule;
};

} // namespace ModuleTurkey
