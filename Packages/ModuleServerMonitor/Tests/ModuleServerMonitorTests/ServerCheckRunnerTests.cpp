/*
 * Runs ServerCheckRunner against a fake checker whose answers arrive after set delays on a manual
 * clock, and once against real loopback servers. A run collects metrics and health checks and, if
 * the daily part is asked for, certificates and domain expiry dates, then hands one combined
 * result to a callback. The CheckCall it returns must be kept until the answer arrives, because
 * dropping it cancels the run. RunFixture holds that handle together with the result, and tests
 * either step the clock themselves or let run() do it.
 */
#include "CheckFixtures.h"

#include <ModuleServerMonitor/Checks/LiveServerChecker.h>
#include <ModuleServerMonitor/Monitoring/ServerCheckRunner.h>

#include <HubCore/Platform/HttpSession.h>

#include <TestSupport/FakeServerChecker.h>
#include <TestSupport/ManualScheduler.h>
#include <TestSupport/RoutedHttpServer.h>

#include <QCoreApplication>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace ModuleServerMonitor;
using TestSupport::HttpReply;
using TestSupport::HttpRoute;

namespace {

QDateTime utc(int y, int mo, int d) { return QDateTime(QDate(y, mo, d), QTime(0, 0), QTimeZone::utc()); }

HTTPCheck healthURL(const QString& url) { return HTTPCheck{QUuid::createUuid(), url, 200}; }

// Without a manual date the runner has to look the expiry up; with one, that date is used and no
// domain lookup is made.
MonitoredDomain domain(const QString& name, std::optional<QDateTime> manual = std::nullopt)
{
    return MonitoredDomain{QUuid::createUuid(), name, manual};
}

// The order of members matters. The checker needs the scheduler, so it comes second. The call
// comes last and is therefore destroyed first, which ends an unfinished run while the result and
// checker it uses still exist. The callback captures this, so a fixture must stay in place once
// started.
struct RunFixture {
    TestSupport::ManualScheduler scheduler;
    TestSupport::FakeServerChecker checker{scheduler};
    std::optional<ServerCheckResult> result;
    CheckCall call;

    void start(const Server& server, bool daily)
    {
        call = ServerCheckRunner::run(server, daily, checker, [this](ServerCheckResult answer) {
            // Later answers would otherwise silently replace the first one, so every test using
            // the fixture also checks that a run answers at most once.
            EXPECT_FALSE(result.has_value()) << "answered twice";
            result = std::move(answer);
        });
    }
    ServerCheckResult run(const Server& server, bool daily, double seconds = 60)
    {
        start(server, daily);
        // The clock is moved in one go, so the default of 60 seconds only has to exceed the total
        // of the delays a test sets. Lookups that run one after another add up: two domain answers
        // of 2 seconds each need 4.
        scheduler.advance(seconds);
        EXPECT_TRUE(TestSupport::waitUntil([this] { return result.has_value(); }));
        // The expectation above doesn't stop the function, so a run that never answered returns a
        // made-up failure here instead of reading an empty optional.
        return result.value_or(ServerCheckResult{ServerFailure::Kind::other, {}, {}, {}});
    }
};

// The fixed host is what shows up in the checker's call log, as in "metrics box.example". Each
// server gets an id of its own.
Server serverWith(QList<HTTPCheck> checks, QList<MonitoredDomain> domains = {})
{
    Server server;
    server.id = QUuid::createUuid();
    server.host = QStringLiteral("box.example");
    server.httpChecks = std::move(checks);
    server.domains = std::move(domains);
    return server;
}

} // namespace

