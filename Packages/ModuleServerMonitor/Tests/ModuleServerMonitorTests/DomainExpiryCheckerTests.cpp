#include <ModuleServerMonitor/Checks/DomainExpiryChecker.h>

#include <HubCore/Platform/HttpSession.h>

#include <TestSupport/LoopbackHttpServer.h>
#include <TestSupport/ManualScheduler.h>
#include <TestSupport/RoutedHttpServer.h>

#include <QCoreApplication>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace ModuleServerMonitor;
using TestSupport::HttpReply;
using TestSupport::HttpRoute;

namespace {

QByteArray expiringAt(const char* date)
{
    return QByteArray(
               R"({"objectClassName":"domain","events":[{"eventAction":"registration","eventDate":"2001-01-01T00:00:00Z"},)"
               R"({"eventAction":"expiration","eventDate":")")
           + date + R"("}]})";
}

QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone::utc());
}

struct LookupFixture {
    TestSupport::RoutedHttpServer rdap;
    TestSupport::ManualScheduler scheduler;
    HubCore::HttpSession session{scheduler};
    DomainExpiryChecker checker{session, rdap.url()};
    std::optional<DomainExpiryChecker::Result> result;
    CheckCall call;

    void start(const QString& domain)
    {
        call = checker.expiryDate(domain, [this](DomainExpiryChecker::Result answer) {
            EXPECT_FALSE(result.has_value()) << "answered twice";
            result = answer;
        });
    }
    DomainExpiryChecker::Result lookUp(const QString& domain)
    {
        start(domain);
        EXPECT_TRUE(TestSupport::waitUntil([this] { return result.has_value(); }));
        return result.value_or(std::unexpected(DomainExpiryError::invalidDomain));
    }
};

} // namespace

