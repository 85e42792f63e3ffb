#include "CheckFixtures.h"

#include <ModuleServerMonitor/Checks/HTTPChecker.h>

#include <HubCore/Logging/HubLog.h>
#include <HubCore/Platform/HttpSession.h>

#include <TestSupport/LogCapture.h>
#include <TestSupport/LoopbackHttpServer.h>
#include <TestSupport/ManualScheduler.h>
#include <TestSupport/RoutedHttpServer.h>

#include <QCoreApplication>
#include <QLoggingCategory>

#include <gtest/gtest.h>

using namespace ModuleServerMonitor;
using TestSupport::HttpReply;
using TestSupport::HttpRoute;

namespace {

const QByteArray stallHead = "HTTP/1.1 200 OK\r\nContent-Length: 400\r\n\r\nabc";

// One health server on 127.0.0.1 with a path for each kind of answer; only the time limits
// run on the manual clock.
struct HttpFixture {
    TestSupport::RoutedHttpServer server;
    TestSupport::ManualScheduler scheduler;
    HubCore::HttpSession session{scheduler};
    std::optional<HTTPStatus> result;
    CheckCall call;

    HttpFixture()
    {
        server.route("/ok", HttpRoute::answer(HttpReply::make(200, "fine")));
        server.route("/unavailable", HttpRoute::answer(HttpReply::make(503, "down")));
        server.route("/moved", HttpRoute::answer(HttpReply::make(302, {}, {{"Location", "/ok"}})));
        server.route("/loop", HttpRoute::answer(HttpReply::make(302, {}, {{"Location", "/loop"}})));
        server.route("/ssh", HttpRoute::answer(HttpReply{"SSH-2.0-OpenSSH_9.2\r\n\r\n", true}));
        server.route("/stall", HttpRoute::stall(stallHead));
        server.route("/silent", HttpRoute::stall());
        server.route("/trickle", HttpRoute::trickle("HTTP/1.1 200 OK\r\nContent-Length: 400\r\n\r\n"));
        server.route("/endless", HttpRoute::endlessBody());
        server.route("/endless-headers", HttpRoute::endlessHeaders());
        server.route("/cookie", HttpRoute::answer(HttpReply::make(200, {}, {{"Set-Cookie", "visit=1; Path=/"}})));
    }

    QString url(const char* path) const { return server.url(path).toString(); }

    void start(const QString& url, std::int64_t expected = 200)
    {
        result.reset();
        call = HTTPChecker::status(HTTPCheck{QUuid::createUuid(), url, expected}, session, [this](HTTPStatus status) {
            EXPECT_FALSE(result.has_value()) << "answered twice";
            result = status;
        });
    }

    HTTPStatus check(const QString& url, std::int64_t expected = 200)
    {
        start(url, expected);
        EXPECT_TRUE(TestSupport::waitUntil([this] { return result.has_value(); })) << url.toStdString();
        return result.value_or(HTTPStatus{});
    }

    bool closed()
    {
        return TestSupport::waitUntil([this] { return server.openConnectionCount() == 0; });
    }
};

} // namespace

TEST(HTTPChecker, reportsTheFinalResponsesStatusAndKeepsTheURLAsTyped)
{
    HttpFixture f;
    ASSERT_TRUE(f.server.isListening());
    struct Row {
        const char* path;
        std::int64_t code;
    };
    const Row rows[] = {{"/ok", 200}, {"/unavailable", 503}, {"/moved", 200}, {"/missing", 404}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        const QString typed = QStringLiteral("  ") + f.url(row.path);
        const HTTPStatus status = f.check(typed, 204);
        EXPECT_EQ(status.url, typed);
        EXPECT_EQ(status.expectedStatus, 204);
        EXPECT_EQ(status.statusCode, row.code);
        ASSERT_TRUE(status.responseTime.has_value());
        EXPECT_GE(*status.responseTime, 0.0);
    }
    const TestSupport::HttpRequest& last = f.server.requests().last();
    EXPECT_EQ(last.method, "GET");
    EXPECT_EQ(last.header("Cache-Control"), "no-cache") << "every check reaches the server";
}

