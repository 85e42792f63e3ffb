/*
 * Checks when exchange rates are fetched, kept and dropped, on a clock and timers the tests move
 * by hand. RefreshPlan finds the weekday looks at 15:35; RatesStore compares the latest one with
 * the time of its cached bulletin, fetches if the data is older, and arms the next look. A store
 * reads its cache when it is built but fetches nothing before start(), so clock and cache must be
 * ready before the store under test is made. Answers are given by hand through a fake fetcher,
 * except in the last test, which uses HTTP against a local server.
 */
#include "BulletinFixtures.h"
#include "FakeBulletinFetcher.h"
#include "VirtualTime.h"
#include "ZoneOverride.h"

#include <ModuleTurkey/Rates/BulletinFetcher.h>
#include <ModuleTurkey/Rates/BulletinParser.h>
#include <ModuleTurkey/Rates/RatesStore.h>
#include <ModuleTurkey/Rates/RefreshPlan.h>

#include <HubCore/Platform/HttpSession.h>
#include <HubCore/Platform/InMemoryDefaults.h>
#include <HubCore/Platform/JsonFileDefaults.h>
#include <TestSupport/ExpectedMessages.h>
#include <TestSupport/FakeTimeNotices.h>
#include <TestSupport/LoopbackHttpServer.h>
#include <TestSupport/RoutedHttpServer.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ModuleTurkey;

namespace {

// Bulletins made here differ in their day alone, so a test can tell them apart by it. The fixture
// has to parse, as the result is used without a check.
Bulletin bulletinFor(BulletinDay day)
{
    auto bulletin = BulletinParser::parse(BulletinFixtures::usual());
    bulletin->day = day;
    return *bulletin;
}

// Holds a store and all it is built over. The store is the last member, so it is destroyed first,
// while the fetcher, defaults, scheduler and notices it was given still exist.
struct StoreFixture {
    TestSupport::ManualScheduler scheduler;
    HubCore::InMemoryDefaults defaults;
    FakeBulletinFetcher fetcher;
    TestSupport::FakeTimeNotices notices;
    std::unique_ptr<RatesStore> store;

    explicit StoreFixture(const QDateTime& start, std::optional<QDateTime> cachedAt = std::nullopt,
                          BulletinDay cachedDay = {2024, 3, 20})
    {
        // The clock and the cache come before make(), because the store's constructor already
        // reads the cache.
        setWall(scheduler, start);
        if (cachedAt)
            defaults.setData(RatesStore::cacheKey, RatesStore::encodeCache(bulletinFor(cachedDay), *cachedAt));
        make();
    }
    // Called again, it builds a second store over the same defaults, as a new launch would; the
    // old store goes only once the new one is built.
    void make() { store = std::make_unique<RatesStore>(fetcher, defaults, scheduler, notices); }
    QDateTime wall() const { return scheduler.clock().wallNow(); }
    // The delay is in seconds and addMSecs takes milliseconds. At 10:00 a delay of 20100 seconds
    // gives 15:35. The result is the next look only while no other timer is due sooner.
    QDateTime nextLook() const { return wall().addMSecs(qint64(scheduler.nextDelay() * 1000)); }
};

} // namespace

