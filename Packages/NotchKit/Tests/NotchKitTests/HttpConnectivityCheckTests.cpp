#include <NotchKit/SystemEvents/HttpConnectivityCheck.h>

#include <HubCore/Platform/HttpSession.h>
#include <HubCore/Platform/InMemoryDefaults.h>

#include <TestSupport/LoopbackHttpServer.h>
#include <TestSupport/ManualScheduler.h>

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

using namespace NotchKit;
using TestSupport::HttpReply;

namespace {

const QByteArray successPage = "<HTML><HEAD><TITLE>Success</TITLE></HEAD><BODY>Success</BODY></HTML>";

// A body of exactly `size` bytes that says "Success" in its first bytes or its last.
QByteArray pageOfSize(qsizetype size, bool successAtEnd)
{
    QByteArray filler(size - 7, ' ');
    return successAtEnd ? filler + "Success" : "Success" + filler;
}

// Talks to canned servers on 127.0.0.1 through the real network stack; only the deadline runs
// on the manual clock.
struct CheckFixture {
    TestSupport::LoopbackHttpServer server;
    TestSupport::ManualScheduler scheduler;
    HubCore::HttpSession session{scheduler};
    std::unique_ptr<QObject> context = std::make_unique<QObject>();
    std::unique_ptr<HttpConnectivityCheck> checker;
    std::optional<bool> result;
    int answers = 0;

    void start(const QUrl& origin)
    {
        checker = std::make_unique<HttpConnectivityCheck>(session, origin);
        result.reset();
        checker->check(context.get(), [this](bool reachable) {
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
            ++answers;
            result = reachable;
        });
    }
    void start() { start(server.url()); }

    // Waits for the answer in real time, then makes sure no second one follows, even past the deadline.
    std::optional<bool> check(const QUrl& origin)
    {
        start(origin);
        EXPECT_TRUE(TestSupport::waitUntil([this] { return result.has_value(); }));
        scheduler.advance(HttpConnectivityCheck::timeLimit + 1);
        QCoreApplication::processEvents();
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(scheduler.pendingCount(), 0u) << "the deadline goes with the answer";
        return result;
    }
    std::optional<bool> check() { return check(server.url()); }
};

} // namespace

TEST(HttpConnectivityCheck, asksForTheCheckPageWithoutCookiesOrCache)
{
    CheckFixture f;
    ASSERT_TRUE(f.server.isListening());
    f.server.enqueue(HttpReply::make(200, successPage, {{"Set-Cookie", "portal=abc; Path=/"}}));
    f.server.enqueue(HttpReply::make(200, successPage));

    EXPECT_EQ(f.check(), true);
    // The same check object again: a cookie the first answer set is not sent back.
    f.result.reset();
    f.checker->check(f.context.get(), [&](bool reachable) { f.result = reachable; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return f.result.has_value(); }));
    EXPECT_EQ(f.result, true);

    ASSERT_EQ(f.server.requests().size(), 2);
    for (const TestSupport::HttpRequest& request : f.server.requests()) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.target, "/hotspot-detect.html");
        EXPECT_EQ(request.header("Host"), f.server.url().authority().toLatin1());
        EXPECT_EQ(request.header("Cache-Control"), "no-cache");
        EXPECT_EQ(request.header("Cookie"), std::nullopt);
    }
}

