/*
 * Runs HttpSession against loopback servers and checks what each fetch answers, which requests
 * reach the server and whether connections get closed. Each test builds a SessionFixture, starts
 * fetches through it and mostly compares the outcome as text made by describe(). Socket traffic
 * happens in real time and is waited for with waitUntil, while time limits move only when a test
 * advances the manual scheduler. A test of the time limits therefore has to wait until the server
 * has seen the request before it moves the clock.
 */
#include <HubCore/Platform/HttpSession.h>

#include <TestSupport/LoopbackHttpServer.h>
#include <TestSupport/LoopbackTlsServer.h>
#include <TestSupport/ManualScheduler.h>
#include <TestSupport/RoutedHttpServer.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace HubCore;
using TestSupport::HttpReply;
using TestSupport::HttpRoute;
using TestSupport::waitUntil;

namespace {

// 65536 bytes. The table of body sizes spells this number out in its expected text, so the two
// have to change together.
constexpr qint64 limit = 64 * 1024;

// One session over a routed server on 127.0.0.1; only the time limits run on the manual clock.
struct SessionFixture {
    TestSupport::RoutedHttpServer server;
    // Members are built from top to bottom and destroyed in reverse, so the session is gone before
    // the scheduler it was given and the server it talks to.
    TestSupport::ManualScheduler scheduler;
    HttpSession session{scheduler};
    std::optional<HttpFetchResult> result;
    // Counts callbacks over all fetches of the fixture. start() does not reset it, so a second or
    // late answer shows up as a wrong number.
    int answers = 0;
    HttpFetchCall call;

    SessionFixture()
    {
        server.route("/ok", HttpRoute::answer(HttpReply::make(200, "fine")));
        server.route("/at-limit", HttpRoute::answer(HttpReply::make(200, QByteArray(limit, 'x'))));
        // One byte over, 65537 in all, is the smallest body that has to be turned down.
        server.route("/past-limit", HttpRoute::answer(HttpReply::make(200, QByteArray(limit + 1, 'x'), {}, false)));
        // Announces 9999999 bytes but delivers three, so only the header can make this fetch end
        // as too large.
        server.route("/announced-past-limit",
                     HttpRoute::stall("HTTP/1.1 200 OK\r\nContent-Length: 9999999\r\n\r\nabc"));
        server.route("/endless", HttpRoute::endlessBody());
        server.route("/missing", HttpRoute::answer(HttpReply::make(404, "no")));
        // /one leads to /two and /two to /ok: a chain of two redirects that the policy rows cut at
        // different points.
        server.route("/one", HttpRoute::answer(HttpReply::make(302, {}, {{"Location", "/two"}})));
        server.route("/two", HttpRoute::answer(HttpReply::make(302, {}, {{"Location", "/ok"}})));
        server.route("/cookie", HttpRoute::answer(HttpReply::make(200, {}, {{"Set-Cookie", "visit=1; Path=/"}})));
        server.route("/other-cookie", HttpRoute::answer(HttpReply::make(200, {}, {{"Set-Cookie", "other=2; Path=/"}})));
        server.route("/silent", HttpRoute::stall());
        server.route("/trickle", HttpRoute::trickle("HTTP/1.1 200 OK\r\nContent-Length: 400\r\n\r\n"));
    }

    HttpFetchRequest request(const char* path) const
    {
        HttpFetchRequest made;
        made.url = server.url(path);
        made.bodyLimit = limit;
        return made;
    }

    // Clears the old result first, so that waiting for a result cannot be satisfied by an earlier
    // fetch. The callback holds this, so the fixture has to stay where it is while a fetch is
    // under way.
    void start(HttpFetchRequest request)
    {
        result.reset();
        call = session.fetch(std::move(request), [this](HttpFetchResult answer) {
            ++answers;
            result = std::move(answer);
        });
    }

    // Runs one fetch to its end. The callback must not run inside the call, and the counter must
    // rise by exactly one. If nothing arrives, the test has already failed at the wait; the
    // unreachable returned then only gives the caller something to inspect.
    HttpFetchResult fetch(HttpFetchRequest request)
    {
        const int before = answers;
        start(std::move(request));
        EXPECT_FALSE(result.has_value()) << "answered inside the call";
        EXPECT_TRUE(waitUntil([this] { return result.has_value(); }, 10000));
        EXPECT_EQ(answers, before + 1);
        return result.value_or(std::unexpected(HttpFetchError::unreachable));
    }

    bool closed()
    {
        return waitUntil([this] { return server.openConnectionCount() == 0; });
    }
};

// Flattens a result to text such as "status 200, 4 bytes" or "too large", so that one table column
// can hold successes and errors alike. An error outside the three cases gives an empty string,
// which matches no expected text.
std::string describe(const HttpFetchResult& result)
{
    if (result)
        return "status " + std::to_string(result->status) + ", " + std::to_string(result->body.size()) + " bytes";
    switch (result.error()) {
    case HttpFetchError::unreachable: return "unreachable";
    case HttpFetchError::refused: return "refused";
    case HttpFetchError::tooLarge: return "too large";
    }
    return {};
}

} // namespace

