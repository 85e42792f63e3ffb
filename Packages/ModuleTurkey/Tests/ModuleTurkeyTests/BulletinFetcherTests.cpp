/*
 * Runs BulletinFetcher against small local servers and checks what the caller hears: a parsed
 * bulletin, one of two errors, or nothing. The network tests queue or route canned replies, start
 * a call, and spin the event loop until the outcome shows. Transport and status failures must come
 * out as unreachable, while a 200 whose body is too large or is no bulletin must come out as
 * unreadable. Traffic moves in real time, but the fetcher's own limit moves only when a test
 * advances the manual scheduler. The last test needs no server and covers the checks on configured
 * hosts and origins.
 */
#include "BulletinFixtures.h"

#include <ModuleTurkey/Rates/BulletinFetcher.h>

#include <HubCore/Platform/HttpSession.h>

#include <TestSupport/ExpectedMessages.h>
#include <TestSupport/LoopbackHttpServer.h>
#include <TestSupport/LoopbackTlsServer.h>
#include <TestSupport/ManualScheduler.h>
#include <TestSupport/RoutedHttpServer.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ModuleTurkey;
using TestSupport::HttpReply;
using TestSupport::HttpRoute;

namespace {

// Speaks to a server on 127.0.0.1 through the real network stack; only the time limit runs on
// the manual clock.
struct Fetch {
    // Members are destroyed in reverse order, so the handle goes first and the scheduler, which
    // the session was built on, goes last. Keep this order when adding members.
    TestSupport::ManualScheduler scheduler;
    HubCore::HttpSession session{scheduler};
    QObject context;
    std::optional<BulletinFetchResult> result;
    int answers = 0;
    // Holds the running call after start() has returned; the cancel test ends the call by
    // resetting it.
    HubCore::ScheduledTask handle;

    void start(const QUrl& origin, QList<QSslCertificate> authorities = {})
    {
        // The fetcher is a local and is gone before the answer arrives, so a call must not depend
        // on the fetcher that started it.
        BulletinFetcher fetcher(session, {origin, std::move(authorities)});
        // The callback captures this, so a Fetch has to stay in place until its call has ended.
        handle = fetcher.fetchLatest(&context, [this](BulletinFetchResult answer) {
            ++answers;
            result = std::move(answer);
        });
    }

    BulletinFetchResult run(const QUrl& origin, QList<QSslCertificate> authorities = {})
    {
        start(origin, std::move(authorities));
        // The manual clock stands still here, so the fetcher's time limit cannot end the call; the
        // 10000 merely stops a hanging test.
        EXPECT_TRUE(TestSupport::waitUntil([this] { return result.has_value(); }, 10000));
        // Nothing more comes later.
        TestSupport::waitUntil([] { return false; }, 50);
        EXPECT_EQ(answers, 1);
        return result.value_or(std::unexpected(BulletinFetchError::unreachable));
    }
};

// A bulletin padded with white space after the root to exactly `size` bytes.
QByteArray bulletinOfSize(qsizetype size)
{
    // The size must not be below that of usual(), because padding can only lengthen the body. XML
    // allows white space after the root, so the padded document still parses.
    QByteArray body = BulletinFixtures::usual();
    body += QByteArray(size - body.size(), ' ');
    return body;
}

} // namespace

// Two calls make three requests: the first is answered at once, the second is redirected to the
// same path and then answered. The cookie set by the first reply must not turn up in the later
// requests.
TEST(BulletinFetcher, fetchesTheBulletinWithExactPricesAndKeepsNothingBetweenCalls)
{
    TestSupport::LoopbackHttpServer server;
    ASSERT_TRUE(server.isListening());
    server.enqueue(HttpReply::make(200, BulletinFixtures::usual(),
                                   {{"Content-Type", "application/xml"}, {"Set-Cookie", "s=1; Path=/"}}));
    // A relative Location stays on the same origin, so this redirect is to be followed.
    server.enqueue(HttpReply::make(302, {}, {{"Location", "/kurlar/today.xml"}}));
    server.enqueue(HttpReply::make(200, BulletinFixtures::usual(), {{"Set-Cookie", "s=2; Path=/"}}));

    for (int call = 0; call < 2; ++call) {
        SCOPED_TRACE(call);
        Fetch fetch;
        const BulletinFetchResult result = fetch.run(server.url());
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->currencies[0].forexSelling->toText(), "36.5169");
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(result->day, (BulletinDay{2024, 3, 20}));
    }
    ASSERT_EQ(server.requests().size(), 3);
    for (const TestSupport::HttpRequest& request : server.requests()) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.target, "/kurlar/today.xml");
        EXPECT_EQ(request.header("Accept"), "application/xml");
        // A missing header gives nullopt, so this asks that no Cookie header is sent at all, not
        // even an empty one.
        EXPECT_EQ(request.header("Cookie"), std::nullopt);
        EXPECT_EQ(request.header("Cache-Control"), "no-cache");
    }
}

