/*
 * Checks which addresses artwork may be fetched from, which answers are kept, and which bytes are
 * decoded into an image. The fetch tests each use a fresh LoaderFixture: a real loopback server
 * scripted with queued replies, and a loader whose time limit runs on a hand-moved clock. A reply
 * therefore arrives only while the event loop is being turned, whereas a timeout happens only when
 * the test advances the scheduler. The answer reaches the test through the fixture's `result`.
 */
#include <ModuleAudioMixer/NowPlaying/ArtworkLoader.h>

#include <HubCore/Platform/HttpSession.h>

#include <TestSupport/LoopbackHttpServer.h>
#include <TestSupport/ManualScheduler.h>

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

using namespace ModuleAudioMixer;
using TestSupport::HttpReply;
using TestSupport::waitUntil;

namespace {

// The loopback server speaks plain HTTP on 127.0.0.1, so the rule the loader is given here
// accepts exactly that origin; any other host stands for a foreign one.
struct LoaderFixture {
    TestSupport::LoopbackHttpServer server;
    TestSupport::ManualScheduler scheduler;
    HubCore::HttpSession session{scheduler};
    ArtworkLoader loader{session, [](const QUrl& url) {
                             return url.scheme() == QLatin1String("http") && url.host() == QLatin1String("127.0.0.1");
                         }};
    // The outer optional tells whether the loader has answered at all, the inner one whether that
    // answer carried bytes. A refusal is therefore a set `result` holding nullopt.
    std::optional<std::optional<QByteArray>> result;

    QUrl cover() const { return server.url().resolved(QUrl(QStringLiteral("/image/cover"))); }

    // Takes the interface, so a test can pass a loader other than the fixture's own and still
    // collect the answer in `result`.
    void start(ArtworkLoading& using_, const QUrl& url)
    {
        using_.imageData(url, [this](std::optional<QByteArray> data) {
            EXPECT_FALSE(result.has_value()) << "answered twice";
            result = std::move(data);
        });
    }

    // Good for one call per fixture: `result` is not cleared, so a second call would fail the
    // check that nothing was answered inside the call. If the wait runs out the return value is
    // nullopt, the same as for a refusal, but the expectation has failed by then.
    std::optional<QByteArray> fetch(const QUrl& url)
    {
        start(loader, url);
        EXPECT_FALSE(result.has_value()) << "answered inside the call";
        EXPECT_TRUE(waitUntil([this] { return result.has_value(); }, 10000));
        return result.value_or(std::nullopt);
    }
};

} // namespace

TEST(ArtworkLoader, addressRuleAcceptsOnlyTheImageHostsOverHttps)
{
    // The host has to end in ".scdn.co" with the dot: "evilscdn.co" merely ends in the same
    // letters, and the bare "scdn.co" has no subdomain.
    const struct {
        const char* url;
        bool accepted;
    } rows[] = {
        {"https://i.scdn.co/image/ab67", true},
        {"https://I.SCDN.CO/image/ab67", true},
        {"https://mosaic.scdn.co/640/ab", true},
        {"http://i.scdn.co/image/ab67", false},
        {"HTTPS://i.scdn.co/image/ab67", true}, // QUrl keeps schemes lower-case
        {"https://scdn.co/image/ab67", false},
        {"https://evilscdn.co/image/ab67", false},
        {"https://i.scdn.co.example.com/image", false},
        {"https:///image", false},
        {"ftp://i.scdn.co/image", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.url);
        EXPECT_EQ(isArtworkAddress(QUrl(QString::fromLatin1(row.url))), row.accepted);
    }
}

TEST(ArtworkLoader, refusesAnAddressOffTheRuleWithoutTouchingTheNetwork)
{
    LoaderFixture f;
    ASSERT_TRUE(f.server.isListening());
    // Made without a rule, so its default applies, and that refuses the plain HTTP loopback
    // address which the fixture's own loader would accept.
    ArtworkLoader standard(f.session);
    f.start(standard, f.cover());
    ASSERT_TRUE(waitUntil([&] { return f.result.has_value(); }));
    EXPECT_FALSE(f.result->has_value());
    EXPECT_EQ(f.server.connectionCount(), 0);
}