TEST(HTTPChecker, aFailedRequestOrAnUnusableURLHasNoCode)
{
    HttpFixture f;
    const auto& identities = CheckFixtures::identities();
    ASSERT_TRUE(identities.selfSigned);
    TestSupport::LoopbackTlsServer selfSigned(*identities.selfSigned);
    const QStringList urls = {
        f.url("/loop"),
        f.url("/ssh"),
        QStringLiteral("http://127.0.0.1:%1/").arg(TestSupport::closedLoopbackPort()),
        QStringLiteral("https://127.0.0.1:%1/").arg(selfSigned.port()),
    };
    for (const QString& url : urls) {
        SCOPED_TRACE(url.toStdString());
        const HTTPStatus status = f.check(url);
        EXPECT_EQ(status.statusCode, std::nullopt);
        EXPECT_EQ(status.responseTime, std::nullopt);
        EXPECT_EQ(status.url, url);
    }
    EXPECT_EQ(f.scheduler.pendingCount(), 0u) << "no deadline outlives its request";

    const int asked = int(f.server.requests().size());
    for (const char* unusable : {"ftp://127.0.0.1/", "http://", "   ", "http://:80/health"}) {
        SCOPED_TRACE(unusable);
        const HTTPStatus status = f.check(QString::fromLatin1(unusable));
        EXPECT_EQ(status.statusCode, std::nullopt);
    }
    EXPECT_EQ(f.server.requests().size(), asked) << "an unusable URL sends nothing";
}

TEST(HTTPChecker, neverAnswersInsideTheCall)
{
    HttpFixture f;
    f.start(QStringLiteral("not a url"));
    EXPECT_FALSE(f.result.has_value());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return f.result.has_value(); }));
}

TEST(HTTPChecker, givesUpAfterTenSecondsOfSilenceAndClosesTheConnection)
{
    for (const char* path : {"/stall", "/silent"}) {
        SCOPED_TRACE(path);
        HttpFixture f;
        f.start(f.url(path));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !f.server.requests().isEmpty(); }));
        f.scheduler.advance(HTTPChecker::silenceLimit - 0.1);
        EXPECT_FALSE(f.result.has_value());
        f.scheduler.advance(0.1);
        ASSERT_TRUE(f.result.has_value());
        EXPECT_EQ(f.result->statusCode, std::nullopt);
        EXPECT_EQ(f.scheduler.pendingCount(), 0u);
        EXPECT_TRUE(f.closed());
    }
}

TEST(HTTPChecker, aTrickleThatNeverFallsSilentEndsAtTheTotalLimit)
{
    HttpFixture f;
    f.start(f.url("/trickle"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !f.server.requests().isEmpty(); }));
    double elapsed = 0;
    // One byte every 9 s keeps the silence limit from ever running out.
    while (!f.result && elapsed < 40) {
        ASSERT_EQ(f.server.trickle(), 1);
        // The byte has arrived once the silence limit starts again.
        ASSERT_TRUE(TestSupport::waitUntil([&] {
            return f.scheduler.nextDelay() > 9.5 || f.scheduler.nextDelay() < 0
                   || std::abs(f.scheduler.nextDelay() - (HTTPChecker::totalLimit - elapsed)) < 0.01;
        }));
        f.scheduler.advance(9);
        elapsed += 9;
    }
    ASSERT_TRUE(f.result.has_value());
    EXPECT_EQ(f.result->statusCode, std::nullopt);
    EXPECT_LE(elapsed, HTTPChecker::totalLimit + 9);
    EXPECT_GT(elapsed, HTTPChecker::totalLimit - 9);
    EXPECT_TRUE(f.closed());
}