TEST(RefreshPlan, looksOnWeekdaysAt1535InTheZoneItIsGiven)
{
    // A fixed offset of three hours needs no time zone database; Berlin does, hence the check that
    // it is valid.
    const QTimeZone istanbulZone(3 * 3600);
    const QTimeZone berlin("Europe/Berlin");
    ASSERT_TRUE(berlin.isValid());
    struct Row {
        const char* name;
        QDateTime at;
        QTimeZone zone;
        QDateTime next;
        QDateTime previous;
    };
    auto in = [](const QTimeZone& zone, int y, int m, int d, int h, int min) {
        return QDateTime(QDate(y, m, d), QTime(h, min), zone);
    };
    // At exactly 15:35 the previous look is that same moment and the next one is a day later, so
    // the next look is strictly after the given time while the previous may equal it. From Friday
    // 16:00 the weekend is skipped and Monday follows.
    const Row rows[] = {
        {"Wednesday at the look", in(istanbulZone, 2024, 3, 20, 15, 35), istanbulZone,
         in(istanbulZone, 2024, 3, 21, 15, 35), in(istanbulZone, 2024, 3, 20, 15, 35)},
        {"Friday 16:00", in(istanbulZone, 2024, 3, 22, 16, 0), istanbulZone, in(istanbulZone, 2024, 3, 25, 15, 35),
         in(istanbulZone, 2024, 3, 22, 15, 35)},
        {"Sunday", in(istanbulZone, 2024, 3, 24, 12, 0), istanbulZone, in(istanbulZone, 2024, 3, 25, 15, 35),
         in(istanbulZone, 2024, 3, 22, 15, 35)},
        {"Monday 10:00", in(istanbulZone, 2024, 3, 25, 10, 0), istanbulZone, in(istanbulZone, 2024, 3, 25, 15, 35),
         in(istanbulZone, 2024, 3, 22, 15, 35)},
        // Berlin moves its clocks on 30 March 2025: Friday's look is at 14:35 UTC, Monday's at 13:35.
        {"across a clock change", in(berlin, 2025, 3, 28, 16, 0), berlin, in(berlin, 2025, 3, 31, 15, 35),
         in(berlin, 2025, 3, 28, 15, 35)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RefreshPlan::nextLook(row.at, row.zone), row.next);
        EXPECT_EQ(RefreshPlan::previousLook(row.at, row.zone), row.previous);
    }
    // Both sides above are compared as moments, so this pins the UTC time as well. Adding three
    // times 24 hours to Friday's look at 14:35 UTC would give 16:35 in Berlin on Monday, an hour
    // late.
    EXPECT_EQ(RefreshPlan::nextLook(in(berlin, 2025, 3, 28, 16, 0), berlin).toUTC().time(), QTime(13, 35));
    // A wall time in a gap is the first time after it; one that occurs twice, the first.
    EXPECT_EQ(RefreshPlan::wallTime(QDate(2025, 3, 30), QTime(2, 30), berlin)->toUTC(),
              QDateTime(QDate(2025, 3, 30), QTime(1, 0), QTimeZone::utc()));
    // On this night 02:30 comes twice in Berlin, at 00:30 UTC in summer time and at 01:30 UTC in
    // winter time; the earlier one is wanted.
    EXPECT_EQ(RefreshPlan::wallTime(QDate(2025, 10, 26), QTime(2, 30), berlin)->toUTC(),
              QDateTime(QDate(2025, 10, 26), QTime(0, 30), QTimeZone::utc()));
}