TEST(HttpConnectivityCheck, onlyStatus200WithSuccessInTheBodyIsReachable)
{
    constexpr qint64 limit = HttpConnectivityCheck::bodyLimit;
    ASSERT_EQ(limit, 64 * 1024);
    const QByteArray headWithoutLength = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n";
    struct Row {
        const char* name;
        HttpReply reply;
        bool reachable;
    };
    // Rows that hold the connection open end only if the check stops on its own.
    const Row rows[] = {
        {"the check page", HttpReply::make(200, successPage, {{"Content-Type", "text/html"}}), true},
        {"a portal's login page", HttpReply::make(200, "<html><form action=\"/login\">Sign in</form></html>"), false},
        {"an empty page", HttpReply::make(200, QByteArray()), false},
        {"lower case", HttpReply::make(200, "success"), false},
        {"204", HttpReply::make(204, QByteArray()), false},
        {"404 saying Success", HttpReply::make(404, successPage), false},
        {"500 saying Success", HttpReply::make(500, successPage), false},
        {"invalid UTF-8 around the word", HttpReply::make(200, "\xff\xfe<b>Success</b>\xc3"), true},
        {"invalid UTF-8 inside the word",
         HttpReply::make(200, "Succ\xc3"
                              "ess"),
         false},
        {"UTF-16", HttpReply::make(200, QByteArray("S\0u\0c\0c\0e\0s\0s\0", 14)), false},
        {"not HTTP", HttpReply{"SSH-2.0-OpenSSH_9.2\r\n\r\n", true}, false},
        {"closed without answer", HttpReply{QByteArray(), true}, false},
        {"body cut short", HttpReply{"HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\nSuccess", true}, false},
        {"exactly the limit, unannounced", HttpReply::make(200, pageOfSize(limit, true), {}, false), true},
        {"one byte over, unannounced", HttpReply{headWithoutLength + pageOfSize(limit + 1, false), false}, false},
        {"an endless page", HttpReply{headWithoutLength + pageOfSize(16 * limit, false), false}, false},
        {"announced too large, nothing sent", HttpReply{"HTTP/1.1 200 OK\r\nContent-Length: 70000\r\n\r\n", false},
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CheckFixture f;
        f.server.enqueue(row.reply);
        EXPECT_EQ(f.check(), row.reachable);
        EXPECT_TRUE(TestSupport::waitUntil([&] { return f.server.openConnectionCount() == 0; }))
            << "the transfer is closed, not left hanging";
    }
}

TEST(HttpConnectivityCheck, aRedirectIsNotFollowedAndIsUnreachable)
{
    struct Row {
        const char* name;
        HttpReply reply;
    };
    const Row rows[] = {
        {"to the page itself, a loop", HttpReply::make(302, successPage, {{"Location", "/hotspot-detect.html"}})},
        {"to a portal", HttpReply::make(307, QByteArray(), {{"Location", "http://127.0.0.1:1/login"}})},
        {"moved for good", HttpReply::make(301, QByteArray(), {{"Location", "/hotspot-detect.html"}})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CheckFixture f;
        f.server.enqueue(row.reply);
        // The page the redirect points at would say Success.
        f.server.enqueue(HttpReply::make(200, successPage));
        EXPECT_EQ(f.check(), false);
        EXPECT_EQ(f.server.requests().size(), 1);
    }
}

TEST(HttpConnectivityCheck, aServerThatCannotBeReachedIsUnreachable)
{
    // A port that was just free: nothing listens there any more.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 closedPort = closed.serverPort();
    closed.close();

    // Answers plain text to whoever connects, so a TLS handshake fails at once.
    QTcpServer plain;
    ASSERT_TRUE(plain.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&plain, &QTcpServer::newConnection, &plain, [&plain] {
        while (QTcpSocket* socket = plain.nextPendingConnection()) {
            socket->setParent(&plain);
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\nSuccess");
            socket->disconnectFromHost();
        }
    });

    const QUrl origins[] = {
        QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closedPort)),
        QUrl(QStringLiteral("https://127.0.0.1:%1").arg(plain.serverPort())),
    };
    for (const QUrl& origin : origins) {
        SCOPED_TRACE(origin.toString().toStdString());
        CheckFixture f;
        EXPECT_EQ(f.check(origin), false);
    }
}

TEST(HttpConnectivityCheck, anOriginThatIsNoOriginIsUnreachableLaterWithoutAsking)
{
    CheckFixture probe;
    const QString loopback = probe.server.url().toString();
    const QString origins[] = {
        QString(),
        QStringLiteral("127.0.0.1"),
        QStringLiteral("captive.example"),
        QStringLiteral("ftp://127.0.0.1"),
        QStringLiteral("http://"),
        loopback + QStringLiteral("/portal"),
        loopback + QStringLiteral("?page=1"),
        loopback + QStringLiteral("#top"),
        QStringLiteral("http://user:secret@127.0.0.1"),
        QStringLiteral("http://127.0.0.1:99999"),
        QStringLiteral("http://[::1"),
    };
    for (const QString& origin : origins) {
        SCOPED_TRACE(origin.toStdString());
        CheckFixture f;
        f.start(QUrl(origin, QUrl::StrictMode));
        EXPECT_FALSE(f.result.has_value()) << "never answers inside the call";
        ASSERT_TRUE(TestSupport::waitUntil([&] { return f.result.has_value(); }));
        EXPECT_EQ(f.result, false);
        EXPECT_EQ(f.server.connectionCount(), 0);
    }
}