// The status is judged before the body: a 404 carrying a perfectly good bulletin is still
// unreachable, and so are 204 and 304. With a 200 the body decides, but it must first arrive
// whole: 5000 bytes announced and a connection closed after a few count as unreachable, not as a
// bad document. The last row parses as XML, yet its lower-case code is dropped and leaves no
// currency.
TEST(BulletinFetcher, statusesAndBodiesMapToTheTwoErrors)
{
    using E = BulletinFetchError;
    struct Row {
        const char* name;
        HttpReply reply;
        E error;
    };
    const Row rows[] = {
        {"404", HttpReply::make(404, BulletinFixtures::usual()), E::unreachable},
        {"500", HttpReply::make(500, "oops"), E::unreachable},
        {"304", HttpReply::make(304, {}), E::unreachable},
        {"204", HttpReply::make(204, {}), E::unreachable},
        {"not HTTP", HttpReply{"SSH-2.0-OpenSSH_9.2\r\n\r\n", true}, E::unreachable},
        {"closed without answer", HttpReply{{}, true}, E::unreachable},
        {"falsely announced length", HttpReply{"HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n<Tarih_Date", true},
         E::unreachable},
        {"200 empty", HttpReply::make(200, {}), E::unreadable},
        {"200 HTML", HttpReply::make(200, "<html><body>down</body></html>"), E::unreadable},
        {"200 truncated", HttpReply::make(200, BulletinFixtures::usual().left(200)), E::unreadable},
        {"200 all currencies unusable",
         HttpReply::make(200, BulletinFixtures::document(BulletinFixtures::currency("usd", "1", "1"))), E::unreadable},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestSupport::LoopbackHttpServer server;
        server.enqueue(row.reply);
        Fetch fetch;
        const BulletinFetchResult result = fetch.run(server.url());
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), row.error);
    }
}

// The limit is inclusive: a body of 524288 bytes is read and one of 524289 is refused. It has to
// hold with and without a Content-Length, since an unannounced size shows itself only while
// reading, whereas a huge announced one can be refused before a single body byte comes.
TEST(BulletinFetcher, bodiesPastTheLimitAreRefusedWithoutBeingHeld)
{
    constexpr qint64 limit = BulletinFetcher::bodyLimit;
    // Pins the value, so that changing the limit is a deliberate step that also touches this test.
    ASSERT_EQ(limit, 524'288);
    const QByteArray headWithoutLength = "HTTP/1.1 200 OK\r\nContent-Type: application/xml\r\n\r\n";
    struct Row {
        const char* name;
        HttpReply reply;
        // No error means that the body must be accepted.
        std::optional<BulletinFetchError> error;
    };
    // The refused answers keep the connection open: the fetcher stops on its own.
    const Row rows[] = {
        {"exactly the limit", HttpReply::make(200, bulletinOfSize(limit)), std::nullopt},
        {"exactly the limit, unannounced", HttpReply::make(200, bulletinOfSize(limit), {}, false), std::nullopt},
        {"one byte over, unannounced", HttpReply{headWithoutLength + bulletinOfSize(limit + 1), false},
         BulletinFetchError::unreadable},
        {"announced too large, nothing sent", HttpReply{"HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\n", false},
         BulletinFetchError::unreadable},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestSupport::LoopbackHttpServer server;
        server.enqueue(row.reply);
        Fetch fetch;
        const BulletinFetchResult result = fetch.run(server.url());
        if (row.error) {
            ASSERT_FALSE(result.has_value());
            EXPECT_EQ(result.error(), *row.error);
        } else {
            EXPECT_TRUE(result.has_value());
        }
        // For the refused rows the server leaves the connection open, so the count can reach zero
        // only if the fetcher closes its end.
        EXPECT_TRUE(TestSupport::waitUntil([&] { return server.openConnectionCount() == 0; }));
    }

    TestSupport::RoutedHttpServer endless;
    // This body has no end to wait for, so an answer proves that the fetcher gave up while data
    // was still coming.
    endless.route("/kurlar/today.xml", HttpRoute::endlessBody());
    Fetch fetch;
    const BulletinFetchResult result = fetch.run(endless.url());
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), BulletinFetchError::unreadable);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return endless.openConnectionCount() == 0; }));
    // The server counts what it wrote, which includes bytes still sitting in socket buffers. The
    // bound is therefore loose: 16 times 524288, or 8388608 bytes.
    EXPECT_LT(endless.endlessBytesWritten(), 16 * limit) << "the fetcher stopped reading soon after the limit";
}

