#pragma once

#include <ModuleTurkey/Rates/BulletinFetcher.h>

#include <NotchKit/App/PlaceholderModule.h>

#include <QLatin1StringView>

#include <memory>
#include <optional>

namespace HubCore {
class Scheduler;
class TimeNotices;
}
namespace NotchKit {
struct AppServices;
}

namespace ModuleTurkey {

class PrayerSchedule;
class RatesStore;
class TurkeySettings;

// Prayer times and the central bank's exchange rates: owns the settings, the rates store and
// the prayer schedule, starts and stops them, and hands out the module's views. Main thread.
class TurkeyModule : public NotchKit::PlaceholderModule {
    Q_OBJECT
public:
    static constexpr QLatin1StringView moduleID{"turkey"};

    // What tests replace: the bulletin's origin and the system's time notices.
    struct Overrides {
        std::optional<BulletinFetcher::Options> fetcher;
        HubCore::TimeNotices* notices = nullptr;
    };

    // The application's services, which must outlive the module.
    explicit TurkeyModule(const NotchKit::AppServices& services, QObject* parent = nullptr);
    TurkeyModule(const NotchKit::AppServices& services, Overrides overrides, QObject* parent = nullptr);
    ~TurkeyModule() override;

    QString id() const override { return QString(moduleID); }
    QString displayName() const override;
    QString summary() const override;
    QString systemImage() const override { return QStringLiteral("turkishlirasign.circle"); }
    QColor tint() const override;
    QList<HubCore::HubPermission> requiredPermissions() const override { return {}; }

    void start(Done done) override;
    void stop(Done done) override;
    bool showsCompactIndicator() const override;
    QWidget* compactView(QWidget* parent) override;
    QWidget* expandedView(QWidget* parent) override;
    QWidget* settingsView(QWidget* parent) override;

    TurkeySettings& settings() const { return *m_settings; }
    RatesStore& rates() const { return *m_rates; }
    PrayerSchedule& schedule() const { return *m_schedule; }

private:
    void noteIndicator();

    HubCore::Scheduler& m_scheduler;
    std::unique_ptr<HubCore::TimeNotices> m_ownNotices;
    std::unique_ptr<TurkeySettings> m_settings;
    std::unique_ptr<BulletinFetcher> m_fetcher;
    std::unique_ptr<RatesStore> m_rates;
    std::unique_ptr<PrayerSchedule> m_schedule;
    bool m_showsIndicator = false;
};

} // namespace ModuleTurkey