TEST(ArtworkLoader, keepsOnlyAWholeAnswerOfStatus200WithinTheLimit)
{
    const QByteArray atLimit(ArtworkLoader::bodyLimit, 'x');
    const QByteArray overLimit(ArtworkLoader::bodyLimit + 1, 'x');
    const struct {
        const char* name;
        HttpReply reply;
        bool kept;
    } rows[] = {
        {"exactly at the limit", HttpReply::make(200, atLimit), true},
        {"a byte over, announced", HttpReply::make(200, overLimit), false},
        {"a byte over, unannounced", HttpReply::make(200, overLimit, {}, false), false},
        {"partial content", HttpReply::make(206, QByteArrayLiteral("part")), false},
        {"not modified", HttpReply::make(304, QByteArray()), false},
        {"not found", HttpReply::make(404, QByteArrayLiteral("missing")), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LoaderFixture f;
        ASSERT_TRUE(f.server.isListening());
        f.server.enqueue(row.reply);
        const std::optional<QByteArray> data = f.fetch(f.cover());
        EXPECT_EQ(data.has_value(), row.kept);
        // The one row that is kept has a body of exactly bodyLimit bytes, so this also shows that
        // nothing was cut off.
        if (data) {
            EXPECT_EQ(data->size(), ArtworkLoader::bodyLimit);
        }
    }
}

TEST(ArtworkLoader, givesUpAnEndlessBodyOnceItPassesTheLimit)
{
    LoaderFixture f;
    ASSERT_TRUE(f.server.isListening());
    // No length and the connection stays open: only counting what arrives ends this.
    HttpReply endless = HttpReply::make(200, QByteArray(ArtworkLoader::bodyLimit + 500'000, 'x'), {}, false);
    endless.closeAfterWriting = false;
    f.server.enqueue(endless);
    EXPECT_FALSE(f.fetch(f.cover()).has_value());
    // The test never advances the clock, so an answer at the starting time of 1000 came from the
    // byte count and not from the time limit.
    EXPECT_EQ(f.scheduler.now(), 1000.0) << "it waited for the time limit instead";
    // The server was told not to close after writing, so the connection can only end from the
    // loader's side.
    EXPECT_TRUE(waitUntil([&] { return f.server.openConnectionCount() == 0; }));
}

TEST(ArtworkLoader, putsEveryRedirectToTheRule)
{
    {
        SCOPED_TRACE("to a foreign host");
        LoaderFixture f;
        ASSERT_TRUE(f.server.isListening());
        QUrl foreign = f.cover();
        // Same port and path, only the host name differs. Had the redirect been followed, the
        // second queued reply would have supplied "image", so the single request shows the rule
        // stopped it.
        foreign.setHost(QStringLiteral("localhost"));
        f.server.enqueue(HttpReply::make(302, QByteArray(), {{"Location", foreign.toEncoded()}}));
        f.server.enqueue(HttpReply::make(200, QByteArrayLiteral("image")));
        EXPECT_FALSE(f.fetch(f.cover()).has_value());
        EXPECT_EQ(f.server.requests().size(), 1);
    }
    {
        SCOPED_TRACE("within the rule");
        LoaderFixture f;
        ASSERT_TRUE(f.server.isListening());
        // A relative target resolves against the loopback address and so passes the rule.
        f.server.enqueue(HttpReply::make(302, QByteArray(), {{"Location", "/image/moved"}}));
        f.server.enqueue(HttpReply::make(200, QByteArrayLiteral("image")));
        EXPECT_EQ(f.fetch(f.cover()), QByteArrayLiteral("image"));
        ASSERT_EQ(f.server.requests().size(), 2);
        EXPECT_EQ(f.server.requests().at(1).target, QByteArrayLiteral("/image/moved"));
    }
}

TEST(ArtworkLoader, givesUpAServerThatStallsAtTheTimeLimit)
{
    LoaderFixture f;
    ASSERT_TRUE(f.server.isListening());
    // The header promises 100 bytes and only the 4 of "half" follow, so the body can never be
    // complete.
    HttpReply stalled{QByteArrayLiteral("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nhalf"), false};
    f.server.enqueue(stalled);
    f.start(f.loader, f.cover());
    // The request has to be at the server before the clock moves, or the timeout would not be that
    // of a stalled answer.
    ASSERT_TRUE(waitUntil([&] { return !f.server.requests().isEmpty(); }));
    f.scheduler.advance(ArtworkLoader::timeLimit - 0.1);
    EXPECT_FALSE(f.result.has_value());
    // Completes the limit exactly. `result` is checked without turning the event loop, so the
    // answer has to be given from inside advance().
    f.scheduler.advance(0.1);
    ASSERT_TRUE(f.result.has_value());
    EXPECT_FALSE(f.result->has_value());
    EXPECT_TRUE(waitUntil([&] { return f.server.openConnectionCount() == 0; }));
}

TEST(ArtworkLoader, decodesOnlyImagesOfABoundedSize)
{
    QImage small(64, 64, QImage::Format_RGB32);
    small.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(small.save(&buffer, "PNG"));
    const std::optional<QImage> decoded = decodeArtwork(png);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->size(), QSize(64, 64));

    // A header that claims 100,000 x 100,000 pixels is refused before any pixel is read.
    const QByteArray huge = QByteArrayLiteral("P6\n100000 100000\n255\n") + QByteArray(1024, '\0');
    EXPECT_FALSE(decodeArtwork(huge).has_value());
    // All 5000 x 10 x 3 = 150,000 pixel bytes are present and the area is a modest 50,000 pixels,
    // so what gets this refused is the width.
    const QByteArray wide = QByteArrayLiteral("P6\n5000 10\n255\n") + QByteArray(5000 * 10 * 3, '\0');
    EXPECT_FALSE(decodeArtwork(wide).has_value());
    EXPECT_FALSE(decodeArtwork(QByteArrayLiteral("not an image")).has_value());
}
