/*
 * Runs the update check as a chain of one-shot timers: start() arms the first, scheduledCheck()
 * puts a check off or begins it, and its callback arms the next one once the answer is in.
 * Automatic and user checks share check(), finishCheck() and the status; they differ in whether a
 * peek may be posted and whether a new timer follows. The last success and the last announced
 * version are written to the stored defaults, so a restart neither loses the daily rhythm nor
 * repeats an announcement. Timer and fetch callbacks hold a QPointer, as they may come after the
 * checker is gone.
 */
#include <App/Updates/UpdateChecker.h>

#include <App/Updates/UpdatePeekView.h>
#include <NotchKit/App/AppServices.h>
#include <NotchKit/State/ActivityCenter.h>
#include <NotchKit/State/NotchActivity.h>

#include <HubCore/Bundle/BundleInfo.h>
#include <HubCore/Logging/HubLog.h>
#include <HubCore/Platform/UserDefaults.h>
#include <HubCore/Presence/SleepWakeSource.h>
#include <HubCore/Presence/UserPresence.h>
#include <HubCore/Updates/GitHubReleaseFetcher.h>

#include <HubDesign/Tokens/HubTiming.h>

#include <QDesktopServices>
#include <QPointer>
#include <QUuid>

#include <algorithm>

namespace Brimvale {

namespace {

const QString logCategory = QStringLiteral("updates");

} // namespace

UpdateChecker::Environment UpdateChecker::Environment::live(const NotchKit::AppServices& services)
{
    // The QPointer turns null when the presence service is destroyed; the user then counts as
    // present and checks go ahead.
    QPointer<HubCore::UserPresence> presence = services.presence;
    return {
        .isAway = [presence] { return presence && presence->isAway(); },
        .openURL = [](const QUrl& url) { QDesktopServices::openUrl(url); },
    };
}

UpdateChecker::UpdateChecker(std::optional<HubCore::ReleaseRepository> repository,
                             std::unique_ptr<HubCore::ReleaseFetching> fetcher,
                             std::optional<HubCore::ReleaseVersion> currentVersion, HubCore::UserDefaults& defaults,
                             NotchKit::ActivityPosting& poster, HubCore::Scheduler& scheduler,
                             HubCore::SleepWakeSource* sleepWake, Environment environment, QObject* parent)
    : QObject(parent)
    , m_repository(std::move(repository))
    , m_currentVersion(std::move(currentVersion))
    , m_fetcher(std::move(fetcher))
    , m_defaults(defaults)
    , m_poster(poster)
    , m_scheduler(scheduler)
    , m_sleepWake(sleepWake)
    , m_environment(std::move(environment))
{
    const QString enabled(enabledKey);
    const QString lastCheck(lastCheckKey);
    const QString announced(announcedVersionKey);
    const auto storedEnabled = m_defaults.boolValue(enabled);
    m_isEnabled = storedEnabled.value_or(false);
    m_lastCheck = m_defaults.dateValue(lastCheck);
    // A key that is present but gives no value holds another type. It is noted for prepareWrite(),
    // and until the switch is written again the check counts as off.
    if (!storedEnabled && m_defaults.contains(enabled))
        m_unreadableKeys.insert(enabled);
    if (!m_lastCheck && m_defaults.contains(lastCheck))
        m_unreadableKeys.insert(lastCheck);
    if (!m_defaults.stringValue(announced) && m_defaults.contains(announced))
        m_unreadableKeys.insert(announced);
}

UpdateChecker::~UpdateChecker() = default;

std::unique_ptr<UpdateChecker> UpdateChecker::live(const NotchKit::AppServices& services)
{
    auto repository = HubCore::ReleaseRepository::fromMainBundle();
    std::unique_ptr<HubCore::ReleaseFetching> fetcher;
    // Without a repository there is no fetcher, so hasSource() stays false and no check runs.
    if (repository)
        fetcher = std::make_unique<HubCore::GitHubReleaseFetcher>(*repository, *services.http);
    return std::make_unique<UpdateChecker>(std::move(repository), std::move(fetcher),
                                           HubCore::ReleaseVersion::parse(HubCore::BundleInfo::version()),
                                           *services.defaults, *services.activityCenter, *services.scheduler,
                                           services.sleepWake, Environment::live(services));
}

void UpdateChecker::start()
{
    if (!m_isEnabled || !hasSource())
        return;
    observeWake();
    // A last success 20 hours ago leaves 14400 s, which stands; one 30 s short of a day leaves 30
    // s, which is raised to 60.
    schedule(std::max(timeUntilDue(), firstCheckDelay));
}

void UpdateChecker::setEnabled(bool enabled)
{
    if (enabled == m_isEnabled)
        return;
    // Must be set before start(), which returns at once while the flag is false.
    m_isEnabled = enabled;
    prepareWrite(QString(enabledKey));
    m_defaults.setBool(QString(enabledKey), enabled);
    Q_EMIT changed();
    if (enabled)
        start();
    else
        stop();
}

// The empty callback is what leaves the schedule alone: a new timer is armed from the callback
// that scheduledCheck() passes.
void UpdateChecker::checkNow() { check(true, {}); }

void UpdateChecker::openURL(const QUrl& url) const
{
    if (m_environment.openURL)
        m_environment.openURL(url);
}

double UpdateChecker::timeUntilDue() const
{
    if (!m_lastCheck)
        return 0;
    // In seconds: a check 10 hours ago gives 86400 - 36000 = 50400; one 30 hours ago gives -21600,
    // held at 0; one dated an hour ahead gives 90000, held at 86400.
    const double elapsed = static_cast<double>(m_lastCheck->msecsTo(m_scheduler.clock().wallNow())) / 1000.0;
    // A last check in the future means the clock was set back: wait a day at most, not years.
    return std::clamp(checkInterval - elapsed, 0.0, checkInterval);
}

std::optional<double> UpdateChecker::secondsUntilScheduledCheck() const
{
    if (!m_scheduleTask.isPending())
        return std::nullopt;
    // A timer that fires late reads as 0 here, not as a negative wait.
    return std::max(0.0, m_scheduledAt - m_scheduler.clock().now());
}

QString UpdateChecker::failureName(HubCore::ReleaseCheckError error)
{
    switch (error) {
    case HubCore::ReleaseCheckError::unreachable: return QStringLiteral("unreachable");
    case HubCore::ReleaseCheckError::unreadable: break;
    }
    return QStringLiteral("unreadable");
}

// A fetch already under way is not cancelled. Its result is still taken in, but scheduledCheck()'s
// callback arms no new timer while the switch is off.
void UpdateChecker::stop()
{
    m_scheduleTask.reset();
    if (m_wakeObserver) {
        disconnect(m_wakeObserver);
        // Emptied so that observeWake() connects again at the next start().
        m_wakeObserver = {};
    }
}

void UpdateChecker::schedule(double seconds)
{
    m_scheduledAt = m_scheduler.clock().now() + seconds;
    // Assigning cancels the timer held before: there is never more than one.
    m_scheduleTask = m_scheduler.after(seconds, [self = QPointer(this)] {
        if (self)
            self->scheduledCheck();
    });
}

void UpdateChecker::scheduledCheck()
{
    if (!m_isEnabled)
        return;
    // Being away only postpones the check: no request goes out, and the question is put again
    // after 900 s.
    if (m_environment.isAway && m_environment.isAway()) {
        schedule(awayRetry);
        return;
    }
    check(false, [self = QPointer(this)] {
        if (!self || !self->m_isEnabled)
            return;
        // finishCheck() has set the status by the time a fetch calls back, so a failure is tried
        // again after an hour and an answer waits a full day.
        self->schedule(self->m_status.kind == Status::Kind::failed ? failureRetry : checkInterval);
    });
}

void UpdateChecker::check(bool isUserInitiated, std::function<void()> done)
{
    // The running check's status is the only guard against overlapping ones.
    if (!hasSource() || m_status.kind == Status::Kind::checking) {
        // Called even when no check begins, because the automatic chain arms its next timer from
        // here and would otherwise end.
        if (done)
            done();
        return;
    }
    // Must come before the request: if the fetcher answered at once, `checking` would overwrite
    // the outcome and every later check would be turned away.
    setStatus(Status::of(Status::Kind::checking));
    m_fetcher->newestRelease(
        [self = QPointer(this), isUserInitiated, done = std::move(done)](HubCore::ReleaseCheckResult result) {
            if (!self)
                return;
            // The outcome is settled before done(), which picks the next wait from the status.
            self->finishCheck(result, isUserInitiated);
            if (done)
                done();
        });
}

void UpdateChecker::finishCheck(const HubCore::ReleaseCheckResult& result, bool isUserInitiated)
{
    // A failure leaves m_lastCheck as it was. Any answer, even one without a release, counts as a
    // successful check and restarts the daily interval.
    if (!result) {
        setStatus(Status::of(Status::Kind::failed));
        qCInfo(HubCore::HubLog::logger(logCategory)).noquote()
            << QStringLiteral("Update check failed: %1").arg(failureName(result.error()));
        return;
    }
    const QDateTime now = m_scheduler.clock().wallNow().toUTC();
    m_lastCheck = now;
    prepareWrite(QString(lastCheckKey));
    m_defaults.setDate(QString(lastCheckKey), now);

    // The status leaves `checking` here, so this also tells the section of the new time.
    const std::optional<HubCore::AvailableRelease>& release = *result;
    // m_currentVersion holds a value here, since check() asks hasSource() first and nothing
    // changes the version later. No release, an equal one and an older one all end as up to date.
    if (release && *m_currentVersion < release->version) {
        setStatus(Status::available(*release));
        announce(*release, !isUserInitiated);
        return;
    }
    setStatus(Status::of(Status::Kind::upToDate));
}

void UpdateChecker::announce(const HubCore::AvailableRelease& release, bool onIsland)
{
    const QString text = release.version.description();
    const QString key(announcedVersionKey);
    // Compared as text: "1.5" and "1.5.0" count as two versions here.
    if (m_defaults.stringValue(key) == text)
        return;
    // Recorded before any peek, so a version found by "Check Now" is never announced later.
    prepareWrite(key);
    m_defaults.setString(key, text);
    if (!onIsland)
        return;

    // The page is looked up when the action runs, not when the peek is posted: it opens the
    // release the status holds by then, and does nothing once the status is no longer `available`.
    auto action = [self = QPointer(this)] {
        if (self && self->m_status.kind == Status::Kind::available && self->m_status.release)
            self->openURL(self->m_status.release->pageURL);
    };
    m_poster.post(NotchKit::NotchActivity(
        QUuid::createUuid(), QString(moduleID), NotchKit::NotchActivity::Priority::normal,
        NotchKit::NotchActivity::Lifetime::automatic(), NotchKit::NotchActivity::Style::standard,
        tr("New version available"), QStringLiteral("Brimvale ") + text, std::nullopt, false, false, std::move(action),
        [text](QWidget* parent) -> QWidget* { return new UpdatePeekView(text, parent); }));
}

void UpdateChecker::observeWake()
{
    // start() may be called repeatedly; without this test each call would add a connection and one
    // wake would schedule several times.
    if (m_wakeObserver || !m_sleepWake)
        return;
    // A wake replaces the pending timer, retry waits included, with one worked out afresh from the
    // last success. With `this` as the context object, Qt drops the connection when the checker is
    // destroyed.
    m_wakeObserver = connect(m_sleepWake, &HubCore::SleepWakeSource::didWake, this, [this] {
        if (m_isEnabled)
            schedule(std::max(timeUntilDue(), HubDesign::HubTiming::systemWakeGrace));
    });
}

void UpdateChecker::setStatus(Status status)
{
    if (status == m_status)
        return;
    m_status = std::move(status);
    Q_EMIT changed();
}

void UpdateChecker::prepareWrite(const QString& key)
{
    // remove() answers true once per noted key, so later writes do not set aside a value the
    // checker stored itself.
    if (m_unreadableKeys.remove(key))
        m_defaults.preserveUnreadable(key, logCategory);
}

} // namespace Brimvale