TEST(DomainExpiryChecker, candidatesRunFromTheWholeNameToItsLastTwoLabels)
{
    struct Row {
        QString name;
        QStringList candidates;
    };
    const QString labels127 = QStringList(127, QStringLiteral("a")).join(u'.');
    const Row rows[] = {
        {QStringLiteral("Example.COM."), {QStringLiteral("example.com")}},
        {QStringLiteral("shop.example.co"), {QStringLiteral("shop.example.co"), QStringLiteral("example.co")}},
        {QStringLiteral("xn--bcher-kva.de"), {QStringLiteral("xn--bcher-kva.de")}},
        {QStringLiteral("localhost"), {}},
        {QStringLiteral("example..com"), {}},
        {QStringLiteral(".example.com"), {}},
        {QStringLiteral("example.com.."), {}},
        {QStringLiteral("my_host.example.com"), {}},
        {QStringLiteral("my host.com"), {}},
        {QStringLiteral("bücher.de"), {}},
        {QString(), {}},
        {QStringLiteral("a.") + QString(64, u'b') + QStringLiteral(".com"), {}},
        {labels127 + QStringLiteral(".b"), {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        EXPECT_EQ(DomainExpiryChecker::registrableCandidates(row.name), row.candidates);
    }
    EXPECT_EQ(DomainExpiryChecker::registrableCandidates(labels127).size(), 126) << "the longest name DNS allows";
}

TEST(DomainExpiryChecker, readsOnlyAnInternetDateOfTheFirstExpirationEvent)
{
    struct Row {
        const char* name;
        QByteArray body;
        std::optional<QDateTime> date;
    };
    const Row rows[] = {
        {"plain", expiringAt("2027-05-06T07:08:09Z"), utc(2027, 5, 6, 7, 8, 9)},
        {"fraction", expiringAt("2027-05-06T07:08:09.250Z"), utc(2027, 5, 6, 7, 8, 9, 250)},
        {"offset", expiringAt("2027-05-06T09:08:09+02:00"), utc(2027, 5, 6, 7, 8, 9)},
        {"capital action", R"({"events":[{"eventAction":"Expiration","eventDate":"2030-01-01T00:00:00Z"}]})",
         utc(2030, 1, 1, 0, 0, 0)},
        {"bare date", expiringAt("2027-05-06"), std::nullopt},
        {"offset without colon", expiringAt("2027-05-06T07:08:09+0200"), std::nullopt},
        {"no zone", expiringAt("2027-05-06T07:08:09"), std::nullopt},
        {"impossible day", expiringAt("2025-02-30T00:00:00Z"), std::nullopt},
        {"no events", R"({"objectClassName":"domain"})", std::nullopt},
        {"null events", R"({"events":null})", std::nullopt},
        {"no expiration", R"({"events":[{"eventAction":"registration","eventDate":"2001-01-01T00:00:00Z"}]})",
         std::nullopt},
        {"events not a list", R"({"events":{"eventAction":"expiration","eventDate":"2027-05-06T07:08:09Z"}})",
         std::nullopt},
        {"mistyped event",
         R"({"events":[{"eventAction":"expiration","eventDate":"2027-05-06T07:08:09Z"},{"eventAction":1,"eventDate":"x"}]})",
         std::nullopt},
        {"first expiration unreadable",
         R"({"events":[{"eventAction":"expiration","eventDate":"soon"},{"eventAction":"expiration","eventDate":"2027-05-06T07:08:09Z"}]})",
         std::nullopt},
        {"array", R"([{"events":[]}])", std::nullopt},
        {"deeply nested", QByteArray(100000, '[') + QByteArray(100000, ']'), std::nullopt},
        {"not JSON", "<html>", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DomainExpiryChecker::parseExpiration(row.body), row.date);
    }
}

TEST(DomainExpiryChecker, asksEachCandidateInTurnAndTakesTheFirstDate)
{
    LookupFixture f;
    f.rdap.route("/domain/shop.example.com", HttpRoute::answer(HttpReply::make(404, "{}")));
    f.rdap.route("/domain/example.com", HttpRoute::answer(HttpReply::make(200, expiringAt("2028-02-03T04:05:06Z"))));
    const DomainExpiryChecker::Result result = f.lookUp(QStringLiteral("Shop.Example.com"));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, utc(2028, 2, 3, 4, 5, 6));
    EXPECT_EQ(f.rdap.paths(), (QByteArrayList{"/domain/shop.example.com", "/domain/example.com"}));
    for (const TestSupport::HttpRequest& request : f.rdap.requests())
        EXPECT_EQ(request.header("Accept"), "application/rdap+json");
    EXPECT_EQ(f.rdap.mostAtOnce(), 1);
    EXPECT_EQ(f.scheduler.pendingCount(), 0u);
}

TEST(DomainExpiryChecker, unusableAnswersMoveOnAndNoDateIsNotAvailable)
{
    struct Row {
        const char* name;
        HttpRoute first;
    };
    const QByteArray oversized = expiringAt("2028-02-03T04:05:06Z") + QByteArray(DomainExpiryChecker::bodyLimit, ' ');
    const Row rows[] = {
        {"no events", HttpRoute::answer(HttpReply::make(200, R"({"objectClassName":"domain"})"))},
        {"date without time", HttpRoute::answer(HttpReply::make(200, expiringAt("2028-02-03")))},
        {"server error", HttpRoute::answer(HttpReply::make(500, expiringAt("2028-02-03T04:05:06Z")))},
        {"not HTTP", HttpRoute::answer(HttpReply{"SSH-2.0-OpenSSH_9.2\r\n\r\n", true})},
        {"over the size limit", HttpRoute::answer(HttpReply::make(200, oversized, {}, false))},
        {"announced over the size limit", HttpRoute::stall("HTTP/1.1 200 OK\r\nContent-Length: 5000000\r\n\r\n")},
        {"endless", HttpRoute::endlessBody()},
        {"redirect loop", HttpRoute::answer(HttpReply::make(302, {}, {{"Location", "/domain/a.example.com"}}))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LookupFixture f;
        f.rdap.route("/domain/a.example.com", row.first);
        f.rdap.route("/domain/example.com",
                     HttpRoute::answer(HttpReply::make(200, expiringAt("2029-01-01T00:00:00Z"))));
        const DomainExpiryChecker::Result result = f.lookUp(QStringLiteral("a.example.com"));
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, utc(2029, 1, 1, 0, 0, 0));
        EXPECT_EQ(f.rdap.requests().last().target, "/domain/example.com");
    }

    LookupFixture f;
    EXPECT_EQ(f.lookUp(QStringLiteral("a.b.example.org")), std::unexpected(DomainExpiryError::notAvailable));
    EXPECT_EQ(f.rdap.requests().size(), 3);
}

TEST(DomainExpiryChecker, aNameWithoutCandidatesAsksNothing)
{
    for (const char* name : {"localhost", "bad_name.com",
                             "b\xC3\xBC"
                             "cher.de",
                             "a..b"}) {
        SCOPED_TRACE(name);
        LookupFixture f;
        f.start(QString::fromUtf8(name));
        EXPECT_FALSE(f.result.has_value()) << "never inside the call";
        ASSERT_TRUE(TestSupport::waitUntil([&] { return f.result.has_value(); }));
        EXPECT_EQ(*f.result, std::unexpected(DomainExpiryError::invalidDomain));
        EXPECT_TRUE(f.rdap.requests().isEmpty());
    }
}

TEST(DomainExpiryChecker, silenceAndTrickleEachEndOneCandidate)
{
    LookupFixture f;
    f.rdap.route("/domain/a.b.example.com", HttpRoute::stall());
    f.rdap.route("/domain/b.example.com", HttpRoute::trickle("HTTP/1.1 200 OK\r\nContent-Length: 900\r\n\r\n{"));
    f.rdap.route("/domain/example.com", HttpRoute::answer(HttpReply::make(200, expiringAt("2029-01-01T00:00:00Z"))));
    f.start(QStringLiteral("a.b.example.com"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return f.rdap.requests().size() == 1; }));
    f.scheduler.advance(DomainExpiryChecker::silenceLimit - 0.1);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.rdap.requests().size(), 1) << "one candidate at a time";
    f.scheduler.advance(0.1);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return f.rdap.requests().size() == 2; }));

    // A byte every 14 s never lets the silence limit run out; the total limit ends it.
    double elapsed = 0;
    while (elapsed + 14 < DomainExpiryChecker::totalLimit) {
        ASSERT_EQ(f.rdap.trickle(), 1);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return f.scheduler.nextDelay() > 13.5; })) << "the byte arrived";
        f.scheduler.advance(14);
        elapsed += 14;
        QCoreApplication::processEvents();
        EXPECT_EQ(f.rdap.requests().size(), 2);
    }
    f.scheduler.advance(DomainExpiryChecker::totalLimit - elapsed);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return f.result.has_value(); }));
    EXPECT_EQ(*f.result, utc(2029, 1, 1, 0, 0, 0));
    EXPECT_EQ(f.rdap.mostAtOnce(), 1);
}

TEST(DomainExpiryChecker, aCancelledLookupAbortsItsRequestAndNeverAnswers)
{
    LookupFixture f;
    f.rdap.route("/domain/a.example.com", HttpRoute::stall());
    f.start(QStringLiteral("a.example.com"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return f.rdap.requests().size() == 1; }));
    f.call.cancel();
    EXPECT_EQ(f.scheduler.pendingCount(), 0u);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return f.rdap.openConnectionCount() == 0; }));
    f.scheduler.advance(DomainExpiryChecker::totalLimit);
    QCoreApplication::processEvents();
    EXPECT_FALSE(f.result.has_value());
    EXPECT_EQ(f.rdap.requests().size(), 1);
}

TEST(DomainExpiryChecker, theLongestNameStillEndsWithoutADate)
{
    LookupFixture f;
    const DomainExpiryChecker::Result result = f.lookUp(QStringList(127, QStringLiteral("a")).join(u'.'));
    EXPECT_EQ(result, std::unexpected(DomainExpiryError::notAvailable));
    EXPECT_EQ(f.rdap.requests().size(), 126);
}
