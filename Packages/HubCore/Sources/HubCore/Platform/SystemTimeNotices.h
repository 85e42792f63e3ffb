#pragma once

#include <HubCore/Platform/Scheduler.h>

#include <QByteArray>
#include <QDBusConnection>
#include <QDate>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QFileSystemWatcher;
class QSocketNotifier;

namespace HubCore {

class DBusPropertyWatch;
class SleepWakeSource;

// What the system tells about time, each notice once per real change: the machine woke, the
// wall clock was set, the local time zone changed, the local date moved on. Whoever derives
// something from the wall clock or the zone follows these rather than polling. Main thread.
class TimeNotices : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void didWake();
    // The wall clock jumped (set by hand, by NTP stepping it, by a new RTC reading).
    void clockSet();
    // The process's local zone is already the new one when this is heard.
    void timeZoneChanged();
    // The local date differs from the one last told; also after a jump or a zone change.
    void dayChanged();
};

// The system's notices on Linux. Wake comes from the one SleepWakeSource (never a bus
// subscription of its own); a clock set from a timerfd on CLOCK_REALTIME armed with
// TFD_TIMER_CANCEL_ON_SET; a zone change from timedate1's Timezone property and from a watch
// on the folder holding "localtime"; a day change from a deadline at the next local midnight,
// which is a boottime instant on the scheduler and is armed again after every notice (so a
// jump or a new zone moves it).
class SystemTimeNotices final : public TimeNotices {
    Q_OBJECT
public:
    struct Environment {
        // The midnight deadline runs on it; its clock's wall time is the local time.
        Scheduler* scheduler = nullptr;
        // Wake; none hears no wake.
        SleepWakeSource* sleepWake = nullptr;
        // timedate1 is followed when this is connected.
        QDBusConnection systemBus = QDBusConnection(QString());
        // The folder whose "localtime" names the zone; empty watches nothing.
        QString zoneFolder = QStringLiteral("/etc");
        bool watchesClockSet = true;
        // The zone the process uses now, read after tzset(); QTimeZone::systemTimeZoneId() when empty.
        std::function<QByteArray()> zoneID{};

        // Over the system bus, /etc and the real clock.
        static Environment live(Scheduler& scheduler, SleepWakeSource* sleepWake);
    };

    explicit SystemTimeNotices(Environment environment, QObject* parent = nullptr);
    ~SystemTimeNotices() override;

    // Whether each source could be set up (for tests and a log line).
    bool watchesClockSet() const { return m_clockFd >= 0; }
    bool watchesZoneFolder() const;
    bool followsTimedate() const { return m_timedate != nullptr; }
    // Seconds until the midnight deadline, or none when it is not armed.
    std::optional<double> secondsToDayDeadline() const;

private:
    void openClockFd();
    void closeClockFd();
    void onClockFdReadable();
    void onWake();
    void onZoneFolderChanged();
    void onTimedateZone(const QString& zone);
    // Re-reads the day; tells a new one; arms the midnight deadline again.
    void checkDay();
    void armDayDeadline();
    QDateTime localNow() const;
    QByteArray readZoneID() const;

    Environment m_environment;
    int m_clockFd = -1;
    std::unique_ptr<QSocketNotifier> m_clockNotifier;
    QFileSystemWatcher* m_zoneWatcher = nullptr;
    DBusPropertyWatch* m_timedate = nullptr;
    ScheduledTask m_dayDeadline;
    double m_dayDeadlineAt = 0;
    QDate m_day;
    // The zone last told, and what each source said last: a change heard from both (timedated
    // writes the link, then says so) is one notice, and neither source's own spelling of an
    // unchanged zone is taken for a change.
    QByteArray m_zone;
    QByteArray m_fileZone;
    std::optional<QString> m_busZone;
};

} // namespace HubCore