TEST(HttpSession, makesNothingUntilTheFirstFetch)
{
    SessionFixture f;
    EXPECT_FALSE(f.session.hasStarted());
    ASSERT_TRUE(f.fetch(f.request("/ok")).has_value());
    EXPECT_TRUE(f.session.hasStarted());
}

// The limit is inclusive: 65536 bytes pass and 65537 do not. The endless route appears twice,
// since the same body that is too large to keep is a success of 0 bytes when dropped.
TEST(HttpSession, boundsTheBodyItKeepsAndCountsTheOneItDrops)
{
    struct Row {
        const char* path;
        HttpBody body;
        std::string expected;
    };
    const Row rows[] = {
        {"/at-limit", HttpBody::keep, "status 200, 65536 bytes"},
        {"/past-limit", HttpBody::keep, "too large"},
        {"/announced-past-limit", HttpBody::keep, "too large"},
        {"/endless", HttpBody::keep, "too large"},
        // Dropped, the body only has to show the server answers.
        {"/endless", HttpBody::drop, "status 200, 0 bytes"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.path) + (row.body == HttpBody::drop ? " dropped" : " kept"));
        SessionFixture f;
        HttpFetchRequest request = f.request(row.path);
        request.body = row.body;
        EXPECT_EQ(describe(f.fetch(request)), row.expected);
        EXPECT_TRUE(f.closed());
        // The endless route goes on writing while somebody reads, so a total under 16777216 bytes
        // shows that the client hung up. The margin over 65536 leaves room for data that sits in
        // socket buffers.
        EXPECT_LT(f.server.endlessBytesWritten(), 16 * 1024 * 1024) << "the client stopped reading";
    }
}

TEST(HttpSession, endsAtTheFirstOfItsTwoTimeLimitsInVirtualTime)
{
    SessionFixture f;
    HttpFetchRequest request = f.request("/silent");
    request.timeLimit = 10;
    request.silenceLimit = 3;
    f.start(request);
    ASSERT_TRUE(waitUntil([&] { return f.server.requests().size() == 1; }));
    // 2.9 is still inside the silence limit of 3; the next 0.1 reaches it, long before the whole
    // limit of 10.
    f.scheduler.advance(2.9);
    EXPECT_FALSE(f.result.has_value());
    f.scheduler.advance(0.1);
    // There is no waiting here: the answer has to come from within advance().
    ASSERT_TRUE(f.result.has_value());
    EXPECT_EQ(describe(*f.result), "unreachable");
    EXPECT_TRUE(f.closed());

    // Each byte starts the silence again; the whole limit still ends it.
    request.url = f.server.url("/trickle");
    f.start(request);
    ASSERT_TRUE(waitUntil([&] { return f.server.requests().size() == 2; }));
    double elapsed = 0;
    // Each round sends a byte and moves the clock by 2, less than the silence limit of 3, so
    // silence never runs out. After five rounds elapsed is 10 and the whole limit ends the fetch.
    // The bound of 20 stops the loop if it does not.
    while (!f.result && elapsed < 20) {
        ASSERT_EQ(f.server.trickle(), 1);
        // Waits until the client has taken the byte. After a step of 2 the silence timer has 1
        // left, and a restart puts it back to 3, so a delay above 2.5 proves the restart. Near the
        // end the whole limit comes first: at elapsed 8 the next delay is 2, which is 10 - 8, and
        // the second condition accepts it.
        ASSERT_TRUE(waitUntil([&] {
            return f.scheduler.nextDelay() > 2.5 || std::abs(f.scheduler.nextDelay() - (10 - elapsed)) < 0.01;
        }));
        f.scheduler.advance(2);
        elapsed += 2;
    }
    ASSERT_TRUE(f.result.has_value());
    EXPECT_EQ(describe(*f.result), "unreachable");
    EXPECT_EQ(elapsed, 10);
    EXPECT_EQ(f.scheduler.pendingCount(), 0u);
    EXPECT_TRUE(f.closed());
}