// The limit covers the exchange from start to end and is not restarted by progress. The clock goes
// to 9.9, where there must be no answer yet, and then to 10.1, where there must be one. A limit
// that began anew with the bytes trickled at 9.9 would still be waiting at 10.1.
TEST(BulletinFetcher, theWholeExchangeEndsAfterTenSecondsOfVirtualTime)
{
    for (const bool trickled : {true, false}) {
        SCOPED_TRACE(trickled ? "trickled body" : "silent after the head");
        TestSupport::RoutedHttpServer server;
        const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n<Tarih_Date";
        server.route("/kurlar/today.xml", trickled ? HttpRoute::trickle(head) : HttpRoute::stall(head));
        Fetch fetch;
        fetch.start(server.url());
        // The exchange has to be under way before the clock moves, so that it is the response and
        // not the connecting that runs out of time.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return server.requests().size() == 1; }));
        fetch.scheduler.advance(9.9);
        server.trickle();
        // Gives the event loop real time to deliver a wrong early answer.
        TestSupport::waitUntil([] { return false; }, 30);
        EXPECT_FALSE(fetch.result.has_value());
        fetch.scheduler.advance(0.2);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return fetch.result.has_value(); }));
        EXPECT_EQ(fetch.result->error(), BulletinFetchError::unreachable);
        EXPECT_TRUE(TestSupport::waitUntil([&] { return server.openConnectionCount() == 0; }));
        // An ended call must not leave its timer behind in the scheduler.
        EXPECT_EQ(fetch.scheduler.pendingCount(), 0u);
    }
}

// Covers two ways to silence a call: resetting its handle, and destroying the context object it
// was started with.
TEST(BulletinFetcher, aCancelledCallOrAGoneAskerHearsNothing)
{
    TestSupport::RoutedHttpServer server;
    server.route("/kurlar/today.xml", HttpRoute::stall());
    {
        Fetch fetch;
        fetch.start(server.url());
        ASSERT_TRUE(TestSupport::waitUntil([&] { return server.requests().size() == 1; }));
        fetch.handle.reset();
        EXPECT_TRUE(TestSupport::waitUntil([&] { return server.openConnectionCount() == 0; }));
        // Goes well past the ten seconds, so a timer that outlived the cancelled call would fire
        // and be counted as an answer.
        fetch.scheduler.advance(20);
        TestSupport::waitUntil([] { return false; }, 30);
        EXPECT_EQ(fetch.answers, 0);
        EXPECT_EQ(fetch.scheduler.pendingCount(), 0u);
    }
    TestSupport::LoopbackHttpServer answering;
    answering.enqueue(HttpReply::make(200, BulletinFixtures::usual()));
    int answers = 0;
    TestSupport::ManualScheduler scheduler;
    HubCore::HttpSession session{scheduler};
    BulletinFetcher fetcher(session, {answering.url(), {}});
    // Held by pointer so that the test can destroy it in the middle of the call.
    auto context = std::make_unique<QObject>();
    // The handle stays alive to the end of the test, so silence here comes from the lost context
    // and not from cancelling.
    HubCore::ScheduledTask handle = fetcher.fetchLatest(context.get(), [&](BulletinFetchResult) { ++answers; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return answering.requests().size() == 1; }));
    context.reset();
    TestSupport::waitUntil([] { return false; }, 100);
    EXPECT_EQ(answers, 0);
}