TEST(HTTPChecker, stopsReadingAnEndlessBodyAtTheLimitAndKeepsNothing)
{
    HttpFixture f;
    // Warm up the session and TLS-free network stack so the measure below is only the body.
    f.check(f.url("/ok"));
    const qint64 before = CheckFixtures::residentBytes();

    const HTTPStatus status = f.check(f.url("/endless"));
    EXPECT_EQ(status.statusCode, 200) << "the status still counts when the body is cut";
    EXPECT_TRUE(status.responseTime.has_value());
    EXPECT_TRUE(f.closed());
    EXPECT_LT(f.server.endlessBytesWritten(), 16 * HTTPChecker::bodyLimit) << "the client stopped reading";
    EXPECT_LT(CheckFixtures::residentBytes() - before, 8 * 1024 * 1024);
}

TEST(HTTPChecker, endlessHeadersNeverHoldThePass)
{
    HttpFixture f;
    const qint64 before = CheckFixtures::residentBytes();
    f.start(f.url("/endless-headers"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !f.server.requests().isEmpty(); }));
    // A head never ends, so no data counts as heard: the silence limit ends the check.
    f.scheduler.advance(HTTPChecker::silenceLimit);
    ASSERT_TRUE(f.result.has_value());
    EXPECT_EQ(f.result->statusCode, std::nullopt);
    // Qt 6.4's network thread keeps parsing a head that arrives faster than it reads, abort or
    // not, until the server stops; the check itself has answered and kept nothing.
    EXPECT_LT(CheckFixtures::residentBytes() - before, 16 * 1024 * 1024);
}

TEST(HTTPChecker, aCancelledOrTimedOutRequestIsAbortedAndNeverAnswersAgain)
{
    HttpFixture f;
    f.start(f.url("/stall"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !f.server.requests().isEmpty(); }));
    f.call.cancel();
    EXPECT_EQ(f.scheduler.pendingCount(), 0u);
    EXPECT_TRUE(f.closed());
    f.scheduler.advance(HTTPChecker::totalLimit);
    QCoreApplication::processEvents();
    EXPECT_FALSE(f.result.has_value()) << "a cancelled check never answers";

    // The rest of a body that arrives after the deadline is dropped; the fixture fails on a
    // second answer.
    f.start(f.url("/trickle"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return f.server.requests().size() == 2; }));
    f.scheduler.advance(HTTPChecker::silenceLimit);
    ASSERT_TRUE(f.result.has_value());
    f.server.trickle();
    EXPECT_TRUE(f.closed());
}

TEST(HTTPChecker, keepsCookiesWithinTheSessionOnly)
{
    HttpFixture f;
    f.check(f.url("/cookie"));
    f.check(f.url("/ok"));
    ASSERT_EQ(f.server.requests().size(), 2);
    EXPECT_EQ(f.server.requests()[0].header("Cookie"), std::nullopt);
    EXPECT_EQ(f.server.requests()[1].header("Cookie"), "visit=1");
}

namespace {

// Every line, private values shown, while it lives.
class LogLines {
public:
    LogLines() { HubCore::HubLog::setLogsPrivateValues(true); }
    ~LogLines() { HubCore::HubLog::setLogsPrivateValues(false); }
    QStringList lines() const { return m_capture.lines(); }

private:
    TestSupport::LogCapture m_capture{{.filterRules = QStringLiteral("com.tessmerrow.brimvale.*=true")}};
};

} // namespace

TEST(HTTPChecker, neverLogsAPasswordFromTheURL)
{
    HttpFixture f;
    LogLines log;
    const QString withPassword = QStringLiteral("http://admin:hunter2@127.0.0.1:%1/");
    f.check(withPassword.arg(TestSupport::closedLoopbackPort()));
    f.check(withPassword.arg(f.server.port()) + QStringLiteral("loop"));
    const qsizetype asked = f.server.requests().size();
    f.start(withPassword.arg(f.server.port()) + QStringLiteral("silent"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return f.server.requests().size() == asked + 1; }));
    f.scheduler.advance(HTTPChecker::silenceLimit);
    ASSERT_TRUE(f.result.has_value());

    ASSERT_GE(log.lines().size(), 3);
    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains(QStringLiteral("hunter2"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("admin"))) << line.toStdString();
    }
    EXPECT_TRUE(log.lines().join(u'\n').contains(QStringLiteral("127.0.0.1"))) << "the lines still name the URL";
}
