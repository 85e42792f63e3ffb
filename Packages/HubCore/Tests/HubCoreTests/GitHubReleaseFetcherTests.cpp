/*
 * Runs the release fetcher through the real network stack against a local server with canned
 * answers. A test queues replies, starts a fetch and reads the single result: a release, or the
 * error unreachable or unreadable. Network traffic needs the event loop and real time, while the
 * fetcher's time limit moves only when a test advances the manual scheduler. The last test calls
 * from a worker thread, which is refused.
 */
#include <HubCore/Updates/GitHubReleaseFetcher.h>

#include <HubCore/Platform/HttpSession.h>

#include <TestSupport/ExpectedMessages.h>
#include <TestSupport/LoopbackHttpServer.h>
#include <TestSupport/ManualScheduler.h>

#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>

using namespace HubCore;
using TestSupport::HttpReply;

namespace {

const QByteArray oneRelease =
    R"([{"tag_name": "v1.4.0", "html_url": "https://github.com/acme/tool/releases/tag/v1.4.0"}])";

// A release list padded with white space to exactly `size` bytes.
QByteArray listOfSize(qsizetype size)
{
    // These are 23 bytes, so the limit of 1,048,576 needs 1,048,552 spaces before the closing
    // bracket. White space there is legal JSON, so the list stays readable. The size must be at
    // least 24.
    QByteArray json = R"([{"tag_name": "v1.0.0"})";
    json += QByteArray(size - json.size() - 1, ' ');
    json += ']';
    return json;
}

// Talks to a canned server on 127.0.0.1 through the real network stack; only the time limit
// runs on the manual clock.
struct FetchFixture {
    TestSupport::LoopbackHttpServer server;
    TestSupport::ManualScheduler scheduler;
    // Declared after the scheduler it refers to, so it is also destroyed before it.
    HttpSession session{scheduler};
    std::optional<ReleaseCheckResult> result;

    // Release pages are expected on github.com, while the requests themselves go to the local
    // server.
    ReleaseHosts hosts() const { return {QStringLiteral("github.com"), server.url()}; }

    void start(ReleaseHosts useHosts)
    {
        // The fetcher is gone when start() returns, long before a network answer, so a running
        // request must not depend on it. The callback keeps a pointer to this fixture, which has
        // to outlive the request.
        GitHubReleaseFetcher fetcher(*ReleaseRepository::parse(QStringLiteral("acme/tool")), session, useHosts);
        fetcher.newestRelease([this](ReleaseCheckResult answer) {
            EXPECT_FALSE(result.has_value()) << "answered twice";
            result = answer;
        });
    }
    void start() { start(hosts()); }

    ReleaseCheckResult fetch()
    {
        start();
        EXPECT_TRUE(TestSupport::waitUntil([this] { return result.has_value(); }));
        // If the wait ran out, the expectation above has already failed the test; this value just
        // lets the caller go on without reading an empty result.
        return result.value_or(std::unexpected(ReleaseCheckError::unreachable));
    }
};

} // namespace

TEST(GitHubReleaseFetcher, asksForTheListingWithItsHeadersAndNoCookies)
{
    FetchFixture f;
    ASSERT_TRUE(f.server.isListening());
    const QByteArray target = "/repos/acme/tool/releases?per_page=10";
    // The redirect leads back to the same address and sets a cookie on the way. That gives a
    // second request, which would carry the cookie if it had been stored.
    f.server.enqueue(HttpReply::make(302, QByteArray(), {{"Location", target}, {"Set-Cookie", "session=abc; Path=/"}}));
    f.server.enqueue(HttpReply::make(200, oneRelease, {{"Content-Type", "application/json"}}));

    const ReleaseCheckResult result = f.fetch();
    ASSERT_TRUE(result.has_value());
    ASSERT_TRUE(result->has_value());
    // "1.4" equals the tag "v1.4.0": the leading v is ignored and a missing part counts as zero.
    EXPECT_EQ((*result)->version, *ReleaseVersion::parse(QStringLiteral("1.4")));
    EXPECT_EQ((*result)->pageURL, QUrl(QStringLiteral("https://github.com/acme/tool/releases/tag/v1.4.0")));

    ASSERT_EQ(f.server.requests().size(), 2);
    for (const TestSupport::HttpRequest& request : f.server.requests()) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.target, target);
        EXPECT_EQ(request.header("Accept"), "application/vnd.github+json");
        EXPECT_EQ(request.header("User-Agent"), "Brimvale");
        EXPECT_EQ(request.header("Cache-Control"), "no-cache");
        EXPECT_EQ(request.header("Cookie"), std::nullopt) << "a cookie the server set is never sent back";
    }
}