// The same server is asked twice, first without and then with its certificate as an extra
// authority, which leaves the certificate check as the one difference between failure and success.
TEST(BulletinFetcher, httpsIsVerifiedAndNeverDowngradedByARedirect)
{
    QTemporaryDir folder;
    const auto identity = TestSupport::makeTlsIdentity(folder.path(), QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(identity.has_value()) << "openssl is needed";
    const QByteArray ok = "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(BulletinFixtures::usual().size())
                          + "\r\nConnection: close\r\n\r\n" + BulletinFixtures::usual();
    TestSupport::TlsHttpServer server(*identity, ok);

    Fetch untrusted;
    const BulletinFetchResult refused = untrusted.run(server.origin());
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), BulletinFetchError::unreachable);
    EXPECT_EQ(server.requests(), 0) << "no request goes out over an unverified connection";

    Fetch trusted;
    const BulletinFetchResult parsed = trusted.run(server.origin(), {identity->certificate});
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->currencies.size(), 2);

    // Has a good bulletin ready, so a fetcher that followed the redirect from HTTPS to HTTP would
    // succeed and fail this test.
    TestSupport::LoopbackHttpServer plain;
    plain.enqueue(HttpReply::make(200, BulletinFixtures::usual()));
    TestSupport::TlsHttpServer redirecting(*identity,
                                           "HTTP/1.1 302 Found\r\nLocation: " + plain.url().toString().toLatin1()
                                               + "/kurlar/today.xml\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    Fetch downgraded;
    const BulletinFetchResult result = downgraded.run(redirecting.origin(), {identity->certificate});
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), BulletinFetchError::unreachable);
    EXPECT_TRUE(plain.requests().isEmpty());
}

// A refused host is replaced by the default one, whereas a refused origin gives no origin at all.
// A host may not bring a scheme, path, user, port, space or empty label.
TEST(BulletinFetcher, theConfiguredHostIsTakenOnlyAsABareName)
{
    struct Row {
        const char* configured;
        const char* used;
    };
    const Row rows[] = {
        {"www.tcmb.gov.tr", "www.tcmb.gov.tr"},
        {"mirror-1.example.org", "mirror-1.example.org"},
        {"https://evil.example", "www.tcmb.gov.tr"},
        {"evil.example/kurlar", "www.tcmb.gov.tr"},
        {"user@evil.example", "www.tcmb.gov.tr"},
        {"evil.example:8080", "www.tcmb.gov.tr"},
        {"evil .example", "www.tcmb.gov.tr"},
        {"", "www.tcmb.gov.tr"},
        {"a..b", "www.tcmb.gov.tr"},
    };
    TestSupport::ExpectedMessages expected;
    expected.allowWarning(QRegularExpression(QStringLiteral("not a bare host name")));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.configured);
        EXPECT_EQ(BulletinFetcher::checkedHost(QString::fromLatin1(row.configured)), QString::fromLatin1(row.used));
    }
    struct OriginRow {
        const char* configured;
        const char* used;
    };
    // An origin needs http or https and a loopback host, with no user or path; a lone trailing
    // slash is dropped.
    const OriginRow origins[] = {
        {"http://127.0.0.1:8123", "http://127.0.0.1:8123"},
        {"https://localhost:9443/", "https://localhost:9443"},
        {"", ""},
        {"http://example.org:80", ""},
        {"http://127.0.0.1:8123/kurlar", ""},
        {"http://u@127.0.0.1:8123", ""},
        {"ftp://127.0.0.1", ""},
    };
    expected.allowWarning(QRegularExpression(QStringLiteral("not a loopback origin")));
    for (const OriginRow& row : origins) {
        SCOPED_TRACE(row.configured);
        const auto origin = BulletinFetcher::checkedLoopbackOrigin(QString::fromLatin1(row.configured));
        EXPECT_EQ(origin ? origin->toString() : QString(), QString::fromLatin1(row.used));
    }
    // The tests above pass their own options; this looks at the ones configured() gives, which
    // must use HTTPS and add no authority.
    const BulletinFetcher::Options options = BulletinFetcher::configured();
    EXPECT_EQ(options.origin.scheme(), QStringLiteral("https"));
    EXPECT_TRUE(options.extraAuthorities.isEmpty());
}
