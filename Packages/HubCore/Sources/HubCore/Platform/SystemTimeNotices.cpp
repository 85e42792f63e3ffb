#include <HubCore/Platform/SystemTimeNotices.h>

#include <HubCore/Logging/HubLog.h>
#include <HubCore/Platform/DBus/DBusPropertyWatch.h>
#include <HubCore/Platform/DBus/Timedate.h>
#include <HubCore/Presence/SleepWakeSource.h>

#include <QDBusConnection>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSocketNotifier>
#include <QTimeZone>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <limits>

#include <sys/timerfd.h>
#include <unistd.h>

namespace HubCore {

namespace {
const QLoggingCategory& log() { return HubLog::logger(QStringLiteral("time")); }
} // namespace

SystemTimeNotices::Environment SystemTimeNotices::Environment::live(Scheduler& scheduler, SleepWakeSource* sleepWake)
{
    Environment environment;
    environment.scheduler = &scheduler;
    environment.sleepWake = sleepWake;
    environment.systemBus = QDBusConnection::systemBus();
    return environment;
}

SystemTimeNotices::SystemTimeNotices(Environment environment, QObject* parent)
    : TimeNotices(parent)
    , m_environment(std::move(environment))
{
    m_zone = m_fileZone = readZoneID();
    m_day = localNow().date();

    if (m_environment.watchesClockSet)
        openClockFd();

    if (m_environment.sleepWake)
        connect(m_environment.sleepWake, &SleepWakeSource::didWake, this, &SystemTimeNotices::onWake);

    if (!m_environment.zoneFolder.isEmpty()) {
        m_zoneWatcher = new QFileSystemWatcher(this);
        // The folder sees the link replaced (timedated and ln -sf rename a new one in); the
        // file sees a copied zone written in place.
        const QString localtime = QDir(m_environment.zoneFolder).filePath(QStringLiteral("localtime"));
        if (!m_zoneWatcher->addPath(m_environment.zoneFolder))
            qCWarning(log()) << "Cannot watch" << m_environment.zoneFolder
                             << "for time-zone changes; the zone is read again on wake and at midnight";
        if (QFileInfo::exists(localtime))
            m_zoneWatcher->addPath(localtime);
        connect(m_zoneWatcher, &QFileSystemWatcher::directoryChanged, this, &SystemTimeNotices::onZoneFolderChanged);
        connect(m_zoneWatcher, &QFileSystemWatcher::fileChanged, this, &SystemTimeNotices::onZoneFolderChanged);
    }

    if (m_environment.systemBus.isConnected()) {
        m_timedate = new DBusPropertyWatch(m_environment.systemBus, Timedate::service, Timedate::path,
                                           Timedate::interfaceName, QStringLiteral("Timezone"),
                                           QMetaType::fromType<QString>(), this);
        connect(m_timedate, &DBusPropertyWatch::valueChanged, this,
                [this](const QVariant& value) { onTimedateZone(value.toString()); });
        m_timedate->start();
    }

    armDayDeadline();
}

SystemTimeNotices::~SystemTimeNotices() { closeClockFd(); }

bool SystemTimeNotices::watchesZoneFolder() const
{
    return m_zoneWatcher && m_zoneWatcher->directories().contains(m_environment.zoneFolder);
}

std::optional<double> SystemTimeNotices::secondsToDayDeadline() const
{
    if (!m_dayDeadline.isPending() || !m_environment.scheduler)
        return std::nullopt;
    return m_dayDeadlineAt - m_environment.scheduler->clock().now();
}

void SystemTimeNotices::openClockFd()
{
    const int fd = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd < 0) {
        qCWarning(log()) << "No timer for clock changes:" << strerror(errno);
        return;
    }
    // An expiry that never comes: the timer is only there to be cancelled by a clock set.
    itimerspec spec{};
    spec.it_value.tv_sec = std::numeric_limits<time_t>::max();
    if (timerfd_settime(fd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &spec, nullptr) < 0) {
        qCWarning(log()) << "No timer for clock changes:" << strerror(errno);
        ::close(fd);
        return;
    }
    m_clockFd = fd;
    m_clockNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(m_clockNotifier.get(), &QSocketNotifier::activated, this, &SystemTimeNotices::onClockFdReadable);
}

void SystemTimeNotices::closeClockFd()
{
    m_clockNotifier.reset();
    if (m_clockFd >= 0)
        ::close(m_clockFd);
    m_clockFd = -1;
}

void SystemTimeNotices::onClockFdReadable()
{
    std::uint64_t expirations = 0;
    const ssize_t got = ::read(m_clockFd, &expirations, sizeof expirations);
    if (got < 0 && errno != ECANCELED)
        return; // EAGAIN: nothing after all
    // A cancelled timer stays cancelled until armed again; a fresh one is the simplest re-arm.
    closeClockFd();
    openClockFd();
    if (got >= 0)
        return; // the never-coming expiry came: nothing was set
    Q_EMIT clockSet();
    checkDay();
}

void SystemTimeNotices::onWake()
{
    Q_EMIT didWake();
    // The zone file may have changed while nothing listened; the wall clock may have been stepped.
    onZoneFolderChanged();
    checkDay();
}

void SystemTimeNotices::onZoneFolderChanged()
{
    // Reading the file again after a remove makes the watch follow the new link or file.
    const QString localtime = QDir(m_environment.zoneFolder).filePath(QStringLiteral("localtime"));
    if (m_zoneWatcher && !m_zoneWatcher->files().contains(localtime) && QFileInfo::exists(localtime))
        m_zoneWatcher->addPath(localtime);

    const QByteArray zone = readZoneID();
    if (zone == m_fileZone)
        return;
    m_fileZone = zone;
    if (zone == m_zone)
        return;
    m_zone = zone;
    Q_EMIT timeZoneChanged();
    checkDay();
}

void SystemTimeNotices::onTimedateZone(const QString& zone)
{
    if (!m_busZone) {
        m_busZone = zone; // the first answer is where things stand, not a change
        return;
    }
    if (zone == *m_busZone)
        return;
    m_busZone = zone;
    // timedated has written the link before it says so: the process's zone follows now.
    m_fileZone = readZoneID();
    const QByteArray told = zone.toUtf8();
    if (told == m_zone)
        return;
    m_zone = told;
    Q_EMIT timeZoneChanged();
    checkDay();
}

void SystemTimeNotices::checkDay()
{
    const QDate today = localNow().date();
    if (today != m_day) {
        m_day = today;
        Q_EMIT dayChanged();
    }
    armDayDeadline();
}

void SystemTimeNotices::armDayDeadline()
{
    if (!m_environment.scheduler)
        return;
    const QDateTime now = localNow();
    const QDateTime midnight = now.date().addDays(1).startOfDay();
    // A deadline that comes a hair early finds the same date and is simply armed again.
    const double seconds = std::max(0.001, static_cast<double>(now.msecsTo(midnight)) / 1000.0);
    m_dayDeadlineAt = m_environment.scheduler->clock().now() + seconds;
    m_dayDeadline = m_environment.scheduler->after(seconds, [this] { checkDay(); });
}

QDateTime SystemTimeNotices::localNow() const
{
    if (!m_environment.scheduler)
        return QDateTime::currentDateTime();
    return m_environment.scheduler->clock().wallNow().toLocalTime();
}

QByteArray SystemTimeNotices::readZoneID() const
{
    tzset();
    if (m_environment.zoneID)
        return m_environment.zoneID();
    return QTimeZone::systemTimeZoneId();
}

} // namespace HubCore