TEST(GitHubReleaseFetcher, anythingButStatus200IsUnreachable)
{
    struct Row {
        const char* name;
        HttpReply reply;
    };
    // The 404 and 201 rows carry a good list, so the status alone must decide. The last three are
    // raw bytes after which the server closes the connection.
    const Row rows[] = {
        {"304", HttpReply::make(304, QByteArray())},
        {"403", HttpReply::make(403, R"({"message": "rate limited"})")},
        {"404", HttpReply::make(404, oneRelease)},
        {"500", HttpReply::make(500, QByteArray("oops"))},
        {"201 with a list", HttpReply::make(201, oneRelease)},
        {"not HTTP", HttpReply{"SSH-2.0-OpenSSH_9.2\r\n\r\n", true}},
        {"closed without answer", HttpReply{QByteArray(), true}},
        {"body cut short", HttpReply{"HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n[{\"tag_name\"", true}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new fixture for each row, so no queued reply, connection or result is carried over.
        FetchFixture f;
        f.server.enqueue(row.reply);
        const ReleaseCheckResult result = f.fetch();
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), ReleaseCheckError::unreachable);
    }
}

TEST(GitHubReleaseFetcher, acceptsABodyUpToTheLimitAndNotOneByteMore)
{
    constexpr qint64 limit = GitHubReleaseFetcher::bodyLimit;
    // Written out as a number so that a change of the limit fails here and is noticed.
    ASSERT_EQ(limit, 1'048'576);
    struct Row {
        const char* name;
        HttpReply reply;
        std::optional<ReleaseCheckError> error;
    };
    // The oversized answers keep the connection open: the fetcher must stop on its own.
    const QByteArray headWithoutLength = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n";
    // With no length announced, the size is known only by counting the bytes as they arrive. An
    // announced length of 2,000,000 is already over the limit, so that row must end on the header,
    // as no body ever follows.
    const Row rows[] = {
        {"exactly the limit, announced", HttpReply::make(200, listOfSize(limit)), std::nullopt},
        {"exactly the limit, unannounced", HttpReply::make(200, listOfSize(limit), {}, false), std::nullopt},
        {"one byte over, unannounced", HttpReply{headWithoutLength + listOfSize(limit + 1), false},
         ReleaseCheckError::unreadable},
        {"announced too large, nothing sent", HttpReply{"HTTP/1.1 200 OK\r\nContent-Length: 2000000\r\n\r\n", false},
         ReleaseCheckError::unreadable},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FetchFixture f;
        f.server.enqueue(row.reply);
        const ReleaseCheckResult result = f.fetch();
        if (row.error) {
            ASSERT_FALSE(result.has_value());
            EXPECT_EQ(result.error(), *row.error);
        } else {
            ASSERT_TRUE(result.has_value());
            ASSERT_TRUE(result->has_value());
            EXPECT_EQ((*result)->version.description(), QStringLiteral("1.0.0"));
        }
    }
}

TEST(GitHubReleaseFetcher, aBodyThatIsNoReleaseListIsUnreadable)
{
    // The second body starts with a good release, but one entry without a tag makes the whole list
    // unreadable.
    const QByteArray bodies[] = {
        "<html>Service Unavailable</html>",
        R"([{"tag_name": "v1.0.0"}, {"name": "no tag"}])",
    };
    for (const QByteArray& body : bodies) {
        SCOPED_TRACE(body.toStdString());
        FetchFixture f;
        f.server.enqueue(HttpReply::make(200, body));
        const ReleaseCheckResult result = f.fetch();
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), ReleaseCheckError::unreadable);
    }
}