TEST(RatesStore, startFetchesOnlyWhenTheDueLookIsNewerThanTheData)
{
    struct Row {
        const char* name;
        QDateTime start;
        std::optional<QDateTime> fetchedAt;
        bool fetches;
        QDateTime nextLook;
    };
    // The data is compared with the latest look, not with its age. Fetched on Friday at 15:36, it
    // is one minute newer than Friday's look and still good on Monday at 10:00; fetched on Monday
    // at 09:00, it is out of date at 15:40. A fetch time ahead of the clock cannot be trusted to
    // be newer, so it counts as due.
    const Row rows[] = {
        {"no cache", istanbul(2024, 3, 20, 10, 0), std::nullopt, true, istanbul(2024, 3, 20, 15, 35)},
        {"fetched in the future", istanbul(2024, 3, 20, 10, 0), istanbul(2024, 4, 1, 9, 0), true,
         istanbul(2024, 3, 20, 15, 35)},
        {"Saturday, fetched Friday 16:00", istanbul(2024, 3, 23, 10, 0), istanbul(2024, 3, 22, 16, 0), false,
         istanbul(2024, 3, 25, 15, 35)},
        {"Monday 15:40, fetched 09:00", istanbul(2024, 3, 25, 15, 40), istanbul(2024, 3, 25, 9, 0), true,
         istanbul(2024, 3, 26, 15, 35)},
        {"Monday 10:00, fetched Friday 15:36", istanbul(2024, 3, 25, 10, 0), istanbul(2024, 3, 22, 15, 36), false,
         istanbul(2024, 3, 25, 15, 35)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StoreFixture f(row.start, row.fetchedAt);
        // Checked before start(): the cache is loaded by the constructor, even when its fetch time
        // lies in the future.
        EXPECT_EQ(f.store->bulletin().has_value(), row.fetchedAt.has_value());
        f.store->start();
        EXPECT_EQ(f.fetcher.calls.size(), row.fetches ? 1u : 0u);
        EXPECT_EQ(f.store->isRefreshing(), row.fetches);
        EXPECT_EQ(f.scheduler.pendingCount(), 1u) << "only the next look is armed";
        EXPECT_EQ(f.nextLook(), row.nextLook);
    }
}

TEST(RatesStore, keepsTheBulletinAcrossLaunchesAndTheLastGoodRatesOnFailure)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("defaults.json"));
    TestSupport::ManualScheduler scheduler;
    setWall(scheduler, istanbul(2024, 3, 20, 16, 0));
    FakeBulletinFetcher fetcher;
    TestSupport::FakeTimeNotices notices;
    {
        // The block is the first launch. Its store and defaults are gone before the same path is
        // opened again, so what the second store finds can only have come from the file.
        HubCore::JsonFileDefaults defaults(path);
        RatesStore store(fetcher, defaults, scheduler, notices);
        store.start();
        fetcher.answer(bulletinFor({2024, 3, 20}));
        EXPECT_FALSE(store.isRefreshing());
        ASSERT_TRUE(store.bulletin().has_value());
        EXPECT_EQ(store.fetchedAt(), istanbul(2024, 3, 20, 16, 0));
    }
    HubCore::JsonFileDefaults reread(path);
    RatesStore store(fetcher, reread, scheduler, notices);
    ASSERT_TRUE(store.bulletin().has_value());
    // The rate keeps its digits through the JSON file, with no rounding on the way.
    EXPECT_EQ(store.bulletin()->currencies[0].forexSelling->toText(), "36.5169");
    EXPECT_EQ(store.fetchedAt(), istanbul(2024, 3, 20, 16, 0));

    store.start();
    // The fetcher serves both launches, so this one call is the first launch's.
    EXPECT_EQ(fetcher.calls.size(), 1u) << "fresh data is not fetched again";
    setWall(scheduler, istanbul(2024, 3, 21, 17, 0));
    TestSupport::ExpectedMessages expected;
    // Set up before the failure that logs it. The reason may appear in the log or be masked as
    // private, so either form matches.
    expected.expect(QtCriticalMsg, QRegularExpression(QStringLiteral(
                                       "^Exchange rates could not be brought in: (<private>|unreachable)$")));
    // Waking makes the store compare again: its data is from 16:00 on the 20th, older than the
    // look at 15:35 on the 21st, so it fetches.
    notices.wake();
    ASSERT_EQ(fetcher.calls.size(), 2u);
    fetcher.answer(std::unexpected(BulletinFetchError::unreachable));
    EXPECT_EQ(store.lastError(), BulletinFetchError::unreachable);
    EXPECT_TRUE(store.bulletin().has_value()) << "the last good rates stay";
    EXPECT_EQ(store.fetchedAt(), istanbul(2024, 3, 20, 16, 0));
    // A failure leaves the fetch time as it was, so the data is still out of date and a change of
    // the clock brings another fetch. The good answer then clears the error.
    notices.setClock();
    fetcher.answer(bulletinFor({2024, 3, 21}));
    EXPECT_EQ(store.lastError(), std::nullopt);
    EXPECT_EQ(store.bulletin()->day, (BulletinDay{2024, 3, 21}));
}