// Each row starts at /one and lists the paths the server must have seen, so a hop not taken is
// proved by its absence. The maximum counts hops: 2 is enough to reach /ok, 1 stops after /two. A
// redirect stopped by the maximum or the rule is unreachable, while one that is not followed is an
// ordinary 302, refused only if another status is required.
TEST(HttpSession, followsRedirectsOnlyWithinItsPolicy)
{
    struct Row {
        const char* name;
        HttpRedirects redirects;
        int maximum;
        std::function<bool(const QUrl&)> rule;
        std::optional<int> required;
        std::string expected;
        QByteArrayList asked;
    };
    const auto notTwo = [](const QUrl& url) { return url.path() != u"/two"; };
    const auto notOk = [](const QUrl& url) { return url.path() != u"/ok"; };
    const Row rows[] = {
        {"followed", HttpRedirects::follow, 50, {}, 200, "status 200, 4 bytes", {"/one", "/two", "/ok"}},
        {"within the maximum", HttpRedirects::follow, 2, {}, 200, "status 200, 4 bytes", {"/one", "/two", "/ok"}},
        {"one too many", HttpRedirects::follow, 1, {}, 200, "unreachable", {"/one", "/two"}},
        {"a hop the rule refuses", HttpRedirects::follow, 50, notTwo, 200, "unreachable", {"/one"}},
        {"the last hop refused", HttpRedirects::follow, 50, notOk, 200, "unreachable", {"/one", "/two"}},
        {"not followed", HttpRedirects::none, 50, {}, 200, "refused", {"/one"}},
        {"not followed, any status", HttpRedirects::none, 50, {}, std::nullopt, "status 302, 0 bytes", {"/one"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SessionFixture f;
        HttpFetchRequest request = f.request("/one");
        request.redirects = row.redirects;
        request.maximumRedirects = row.maximum;
        request.redirectRule = row.rule;
        request.requiredStatus = row.required;
        EXPECT_EQ(describe(f.fetch(request)), row.expected);
        // The condition never holds, so this only keeps events running for a moment, in which a
        // stray extra request could still arrive.
        waitUntil([] { return false; }, 20);
        EXPECT_EQ(f.server.paths(), row.asked);
    }

    SessionFixture f;
    EXPECT_EQ(describe(f.fetch(f.request("/missing"))), "refused");
    HttpFetchRequest anyStatus = f.request("/missing");
    anyStatus.requiredStatus = std::nullopt;
    EXPECT_EQ(describe(f.fetch(anyStatus)), "status 404, 2 bytes");
}

TEST(HttpSession, neverFollowsARedirectFromHttpsToHttp)
{
    QTemporaryDir folder;
    const auto identity = TestSupport::makeTlsIdentity(folder.path(), QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(identity.has_value()) << "openssl is needed";
    SessionFixture f;
    // The redirect points at the fixture's own plain server, so that server's empty request list
    // can prove that the hop was not made.
    TestSupport::TlsHttpServer redirecting(*identity, "HTTP/1.1 302 Found\r\nLocation: "
                                                          + f.server.url("/ok").toString().toLatin1()
                                                          + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    HttpFetchRequest request = f.request("/ok");
    request.url = redirecting.origin();
    request.extraAuthorities = {identity->certificate};
    // Even a rule that takes every address does not open the way down.
    request.redirectRule = [](const QUrl&) { return true; };
    EXPECT_EQ(describe(f.fetch(request)), "unreachable");
    // A failed handshake would read as unreachable too. One served request shows that the TLS
    // connection worked and that the redirect itself was turned down.
    EXPECT_EQ(redirecting.requests(), 1);
    EXPECT_TRUE(f.server.requests().isEmpty());
}

TEST(HttpSession, keepsSessionCookiesAwayFromEveryOtherFetch)
{
    SessionFixture f;
    HttpFetchRequest withCookies = f.request("/cookie");
    withCookies.sessionCookies = true;
    ASSERT_TRUE(f.fetch(withCookies).has_value());
    // Neither sent, nor sent on a redirect, nor taken.
    ASSERT_TRUE(f.fetch(f.request("/one")).has_value());
    ASSERT_TRUE(f.fetch(f.request("/other-cookie")).has_value());
    withCookies.url = f.server.url("/ok");
    ASSERT_TRUE(f.fetch(withCookies).has_value());

    // In order: /cookie, then /one, /two and /ok from the single redirected fetch, then
    // /other-cookie and the last /ok. Only the last, index 5, both uses session cookies and comes
    // after one was stored.
    const QList<TestSupport::HttpRequest>& asked = f.server.requests();
    ASSERT_EQ(asked.size(), 6);
    for (qsizetype i = 0; i < 5; ++i) {
        SCOPED_TRACE(asked[i].target.toStdString());
        EXPECT_EQ(asked[i].header("Cookie"), std::nullopt);
    }
    // other=2 is missing because it was offered to a fetch without session cookies.
    EXPECT_EQ(asked[5].header("Cookie"), "visit=1");
}

TEST(HttpSession, aCancelledFetchClosesItsConnectionAndNeverAnswers)
{
    SessionFixture f;
    f.start(f.request("/silent"));
    ASSERT_TRUE(waitUntil([&] { return f.server.requests().size() == 1; }));
    f.call.cancel();
    // The timers have to go with the cancel itself, before any event is processed.
    EXPECT_EQ(f.scheduler.pendingCount(), 0u);
    EXPECT_TRUE(f.closed());
    f.scheduler.advance(60);
    waitUntil([] { return false; }, 20);
    EXPECT_EQ(f.answers, 0);

    // Going with fetches in flight answers none of them either.
    auto session = std::make_unique<HttpSession>(f.scheduler);
    // The returned call is dropped, yet the request still reaches the server: letting go of the
    // handle does not cancel the fetch.
    session->fetch(f.request("/silent"), [&](HttpFetchResult) { ++f.answers; });
    ASSERT_TRUE(waitUntil([&] { return f.server.requests().size() == 2; }));
    session.reset();
    EXPECT_TRUE(f.closed());
    EXPECT_EQ(f.answers, 0);
}
