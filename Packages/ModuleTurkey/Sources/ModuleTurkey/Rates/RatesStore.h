#pragma once

#include <ModuleTurkey/Rates/BulletinFetching.h>

#include <HubCore/Platform/Scheduler.h>

#include <QDateTime>
#include <QObject>

#include <functional>
#include <optional>

namespace HubCore {
class TimeNotices;
class UserDefaults;
} // namespace HubCore

namespace ModuleTurkey {

// The latest bulletin, when it came, whether a fetch runs and why the last one failed. Keeps
// the bulletin under "turkey.rates.cache" and fetches at start, wake, clock change, when the
// page opens on data an hour old, and at each weekday's 15:35 Istanbul look with one retry half
// an hour later while the new bulletin is not out. One fetch at most at a time: each has a
// generation, and only the current one may change state. Main thread.
class RatesStore : public QObject {
    Q_OBJECT
public:
    static inline const QString cacheKey = QStringLiteral("turkey.rates.cache");
    static constexpr double freshness = 3600;
    static constexpr double retryDelay = 1800;

    // Everything must outlive the store. Wall time is the scheduler clock's.
    RatesStore(BulletinFetching& fetcher, HubCore::UserDefaults& defaults, HubCore::Scheduler& scheduler,
               HubCore::TimeNotices& notices, QObject* parent = nullptr);
    ~RatesStore() override;

    const std::optional<Bulletin>& bulletin() const { return m_bulletin; }
    const std::optional<QDateTime>& fetchedAt() const { return m_fetchedAt; }
    bool isRefreshing() const { return m_isRefreshing; }
    std::optional<BulletinFetchError> lastError() const { return m_lastError; }
    bool isRunning() const { return m_isRunning; }
    // When the next daily look is due, if one is armed (a retry counts).
    std::optional<QDateTime> nextLookAt() const { return m_dailyTask.isPending() ? m_dailyAt : std::nullopt; }

    void start();
    // Ends watching, the look and a fetch in flight (whose answer is dropped).
    void stop();
    void panelDidAppear();

    // The cache record's form: {"bulletin": …, "fetchedAt": seconds since 2001-01-01 UTC}.
    static QByteArray encodeCache(const Bulletin& bulletin, const QDateTime& fetchedAt);
    static std::optional<std::pair<Bulletin, QDateTime>> decodeCache(QByteArrayView data);

Q_SIGNALS:
    void changed();

private:
    QDateTime now() const;
    void catchUp();
    void refresh();
    void refreshNow(std::function<void()> done);
    void keep(const Bulletin& bulletin, const QDateTime& fetchedAt);
    void scheduleDailyLook();
    void dailyLook();
    void afterLook();
    void armLook(const QDateTime& at, std::function<void()> callback);

    BulletinFetching& m_fetcher;
    HubCore::UserDefaults& m_defaults;
    HubCore::Scheduler& m_scheduler;
    HubCore::TimeNotices& m_notices;
    std::optional<Bulletin> m_bulletin;
    std::optional<QDateTime> m_fetchedAt;
    bool m_isRefreshing = false;
    std::optional<BulletinFetchError> m_lastError;
    bool m_isRunning = false;
    std::uint64_t m_generation = 0;
    HubCore::ScheduledTask m_fetch;
    HubCore::ScheduledTask m_dailyTask;
    std::optional<QDateTime> m_dailyAt;
    QList<QMetaObject::Connection> m_observers;
};

} // namespace ModuleTurkey
