#pragma once

#include <ModuleTurkey/Prayer/Prayer.h>
#include <ModuleTurkey/Prayer/Province.h>

#include <HubCore/Platform/Scheduler.h>

#include <QDateTime>
#include <QObject>

#include <optional>

namespace HubCore {
class TimeNotices;
}
namespace NotchKit {
class ActivityPosting;
}

namespace ModuleTurkey {

class TurkeySettings;

// The next prayer time; after yatsi the next day's imsak.
struct UpcomingPrayer {
    Prayer prayer = Prayer::imsak;
    QDateTime time;
    friend bool operator==(const UpcomingPrayer&, const UpcomingPrayer&) = default;
};

// Today's prayer times for the chosen province, the prayer whose time came last and the next
// one, kept current by one timer (the earlier of the next prayer and the next Istanbul
// midnight) and by the system's wake, clock, zone and day notices. A chosen prayer is announced
// with a peek once its time has come, at most 300 s late. Main thread.
class PrayerSchedule : public QObject {
    Q_OBJECT
public:
    static constexpr double lateness = 300;

    // Everything must outlive the schedule. Wall time is the scheduler clock's.
    PrayerSchedule(TurkeySettings& settings, NotchKit::ActivityPosting& poster, QString moduleID,
                   HubCore::Scheduler& scheduler, HubCore::TimeNotices& notices, QObject* parent = nullptr);
    ~PrayerSchedule() override;

    const PrayerDay& today() const { return m_today; }
    std::optional<Prayer> current() const { return m_current; }
    const UpcomingPrayer& upcoming() const { return m_upcoming; }
    bool isRunning() const { return m_isRunning; }
    // The prayer time the timer waits for, if any.
    const std::optional<UpcomingPrayer>& waitedFor() const { return m_waitedFor; }

    void start();
    void stop();
    // Reads the province and the clock again, announces a waited-for time that has come, and
    // re-arms; while stopped it only updates.
    void recompute();

    static UpcomingPrayer upcoming(const QDateTime& after, const Province& province,
                                   const std::optional<PrayerDay>& today = std::nullopt);
    // 00:00 of the Istanbul day after the one holding `instant`.
    static QDateTime nextIstanbulMidnight(const QDateTime& instant);

Q_SIGNALS:
    void changed();

private:
    QDateTime now() const;
    const Province& province() const;
    void update(const QDateTime& at);
    void scheduleNext(const QDateTime& from);
    void reached(const QDateTime& target, const UpcomingPrayer& upcoming);
    void announceIfRecent(const UpcomingPrayer& prayer, const QDateTime& at);

    TurkeySettings& m_settings;
    NotchKit::ActivityPosting& m_poster;
    QString m_moduleID;
    HubCore::Scheduler& m_scheduler;
    HubCore::TimeNotices& m_notices;
    PrayerDay m_today;
    std::optional<Prayer> m_current;
    UpcomingPrayer m_upcoming;
    std::optional<UpcomingPrayer> m_waitedFor;
    HubCore::ScheduledTask m_task;
    QList<QMetaObject::Connection> m_observers;
    bool m_isRunning = false;
};

} // namespace ModuleTurkey