TEST(GitHubReleaseFetcher, aStalledServerEndsAtTheTotalTimeLimit)
{
    FetchFixture f;
    // Headers and the start of a body, then silence with the connection held open.
    f.server.enqueue(HttpReply{"HTTP/1.1 200 OK\r\nContent-Length: 400\r\n\r\n[{\"tag_", false});
    // Not fetch(), which would wait in real time for a result that comes only once the manual
    // clock moves.
    f.start();
    // The request must have reached the server first, so that the limit cuts off a transfer under
    // way.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !f.server.requests().isEmpty(); }));

    f.scheduler.advance(GitHubReleaseFetcher::timeLimit - 0.1);
    EXPECT_FALSE(f.result.has_value());
    f.scheduler.advance(0.1);
    // No event loop runs between the advance and this check, so the answer has to be given inside
    // advance().
    ASSERT_TRUE(f.result.has_value());
    ASSERT_FALSE(f.result->has_value());
    EXPECT_EQ(f.result->error(), ReleaseCheckError::unreachable);
    // The limit's own timer must not stay scheduled after the answer.
    EXPECT_EQ(f.scheduler.pendingCount(), 0u);
    // Closing the socket takes real time, unlike the limit itself, hence the wait.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return f.server.openConnectionCount() == 0; }))
        << "the transfer is closed, not left hanging";
}

TEST(GitHubReleaseFetcher, anAddressThatCannotBeFormedIsUnreachableLater)
{
    FetchFixture f;
    // An empty address stands in for the server, so no request can be built. The error must still
    // come later from the event loop, as callers may not expect their callback inside the call.
    f.start(ReleaseHosts{QStringLiteral("github.com"), QUrl()});
    EXPECT_FALSE(f.result.has_value()) << "never answers inside the call";
    ASSERT_TRUE(TestSupport::waitUntil([&] { return f.result.has_value(); }));
    ASSERT_FALSE(f.result->has_value());
    EXPECT_EQ(f.result->error(), ReleaseCheckError::unreachable);
    EXPECT_EQ(f.server.connectionCount(), 0);
}

TEST(GitHubReleaseFetcher, refusesToRunOffTheMainThread)
{
#ifndef QT_NO_DEBUG
    GTEST_SKIP() << "a call off the main thread asserts in debug builds";
#else
    FetchFixture f;
    ASSERT_TRUE(f.server.isListening());
    f.server.enqueue(HttpReply::make(200, oneRelease, {{"Content-Type", "application/json"}}));

    TestSupport::ExpectedMessages expected;
    // Registered before the call, since the message is logged while the worker runs.
    expected.expect(QtCriticalMsg, QRegularExpression(QStringLiteral("^newestRelease called off the main thread")));
    QThread worker;
    worker.start();
    // It has no parent, because an object with a parent cannot be moved to another thread.
    auto* onWorker = new QObject;
    onWorker->moveToThread(&worker);
    std::atomic<QThread*> answeredOn{nullptr};
    std::optional<ReleaseCheckResult> result;
    QEventLoop loop;
    const ReleaseHosts hosts = f.hosts();
    // The object lives on the worker, so the call is queued and runs there. The captured locals
    // stay valid because this function waits for the thread to end before it returns.
    QMetaObject::invokeMethod(onWorker, [&] {
        GitHubReleaseFetcher fetcher(*ReleaseRepository::parse(QStringLiteral("acme/tool")), f.session, hosts);
        fetcher.newestRelease([&](ReleaseCheckResult answer) {
            result = answer;
            answeredOn = QThread::currentThread();
            // The loop belongs to the main thread, so the quit is queued to it. It is handled once
            // exec() runs and cannot be lost by coming too early.
            QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); });
        });
    });
    // Ends the loop if no answer comes, so that the test fails and does not hang.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    worker.quit();
    // After this the worker has ended, so its object can be deleted from here and the result read
    // without a lock.
    worker.wait();
    delete onWorker;

    ASSERT_TRUE(result.has_value());
    ASSERT_FALSE(result->has_value());
    EXPECT_EQ(result->error(), ReleaseCheckError::unreachable);
    // The refusal is delivered on the thread that made the call and is not moved to the main
    // thread.
    EXPECT_EQ(answeredOn.load(), &worker);
    EXPECT_EQ(f.server.connectionCount(), 0) << "nothing was sent";
#endif
}
