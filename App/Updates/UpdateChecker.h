#pragma once

#include <HubCore/Platform/Scheduler.h>
#include <HubCore/Updates/AvailableRelease.h>
#include <HubCore/Updates/ReleaseCheckError.h>
#include <HubCore/Updates/ReleaseFetching.h>
#include <HubCore/Updates/ReleaseRepository.h>
#include <HubCore/Updates/ReleaseVersion.h>

#include <QDateTime>
#include <QLatin1StringView>
#include <QObject>
#include <QSet>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace HubCore {
class SleepWakeSource;
class UserDefaults;
} // namespace HubCore

namespace NotchKit {
class ActivityPosting;
struct AppServices;
} // namespace NotchKit

namespace Brimvale {

// The opt-in daily check for a newer release. Asks the release source for the newest release of
// the repository the build names, keeps the outcome for the Updates section, remembers the last
// successful check, and announces a newer version once, as a peek. Nothing is downloaded: the
// peek and the section only open the release's page. Main thread.
class UpdateChecker final : public QObject {
    Q_OBJECT
public:
    static constexpr QLatin1StringView moduleID{"system.updates"};
    static constexpr QLatin1StringView enabledKey{"updates.checksForNewVersions"};
    static constexpr QLatin1StringView lastCheckKey{"updates.lastCheck"};
    static constexpr QLatin1StringView announcedVersionKey{"updates.announcedVersion"};

    // A check is due this long after the last successful one; also the wait after a success.
    static constexpr double checkInterval = 86400;
    // The least wait before the first automatic check after launch or after turning it on.
    static constexpr double firstCheckDelay = 60;
    static constexpr double awayRetry = 900;
    static constexpr double failureRetry = 3600;

    struct Status {
        enum class Kind { available, notChecked, checking, upToDate, failed };
        Kind kind = Kind::notChecked;
        // Set for `available` only.
        std::optional<HubCore::AvailableRelease> release;

        static Status available(HubCore::AvailableRelease found) { return {Kind::available, std::move(found)}; }
        static Status of(Kind kind) { return {kind, std::nullopt}; }
        friend bool operator==(const Status&, const Status&) = default;
    };

    struct Environment {
        // Whether the user is away (screen locked, displays or system asleep).
        std::function<bool()> isAway;
        std::function<void(const QUrl&)> openURL;

        // The presence service's answer and the desktop's browser.
        static Environment live(const NotchKit::AppServices& services);
    };

    // Reads its three settings once; starts no timer and watches nothing. Without a fetcher or a
    // current version no check ever runs. `scheduler` times the checks on its continuous clock
    // and its wall clock dates them; it, `defaults`, `poster` and `sleepWake` (which may be
    // null: no wake is heard) must outlive the checker.
    UpdateChecker(std::optional<HubCore::ReleaseRepository> repository,
                  std::unique_ptr<HubCore::ReleaseFetching> fetcher,
                  std::optional<HubCore::ReleaseVersion> currentVersion, HubCore::UserDefaults& defaults,
                  NotchKit::ActivityPosting& poster, HubCore::Scheduler& scheduler, HubCore::SleepWakeSource* sleepWake,
                  Environment environment, QObject* parent = nullptr);
    ~UpdateChecker() override;

    // The application's checker over the build's repository and version, a fetcher of the
    // code-hosting service and `services`, which must outlive it.
    static std::unique_ptr<UpdateChecker> live(const NotchKit::AppServices& services);

    // With the check on and a source to ask: watches for wakes and schedules the next check no
    // sooner than 60 s from now. Otherwise nothing.
    void start();
    // Stores the switch when it changes, then starts or stops the automatic check.
    void setEnabled(bool enabled);
    // A check asked for by the user: runs whether the automatic check is on or not, posts no
    // peek, and leaves the automatic schedule as it is.
    void checkNow();

    const Status& status() const { return m_status; }
    const std::optional<QDateTime>& lastCheck() const { return m_lastCheck; }
    bool isEnabled() const { return m_isEnabled; }
    const std::optional<HubCore::ReleaseRepository>& repository() const { return m_repository; }
    const std::optional<HubCore::ReleaseVersion>& currentVersion() const { return m_currentVersion; }
    // Whether checks can run at all: the build names a repository and its version parses.
    bool hasSource() const { return m_fetcher && m_currentVersion; }
    // The clock the checker dates its checks by.
    const HubCore::Clock& clock() const { return m_scheduler.clock(); }
    // Opens `url` the way the checker does (the Updates section's "Download" comes here).
    void openURL(const QUrl& url) const;

    // Seconds until a check is due: zero without a successful check, at most a day even when
    // the last one lies in the future (the clock was set back).
    double timeUntilDue() const;
    // Whether a timer for the next automatic check is pending, and seconds until it fires.
    bool hasScheduledCheck() const { return m_scheduleTask.isPending(); }
    std::optional<double> secondsUntilScheduledCheck() const;

    // The case name a failure is logged with.
    static QString failureName(HubCore::ReleaseCheckError error);

Q_SIGNALS:
    // The status, the last-check time or the switch took a new value.
    void changed();

private:
    void stop();
    void schedule(double seconds);
    void scheduledCheck();
    void check(bool isUserInitiated, std::function<void()> done);
    void finishCheck(const HubCore::ReleaseCheckResult& result, bool isUserInitiated);
    void announce(const HubCore::AvailableRelease& release, bool onIsland);
    void observeWake();
    void setStatus(Status status);
    // Keeps a stored value of the wrong type aside before the first write over it.
    void prepareWrite(const QString& key);

    std::optional<HubCore::ReleaseRepository> m_repository;
    std::optional<HubCore::ReleaseVersion> m_currentVersion;
    Status m_status;
    std::optional<QDateTime> m_lastCheck;
    bool m_isEnabled = false;
    std::unique_ptr<HubCore::ReleaseFetching> m_fetcher;
    HubCore::UserDefaults& m_defaults;
    NotchKit::ActivityPosting& m_poster;
    HubCore::Scheduler& m_scheduler;
    HubCore::SleepWakeSource* m_sleepWake;
    Environment m_environment;
    QSet<QString> m_unreadableKeys;
    HubCore::ScheduledTask m_scheduleTask;
    double m_scheduledAt = 0;
    QMetaObject::Connection m_wakeObserver;
};

} // namespace Brimvale