TEST(RatesStore, unusableCachesAreIgnored)
{
    const QByteArray good = BulletinFixtures::usual();
    const QByteArray bulletin = BulletinParser::parse(good)->toJson();
    struct Row {
        const char* name;
        std::optional<QByteArray> data;
        std::optional<QString> text;
        bool loads;
    };
    // A cache needs both a bulletin and a numeric fetch time within range, stored as data and not
    // as a string. NaN is not JSON at all, while 1e300 is valid JSON but no usable date. The
    // impossible day does load: 31 February is made by replacing the fixture's 20 and 3, and
    // decoding does not hold it against the calendar.
    const Row rows[] = {
        {"good", "{\"bulletin\":" + bulletin + ",\"fetchedAt\":732700800.5}", std::nullopt, true},
        {"no fetchedAt", "{\"bulletin\":" + bulletin + "}", std::nullopt, false},
        {"no bulletin", "{\"fetchedAt\":732700800}", std::nullopt, false},
        {"fetchedAt as text", "{\"bulletin\":" + bulletin + ",\"fetchedAt\":\"732700800\"}", std::nullopt, false},
        {"fetchedAt NaN", "{\"bulletin\":" + bulletin + ",\"fetchedAt\":NaN}", std::nullopt, false},
        {"fetchedAt far future", "{\"bulletin\":" + bulletin + ",\"fetchedAt\":1e300}", std::nullopt, false},
        {"not JSON", "garbage", std::nullopt, false},
        {"stored as a string", std::nullopt, QStringLiteral("{}"), false},
        {"impossible day",
         "{\"bulletin\":"
             + QByteArray(bulletin).replace("\"day\":20", "\"day\":31").replace("\"month\":3", "\"month\":2")
             + ",\"fetchedAt\":732700800}",
         std::nullopt, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The fixture's first store sees empty defaults. The row's value is written afterwards,
        // and make() builds the store that has to read it.
        StoreFixture f(istanbul(2024, 3, 20, 10, 0));
        if (row.data)
            f.defaults.setData(RatesStore::cacheKey, *row.data);
        if (row.text)
            f.defaults.setString(RatesStore::cacheKey, *row.text);
        f.make();
        EXPECT_EQ(f.store->bulletin().has_value(), row.loads);
        // Bulletin and fetch time are taken together or not at all, so half a cache never shows
        // rates without their time.
        EXPECT_EQ(f.store->fetchedAt().has_value(), row.loads);
        f.store->start();
        EXPECT_LE(f.fetcher.calls.size(), 1u);
    }
}

TEST(RatesStore, thePageFetchesDataAnHourOldOnce)
{
    // The data was fetched at 16:00, after the 15:35 look, so start() has no reason to fetch and a
    // call can only come from the page.
    StoreFixture f(istanbul(2024, 3, 20, 16, 59), istanbul(2024, 3, 20, 16, 0));
    f.store->panelDidAppear();
    EXPECT_TRUE(f.fetcher.calls.empty()) << "stopped, it does nothing";
    f.store->start();
    f.store->panelDidAppear();
    EXPECT_TRUE(f.fetcher.calls.empty()) << "59 minutes old";
    // Exactly sixty minutes already counts as an hour old. The second appearance finds the first
    // fetch still unanswered and adds none.
    setWall(f.scheduler, istanbul(2024, 3, 20, 17, 0));
    f.store->panelDidAppear();
    f.store->panelDidAppear();
    EXPECT_EQ(f.fetcher.calls.size(), 1u);
    EXPECT_EQ(f.fetcher.mostAtOnce, 1);
}

TEST(RatesStore, theDailyLookRetriesOnceWhileTheBulletinIsLate)
{
    struct Row {
        const char* name;
        std::optional<QDateTime> cachedAt;
        std::optional<BulletinFetchResult> lookAnswer;
        std::size_t fetches;
    };
    // The last number counts fetches from the daily look onward, without the one made at start. A
    // retry follows when an older bulletin is still held after the look, whether the answer failed
    // or brought the 19th again; with no bulletin held at all, a failure brings no retry.
    const Row rows[] = {
        {"an older day comes", istanbul(2024, 3, 20, 9, 0), bulletinFor({2024, 3, 19}), 2},
        {"fails while an older bulletin is held", istanbul(2024, 3, 20, 9, 0),
         std::unexpected(BulletinFetchError::unreachable), 2},
        {"fails with no bulletin at all", std::nullopt, std::unexpected(BulletinFetchError::unreachable), 1},
        {"today's comes", istanbul(2024, 3, 20, 9, 0), bulletinFor({2024, 3, 20}), 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestSupport::ExpectedMessages expected;
        expected.allowWarning(QRegularExpression(QStringLiteral(".")));
        expected.expect(QtCriticalMsg, QRegularExpression(QStringLiteral("could not be brought in")), false);
        // The cache is from 09:00 on the 20th, so a start at 10:00 does not fetch.
        StoreFixture f(istanbul(2024, 3, 20, 10, 0), row.cachedAt, {2024, 3, 19});
        f.store->start();
        // Without a cache start() fetches at once. That fetch must end here, or it would still be
        // in flight when the look comes.
        if (!row.cachedAt)
            f.fetcher.answer(std::unexpected(BulletinFetchError::unreachable));
        // This is 0 with a cache and 1 without, which keeps the start's own fetch out of the row's
        // count.
        const std::size_t before = f.fetcher.calls.size();
        f.scheduler.advance(f.scheduler.nextDelay());
        EXPECT_EQ(f.wall(), istanbul(2024, 3, 20, 15, 35));
        ASSERT_EQ(f.fetcher.calls.size(), before + 1);
        f.fetcher.answer(*row.lookAnswer);
        if (row.fetches == 2) {
            EXPECT_EQ(f.nextLook(), istanbul(2024, 3, 20, 16, 5)) << "one retry half an hour later";
            f.scheduler.advance(f.scheduler.nextDelay());
            ASSERT_EQ(f.fetcher.calls.size(), before + 2);
            // The retry brings the old day once more, and still the next timer is tomorrow's look,
            // so there is no second retry.
            f.fetcher.answer(bulletinFor({2024, 3, 19}));
        }
        EXPECT_EQ(f.nextLook(), istanbul(2024, 3, 21, 15, 35)) << "then the next working day";
        EXPECT_EQ(f.scheduler.pendingCount(), 1u);
    }
}

TEST(RatesStore, stopDropsTheFetchAndOnlyTheCurrentGenerationCounts)
{
    StoreFixture f(istanbul(2024, 3, 20, 10, 0));
    f.store->start();
    ASSERT_EQ(f.fetcher.calls.size(), 1u);
    f.store->stop();
    EXPECT_FALSE(f.store->isRefreshing()) << "at once";
    EXPECT_FALSE(f.fetcher.calls[0].isOpen()) << "the fetch in flight is cancelled";
    EXPECT_EQ(f.scheduler.pendingCount(), 0u);
    EXPECT_EQ(f.notices.observers(), 0);
    // A second stop with nothing running is allowed.
    f.store->stop();

    f.store->start();
    ASSERT_EQ(f.fetcher.calls.size(), 2u);
    // The cancelled call closed before the new one opened, so the two never overlapped.
    EXPECT_EQ(f.fetcher.mostAtOnce, 1);
    // A stale answer of the cancelled fetch changes nothing and logs nothing.
    f.fetcher.answerRegardless(0, std::unexpected(BulletinFetchError::unreadable));
    EXPECT_TRUE(f.store->isRefreshing());
    EXPECT_EQ(f.store->lastError(), std::nullopt);
    // Index 1 is the call of the second start, the only one whose answer the store may still take.
    f.fetcher.answer(1, bulletinFor({2024, 3, 20}));
    EXPECT_FALSE(f.store->isRefreshing());
    EXPECT_TRUE(f.store->bulletin().has_value());
    f.store->start();
    EXPECT_EQ(f.notices.observers(), 2) << "started twice, observed once";
}

TEST(RatesStore, throughTheRealFetcherOneRequestIsInFlightAtAnyMoment)
{
    TestSupport::RoutedHttpServer server;
    // The route holds the request without a reply, which keeps the fetch in flight for as long as
    // the test needs.
    server.route("/kurlar/today.xml", TestSupport::HttpRoute::stall());
    StoreFixture f(istanbul(2024, 3, 20, 10, 0));
    HubCore::HttpSession session(f.scheduler);
    // The fixture lends its defaults, scheduler and notices here; its own store and fake fetcher
    // are never started.
    BulletinFetcher fetcher(session, {server.url(), {}});
    RatesStore store(fetcher, f.defaults, f.scheduler, f.notices);
    store.start();
    // The request must have reached the server before stop(), or the test would not cancel
    // anything on the wire.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.requests().size() == 1; }));
    store.stop();
    store.start();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.requests().size() == 2; }));
    // The server notices a closed connection only after a while, so the count is waited for and
    // not read once.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return server.openConnectionCount() == 1; }));
    EXPECT_EQ(server.mostAtOnce(), 1);
    store.stop();
    EXPECT_TRUE(TestSupport::waitUntil([&] { return server.openConnectionCount() == 0; }));

    TestSupport::LoopbackHttpServer answering;
    answering.enqueue(TestSupport::HttpReply::make(200, BulletinFixtures::usual()));
    BulletinFetcher real(session, {answering.url(), {}});
    // The stalled fetches saved nothing, so this store begins without a bulletin and must get it
    // from the server, then write it to the same defaults.
    RatesStore fetched(real, f.defaults, f.scheduler, f.notices);
    fetched.start();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return fetched.bulletin().has_value(); }));
    EXPECT_EQ(fetched.bulletin()->currencies.size(), 2);
    EXPECT_TRUE(f.defaults.dataValue(RatesStore::cacheKey).has_value());
}