TEST(ServerCheckRunner, dailyPartsAreAbsentUnlessAskedForAndEmptyWithoutDomains)
{
    struct Row {
        const char* name;
        bool daily;
        QList<MonitoredDomain> domains;
        bool present;
        qsizetype entries;
    };
    // Two kinds of nothing are told apart. Not asking for the daily part leaves both optionals
    // unset, while asking with no usable domain gives lists that are present but empty. A blank
    // name counts as no domain and gets no entry.
    const Row rows[] = {
        {"not asked", false, {domain(QStringLiteral("example.com"))}, false, 0},
        {"asked, no domains", true, {}, true, 0},
        {"asked, one blank domain", true, {domain(QStringLiteral("   "))}, true, 0},
        {"asked, one domain", true, {domain(QStringLiteral("example.com"))}, true, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RunFixture f;
        const ServerCheckResult result = f.run(serverWith({}, row.domains), row.daily);
        EXPECT_TRUE(std::holds_alternative<ServerMetrics>(result.metrics));
        EXPECT_TRUE(result.http.isEmpty());
        // This has to be an assertion: the sizes below are read through the optionals, which must
        // not be dereferenced when unset.
        ASSERT_EQ(result.certificates.has_value(), row.present);
        ASSERT_EQ(result.domains.has_value(), row.present);
        if (row.present) {
            EXPECT_EQ(result.certificates->size(), row.entries);
            EXPECT_EQ(result.domains->size(), row.entries);
        }
        if (!row.daily) {
            EXPECT_EQ(f.checker.calls, QStringList{QStringLiteral("metrics box.example")}) << "no daily lookup asked";
        }
    }
}

TEST(ServerCheckRunner, healthChecksRunAtOnceAndComeBackInStoredOrder)
{
    RunFixture f;
    const Server server = serverWith(
        {healthURL(QStringLiteral("https://a.example/slow")), healthURL(QStringLiteral("ftp://nope")),
         healthURL(QStringLiteral("https://b.example/mid")), healthURL(QStringLiteral("c.example"))});
    // Each entry is an answer and its delay in seconds. The delays run against the stored order,
    // with c.example done after 1 second and the slow one after 3, so results appended as they
    // arrive would come out reversed.
    f.checker.httpCodes[QStringLiteral("https://a.example/slow")] = {503, 3};
    f.checker.httpCodes[QStringLiteral("https://b.example/mid")] = {200, 2};
    f.checker.httpCodes[QStringLiteral("c.example")] = {std::nullopt, 1};
    f.start(server, false);
    EXPECT_EQ(f.checker.inFlight(), 4) << "metrics and three health checks at once";
    // Three seconds is the longest single delay. Run one after another, the health checks would
    // need 3 + 2 + 1 = 6 and there would be no result yet.
    f.scheduler.advance(3);
    ASSERT_TRUE(f.result.has_value()) << "the run takes as long as its slowest part";
    const QList<HTTPStatus>& http = f.result->http;
    ASSERT_EQ(http.size(), 3) << "the unusable URL is left out";
    EXPECT_EQ(http[0].url, QStringLiteral("https://a.example/slow"));
    EXPECT_EQ(http[0].statusCode, 503);
    EXPECT_EQ(http[1].url, QStringLiteral("https://b.example/mid"));
    EXPECT_EQ(http[2].url, QStringLiteral("c.example"));
    // A check that got no status code still keeps its place in the list, unlike the unusable URL,
    // which is dropped before anything is asked.
    EXPECT_EQ(http[2].statusCode, std::nullopt);
}

TEST(ServerCheckRunner, domainsAreAskedOneAfterAnotherWithManualDatesUsedAsTheyAre)
{
    RunFixture f;
    const QDateTime manual = utc(2031, 7, 1);
    // Covers how stored names are cleaned up: the first loses its scheme, capitals, path and query
    // and becomes "shop.example.com". The blank one is skipped, so four entries give three
    // results, and the repeated name is kept twice.
    const Server server = serverWith({}, {domain(QStringLiteral("HTTPS://Shop.Example.COM/cart?x=1"), manual),
                                          domain(QStringLiteral("example.org")), domain(QStringLiteral(" ")),
                                          domain(QStringLiteral("example.org"))});
    f.checker.certificates[QStringLiteral("shop.example.com")] = {utc(2026, 9, 1), 2};
    f.checker.certificates[QStringLiteral("example.org")] = {std::unexpected(CertificateCheckError::connectionFailed),
                                                             1};
    f.checker.domains[QStringLiteral("example.org")] = {utc(2030, 2, 2), 2};
    // Taken before the run starts, as a lower bound for the time stamped on its results.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const ServerCheckResult result = f.run(server, true);

    // Certificates and domains are each asked one name at a time. The two chains may still
    // overlap, so each has its own peak count.
    EXPECT_EQ(f.checker.mostCertificatesAtOnce, 1);
    EXPECT_EQ(f.checker.mostDomainsAtOnce, 1);
    EXPECT_EQ(f.checker.calls.filter(QStringLiteral("domain ")),
              (QStringList{QStringLiteral("domain example.org"), QStringLiteral("domain example.org")}))
        << "the manual date asks nothing; a name entered twice is asked twice";
    ASSERT_EQ(result.certificates->size(), 3);
    EXPECT_EQ((*result.certificates)[0].domain, QStringLiteral("shop.example.com"));
    EXPECT_EQ((*result.certificates)[0].expiresAt, utc(2026, 9, 1));
    EXPECT_FALSE((*result.certificates)[0].failed);
    // A failed certificate check still gets an entry, with no date and the failed flag set, so the
    // list stays aligned with the domains.
    EXPECT_EQ((*result.certificates)[1].expiresAt, std::nullopt);
    EXPECT_TRUE((*result.certificates)[1].failed);
    EXPECT_GE((*result.certificates)[0].checkedAt, before);

    ASSERT_EQ(result.domains->size(), 3);
    const DomainStatus& shop = (*result.domains)[0];
    EXPECT_EQ(shop.domain, QStringLiteral("shop.example.com"));
    // The manual date replaces only the domain lookup. The certificate of the same name was still
    // checked and has its own date, 1 September 2026.
    EXPECT_EQ(shop.expiresAt, manual);
    EXPECT_TRUE(shop.isManual);
    EXPECT_FALSE(shop.failed);
    EXPECT_EQ((*result.domains)[1].expiresAt, utc(2030, 2, 2));
    EXPECT_FALSE((*result.domains)[1].isManual);
}

TEST(ServerCheckRunner, aMetricsFailureIsKeptAsItCame)
{
    RunFixture f;
    // The failure travels inside the result's metrics variant with its text unchanged; the run as
    // a whole still completes and answers.
    f.checker.metrics = {std::unexpected(ServerFailure::other(QStringLiteral("Connection closed by remote host"))), 1};
    const ServerCheckResult result = f.run(serverWith({}), false);
    ASSERT_TRUE(std::holds_alternative<ServerFailure>(result.metrics));
    EXPECT_EQ(std::get<ServerFailure>(result.metrics).message(), QStringLiteral("Connection closed by remote host"));

    std::optional<ServerCheckRunner::Metrics> alone;
    f.checker.metrics = {std::unexpected(ServerFailure(ServerFailure::Kind::hostNotFound)), 1};
    // Fetches the metrics alone, without a full run. The handle is held in a local so that the
    // request is still alive when the clock moves on by its 1 second delay.
    CheckCall call = ServerCheckRunner::fetchMetrics(serverWith({}), f.checker,
                                                     [&](ServerCheckRunner::Metrics m) { alone = m; });
    f.scheduler.advance(1);
    ASSERT_TRUE(alone.has_value());
    EXPECT_EQ(std::get<ServerFailure>(*alone).kind(), ServerFailure::Kind::hostNotFound);
}

TEST(ServerCheckRunner, aCancelledRunStopsEveryPartAndNeverAnswers)
{
    // Calling cancel() and letting go of the handle must have the same effect, so both go through
    // identical checks.
    for (const bool drop : {false, true}) {
        SCOPED_TRACE(drop ? "handle dropped" : "cancelled");
        RunFixture f;
        // Every part takes 5 seconds and the run is stopped after 1, so metrics, health check,
        // certificate and domain lookup are all still under way: the 4 expected below.
        f.checker.metrics.delay = 5;
        f.checker.httpCodes[QStringLiteral("https://a.example")] = {200, 5};
        f.checker.certificates[QStringLiteral("example.com")] = {utc(2027, 1, 1), 5};
        f.checker.domains[QStringLiteral("example.com")] = {utc(2027, 1, 1), 5};
        f.start(serverWith({healthURL(QStringLiteral("https://a.example"))}, {domain(QStringLiteral("example.com"))}),
                true);
        EXPECT_EQ(f.checker.inFlight(), 4);
        f.scheduler.advance(1);
        if (drop)
            f.call = CheckCall();
        else
            f.call.cancel();
        EXPECT_EQ(f.checker.inFlight(), 0);
        EXPECT_EQ(f.checker.cancelledCalls, 4);
        // Cancelling must also take the timers off the scheduler, or a late one could fire into a
        // run that is gone.
        EXPECT_EQ(f.scheduler.pendingCount(), 0u);
        // Goes far beyond the 5 second delays and then drains Qt's event queue, so an answer still
        // waiting in either place would show up.
        f.scheduler.advance(60);
        QCoreApplication::processEvents();
        EXPECT_FALSE(f.result.has_value());
    }
}

TEST(ServerCheckRunner, aRunWhosePartsAllAnswerAtOnceStillAnswersOnALaterTurn)
{
    RunFixture f;
    f.start(serverWith({}), false);
    // Runs what is already due without moving the clock, so the answer may take another turn but
    // no waiting time.
    f.scheduler.runDue();
    EXPECT_TRUE(f.result.has_value());
    // The second fixture never lets the scheduler run. A result at this point could only have been
    // delivered inside run(), before the caller had its handle.
    RunFixture g;
    g.start(serverWith({}), false);
    EXPECT_FALSE(g.result.has_value()) << "never inside the call";
}

// The real checks against loopback servers: an ssh stand-in for the metrics, a health server,
// a TLS server with an expired certificate on the injected port and an RDAP server.
TEST(ServerCheckRunner, oneLiveRunGathersEveryPartFromRealServers)
{
    const auto& identities = CheckFixtures::identities();
    ASSERT_TRUE(identities.expired);
    TestSupport::LoopbackTlsServer tls(*identities.expired);
    TestSupport::RoutedHttpServer web;
    web.route("/up", HttpRoute::answer(HttpReply::make(200, "ok")));
    web.route("/down", HttpRoute::answer(HttpReply::make(503, "no")));
    TestSupport::RoutedHttpServer rdap;
    rdap.route("/domain/0.0.1",
               HttpRoute::answer(HttpReply::make(
                   200, R"({"events":[{"eventAction":"expiration","eventDate":"2029-03-04T05:06:07Z"}]})")));

    TestSupport::ManualScheduler scheduler;
    HubCore::HttpSession http(scheduler);
    ServerMetrics metrics;
    metrics.cpuCount = 4;
    int metricsRuns = 0;
    LiveServerChecker checker(
        scheduler, http,
        [&](const Server&, ServerChecking::MetricsDone done) {
            // The answer is queued on the event loop and so arrives after this function has
            // returned, as a real one would. The inner lambda copies done and metrics because the
            // parameter is gone by then. No process is started, hence the empty ProcessRun.
            ++metricsRuns;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [done, metrics] { done(metrics); }, Qt::QueuedConnection);
            return HubCore::ProcessRun();
        },
        LiveCheckEndpoints{tls.port(), rdap.url()});

    // The loopback address is the one name that both resolves here and has candidates.
    const Server server = serverWith({healthURL(web.url("/down").toString()), healthURL(web.url("/up").toString())},
                                     {domain(QStringLiteral("127.0.0.1"))});
    std::optional<ServerCheckResult> result;
    CheckCall call = ServerCheckRunner::run(server, true, checker, [&](ServerCheckResult r) { result = std::move(r); });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return result.has_value(); }));

    EXPECT_EQ(metricsRuns, 1);
    ASSERT_TRUE(std::holds_alternative<ServerMetrics>(result->metrics));
    EXPECT_EQ(std::get<ServerMetrics>(result->metrics).cpuCount, 4);
    ASSERT_EQ(result->http.size(), 2);
    // The failing address is stored first, so this checks the stored order and also that a 503 is
    // reported as a status code rather than as a missing answer.
    EXPECT_EQ(result->http[0].statusCode, 503);
    EXPECT_EQ(result->http[1].statusCode, 200);
    ASSERT_EQ(result->certificates->size(), 1);
    // An expired certificate still yields its date; being out of date is not a failed check.
    EXPECT_EQ((*result->certificates)[0].expiresAt, identities.expiredAt);
    ASSERT_EQ(result->domains->size(), 1);
    EXPECT_EQ((*result->domains)[0].expiresAt, QDateTime(QDate(2029, 3, 4), QTime(5, 6, 7), QTimeZone::utc()));
    // Pins both the number of requests and their order: the full name, then the one with its first
    // label removed.
    EXPECT_EQ(rdap.paths(), (QByteArrayList{"/domain/127.0.0.1", "/domain/0.0.1"}));
}