TEST(HttpConnectivityCheck, formsThePageOnTheOriginOnly)
{
    struct Row {
        QUrl origin;
        QUrl page;
    };
    const Row rows[] = {
        {HttpConnectivityCheck::standardOrigin(),
         QUrl(QStringLiteral("https://captive.apple.com/hotspot-detect.html"))},
        {QUrl(QStringLiteral("http://127.0.0.1:8080/")),
         QUrl(QStringLiteral("http://127.0.0.1:8080/hotspot-detect.html"))},
        {QUrl(QStringLiteral("HTTPS://Check.Example")),
         QUrl(QStringLiteral("https://check.example/hotspot-detect.html"))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.origin.toString().toStdString());
        EXPECT_EQ(HttpConnectivityCheck::pageURL(row.origin), row.page);
    }
}

TEST(HttpConnectivityCheck, readsItsOriginFromTheStoreOrUsesTheStandardOne)
{
    HubCore::InMemoryDefaults defaults;
    EXPECT_EQ(HttpConnectivityCheck::storedOrigin(nullptr), HttpConnectivityCheck::standardOrigin());
    EXPECT_EQ(HttpConnectivityCheck::storedOrigin(&defaults), HttpConnectivityCheck::standardOrigin());

    (void)defaults.setValue(QStringLiteral("notch.internetCheckOrigin"), std::int64_t{8080});
    EXPECT_EQ(HttpConnectivityCheck::storedOrigin(&defaults), HttpConnectivityCheck::standardOrigin())
        << "a value of the wrong type reads as the default";

    (void)defaults.setValue(QStringLiteral("notch.internetCheckOrigin"), QStringLiteral("http://127.0.0.1:8080"));
    EXPECT_EQ(HttpConnectivityCheck::storedOrigin(&defaults), QUrl(QStringLiteral("http://127.0.0.1:8080")));
}

TEST(HttpConnectivityCheck, aStalledServerIsUnreachableAtTheDeadline)
{
    struct Row {
        const char* name;
        HttpReply reply;
    };
    const Row rows[] = {
        {"silent", HttpReply{QByteArray(), false}},
        {"part of the page", HttpReply{"HTTP/1.1 200 OK\r\nContent-Length: 400\r\n\r\n<HTML>Succ", false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CheckFixture f;
        f.server.enqueue(row.reply);
        f.start();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !f.server.requests().isEmpty(); }));

        f.scheduler.advance(HttpConnectivityCheck::timeLimit - 0.1);
        QCoreApplication::processEvents();
        EXPECT_FALSE(f.result.has_value());
        f.scheduler.advance(0.1);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return f.result.has_value(); }));
        EXPECT_EQ(f.result, false);
        EXPECT_TRUE(TestSupport::waitUntil([&] { return f.server.openConnectionCount() == 0; }));
    }
}

TEST(HttpConnectivityCheck, answersNoContextThatIsGoneAndEveryOtherOnceWhenItGoesItself)
{
    {
        SCOPED_TRACE("the context goes first");
        CheckFixture f;
        f.server.enqueue(HttpReply{QByteArray(), false});
        f.start();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !f.server.requests().isEmpty(); }));
        f.context.reset();
        EXPECT_TRUE(TestSupport::waitUntil([&] { return f.server.openConnectionCount() == 0; }))
            << "the transfer stops when nobody waits for it";
        f.scheduler.advance(HttpConnectivityCheck::timeLimit + 1);
        QCoreApplication::processEvents();
        EXPECT_EQ(f.answers, 0);
    }
    {
        SCOPED_TRACE("the check goes first");
        CheckFixture f;
        f.server.enqueue(HttpReply{QByteArray(), false});
        f.start();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !f.server.requests().isEmpty(); }));
        f.checker.reset();
        EXPECT_EQ(f.answers, 0) << "not from inside the destructor";
        ASSERT_TRUE(TestSupport::waitUntil([&] { return f.result.has_value(); }));
        EXPECT_EQ(f.result, false);
        f.scheduler.advance(HttpConnectivityCheck::timeLimit + 1);
        QCoreApplication::processEvents();
        EXPECT_EQ(f.answers, 1);
    }
}
