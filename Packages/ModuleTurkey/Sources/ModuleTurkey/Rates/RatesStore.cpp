/*
 * Holds the latest exchange-rate bulletin, restores it from the cache on construction and decides
 * when to ask for a newer one. Start, wake, clock change, an opened page and the daily timer all
 * end in refreshNow(), whose good answers pass through keep() into memory and the cache. The daily
 * chain runs from scheduleDailyLook() to dailyLook() to afterLook(), which arms either one retry
 * or the next look. Nothing is fetched before start(), and stop() raises the generation so that an
 * answer still under way changes nothing.
 */
#include <ModuleTurkey/Rates/RatesStore.h>

#include <ModuleTurkey/Rates/IstanbulZone.h>
#include <ModuleTurkey/Rates/RefreshPlan.h>

#include <HubCore/Logging/HubLog.h>
#include <HubCore/Platform/SystemTimeNotices.h>
#include <HubCore/Platform/UserDefaults.h>

#include <cmath>

namespace ModuleTurkey {

namespace {

const QDateTime referenceDate(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
// About 3,000 years either side: anything beyond is no instant the store could have written.
constexpr double farest = 1.0e11;

} // namespace

RatesStore::RatesStore(BulletinFetching& fetcher, HubCore::UserDefaults& defaults, HubCore::Scheduler& scheduler,
                       HubCore::TimeNotices& notices, QObject* parent)
    : QObject(parent)
    , m_fetcher(fetcher)
    , m_defaults(defaults)
    , m_scheduler(scheduler)
    , m_notices(notices)
{
    // A missing or undecodable cache is ignored; the next good fetch overwrites it.
    if (const auto data = defaults.dataValue(cacheKey)) {
        if (auto cached = decodeCache(*data)) {
            m_bulletin = std::move(cached->first);
            m_fetchedAt = cached->second;
        }
    }
}

RatesStore::~RatesStore() { stop(); }

QDateTime RatesStore::now() const { return m_scheduler.clock().wallNow(); }

QByteArray RatesStore::encodeCache(const Bulletin& bulletin, const QDateTime& fetchedAt)
{
    // Three decimals keep the milliseconds: a fetch 1,500 ms after the reference date is written
    // as 1.500.
    const double seconds = double(referenceDate.msecsTo(fetchedAt)) / 1000.0;
    return "{\"bulletin\":" + bulletin.toJson() + ",\"fetchedAt\":" + QByteArray::number(seconds, 'f', 3) + "}";
}

std::optional<std::pair<Bulletin, QDateTime>> RatesStore::decodeCache(QByteArrayView data)
{
    const auto record = ExactJson::parse(data);
    if (!record || record->type != ExactJson::Value::Type::object)
        return std::nullopt;
    const ExactJson::Value* bulletinValue = record->member(u"bulletin");
    const ExactJson::Value* fetchedValue = record->member(u"fetchedAt");
    if (!bulletinValue || !fetchedValue)
        return std::nullopt;
    const auto seconds = fetchedValue->number();
    // Checked before the multiplication below: the largest value let through gives 1.0e14
    // milliseconds, which fits a qint64 with ample room for rounding.
    if (!seconds || std::abs(*seconds) > farest)
        return std::nullopt;
    auto bulletin = Bulletin::fromJson(*bulletinValue);
    if (!bulletin)
        return std::nullopt;
    return std::pair{std::move(*bulletin), referenceDate.addMSecs(qint64(std::llround(*seconds * 1000.0)))};
}

void RatesStore::start()
{
    if (m_isRunning)
        return;
    // Set before catchUp(), which returns at once while the store is not running.
    m_isRunning = true;
    m_observers.append(connect(&m_notices, &HubCore::TimeNotices::didWake, this, &RatesStore::catchUp));
    m_observers.append(connect(&m_notices, &HubCore::TimeNotices::clockSet, this, &RatesStore::catchUp));
    catchUp();
}

void RatesStore::stop()
{
    if (!m_isRunning)
        return;
    m_isRunning = false;
    m_dailyTask.reset();
    m_dailyAt.reset();
    // The fetch in flight is cancelled; should an answer still come, its generation is old.
    ++m_generation;
    m_fetch.reset();
    for (const QMetaObject::Connection& observer : std::as_const(m_observers))
        disconnect(observer);
    m_observers.clear();
    // The dropped answer returns before it clears this flag, so it is cleared here. Left set, it
    // would make refresh() return early after the next start().
    if (m_isRefreshing) {
        m_isRefreshing = false;
        Q_EMIT changed();
    }
}

void RatesStore::catchUp()
{
    if (!m_isRunning)
        return;
    const QDateTime at = now();
    // Fetches when there is no data, when the data predates the last look, or when its time lies
    // in the future because the clock was set back. On a Monday at 10:00 the last look is Friday
    // 15:35, so data from Friday 16:00 stands and data from Friday 12:00 is fetched again.
    if (!m_fetchedAt || *m_fetchedAt < RefreshPlan::previousLook(at, istanbulTimeZone()) || *m_fetchedAt > at)
        refresh();
    // Armed anew each time, because the pending delay was worked out from the wall time before the
    // wake or clock change.
    scheduleDailyLook();
}

void RatesStore::panelDidAppear()
{
    if (!m_isRunning)
        return;
    if (!m_fetchedAt) {
        refresh();
        return;
    }
    const qint64 age = m_fetchedAt->msecsTo(now());
    // Data exactly 3,600,000 ms old already counts as stale. A negative age means the clock now
    // stands before the fetch, so the age says nothing.
    if (age >= qint64(freshness * 1000) || age < 0)
        refresh();
}

void RatesStore::refresh()
{
    if (!m_isRunning || m_isRefreshing)
        return;
    refreshNow({});
}

void RatesStore::refreshNow(std::function<void()> done)
{
    // With a fetch already running, done is called at once rather than dropped, so a daily look
    // still reaches its next step and the chain of looks goes on.
    if (m_isRefreshing) {
        if (done)
            done();
        return;
    }
    m_isRefreshing = true;
    Q_EMIT changed();
    const std::uint64_t generation = ++m_generation;
    m_fetch = m_fetcher.fetchLatest(this, [this, generation, done = std::move(done)](BulletinFetchResult result) {
        if (generation != m_generation)
            return;
        if (result) {
            keep(*result, now());
        } else {
            // The old bulletin and its time stay as they are after a failure; only the error is
            // new.
            m_lastError = result.error();
            qCCritical(HubCore::HubLog::logger(QStringLiteral("turkey"))).noquote()
                << "Exchange rates could not be brought in:" << HubCore::HubLog::privateValue(toString(result.error()));
        }
        // Cleared before the signal and the callback, so that both find the store ready for
        // another fetch.
        m_isRefreshing = false;
        Q_EMIT changed();
        if (done)
            done();
    });
}

void RatesStore::keep(const Bulletin& bulletin, const QDateTime& fetchedAt)
{
    m_bulletin = bulletin;
    m_fetchedAt = fetchedAt;
    m_lastError.reset();
    m_defaults.setData(cacheKey, encodeCache(bulletin, fetchedAt));
}

void RatesStore::armLook(const QDateTime& at, std::function<void()> callback)
{
    // A time already past gives a delay of 0 instead of a negative one.
    const double delay = std::max<double>(0, now().msecsTo(at) / 1000.0);
    m_dailyAt = at;
    m_dailyTask = m_scheduler.after(delay, std::move(callback));
}

void RatesStore::scheduleDailyLook()
{
    m_dailyTask.reset();
    m_dailyAt.reset();
    if (!m_isRunning)
        return;
    armLook(RefreshPlan::nextLook(now(), istanbulTimeZone()), [this] { dailyLook(); });
}

void RatesStore::dailyLook()
{
    if (!m_isRunning)
        return;
    refreshNow([this] { afterLook(); });
}

void RatesStore::afterLook()
{
    if (!m_isRunning)
        return;
    if (m_bulletin) {
        // The last look names the day the bulletin should bear. After the look on Thursday
        // 2024-03-07, one dated 2024-03-06 is behind and leads to the retry; with no bulletin at
        // all, the next regular look is armed directly.
        const QDate lookDay = RefreshPlan::previousLook(now(), istanbulTimeZone()).toTimeZone(istanbulTimeZone()).date();
        const BulletinDay due{lookDay.year(), lookDay.month(), lookDay.day()};
        if (m_bulletin->day < due) {
            // Not out yet: one more try half an hour later, then the next working day.
            armLook(now().addSecs(qint64(retryDelay)), [this] {
                if (!m_isRunning)
                    return;
                // Ends in scheduleDailyLook() and not in afterLook(), which could arm a retry
                // after the retry.
                refreshNow([this] {
                    if (m_isRunning)
                        scheduleDailyLook();
                });
            });
            return;
        }
    }
    scheduleDailyLook();
}

} // namespace ModuleTurkey
