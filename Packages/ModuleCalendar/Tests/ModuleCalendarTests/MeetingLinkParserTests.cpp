#include <ModuleCalendar/Links/MeetingLinkParser.h>
#include <ModuleCalendar/Models/EventRecord.h>

#include <gtest/gtest.h>

#include <QStringList>

using ModuleCalendar::EventRecord;
using ModuleCalendar::MeetingLink;
using ModuleCalendar::MeetingProvider;
namespace MeetingLinkParser = ModuleCalendar::MeetingLinkParser;
namespace MeetingProviders = ModuleCalendar::MeetingProviders;

namespace {

std::optional<MeetingProvider> providerOf(const QString& text, bool unwraps = true)
{
    const auto link = MeetingLinkParser::meetingLink(QUrl(text, QUrl::StrictMode), unwraps);
    return link ? std::optional(link->provider) : std::nullopt;
}

QStringList rangeTexts(const QString& text)
{
    QStringList result;
    for (const auto& range : MeetingLinkParser::linkRanges(text))
        result << text.mid(range.start, range.length);
    return result;
}

QStringList linkTexts(const QString& text)
{
    QStringList result;
    for (const auto& url : MeetingLinkParser::links(text))
        result << url.toString();
    return result;
}

const QString encodedZoom = QStringLiteral("https%3A%2F%2Fzoom.us%2Fj%2F123456789%3Fpwd%3Dabc");
const QString safeLinks = QStringLiteral("https://eur01.safelinks.protection.outlook.com/");

} // namespace

TEST(MeetingProvider, namesAndRawValues)
{
    QStringList names;
    for (const auto provider : MeetingProviders::allCases()) {
        EXPECT_EQ(MeetingProviders::fromString(MeetingProviders::toString(provider)), provider);
        names << MeetingProviders::displayName(provider);
    }
    EXPECT_EQ(names, QStringList({"Zoom", "Google Meet", "Microsoft Teams", "Webex", "FaceTime"}));
    EXPECT_EQ(MeetingProviders::fromString("Zoom"), std::nullopt);
    EXPECT_EQ(MeetingProviders::fromString(""), std::nullopt);
}

TEST(MeetingLinkParser, acceptsEachServicesJoinLinksOnly)
{
    const auto zoom = MeetingProvider::zoom;
    const auto meet = MeetingProvider::googleMeet;
    const auto teams = MeetingProvider::teams;
    const auto webex = MeetingProvider::webex;
    const auto faceTime = MeetingProvider::faceTime;
    const struct {
        const char* url;
        std::optional<MeetingProvider> expected;
    } rows[] = {
        {"https://zoom.us/j/123456789", zoom},
        {"HTTPS://zoom.us/j/123456789", zoom},
        {"https://ZOOM.US/J/123456789", zoom},
        {"https://acme.zoom.us/j/123456789?pwd=x", zoom},
        {"https://zoom.us/my/room", zoom},
        {"https://zoom.us/w/123", zoom},
        {"https://zoom.us/j", std::nullopt},
        {"https://zoom.us/s/123456789", std::nullopt},
        {"https://notzoom.us/j/123456789", std::nullopt},
        {"https://zoom.us.evil.example/j/123456789", std::nullopt},
        {"https://zoom.us./j/123456789", std::nullopt},
        {"https://meet.google.com/abc-defg-hij", meet},
        {"https://meet.google.com/ABC-DEFG-HIJ", meet},
        {"https://meet.google.com/abc-defg-hij?authuser=0#x", meet},
        {"https://meet.google.com/ab-defg-hij", std::nullopt},
        {"https://meet.google.com/abcd-defg-hij", std::nullopt},
        {"https://meet.google.com/abc-def-hij", std::nullopt},
        {"https://meet.google.com/abc-defgh-hij", std::nullopt},
        {"https://meet.google.com/abc-defg-hij-klm", std::nullopt},
        {"https://meet.google.com/abc-d3fg-hij", std::nullopt},
        {"https://meet.google.com/abc-d%C3%A9fg-hij", std::nullopt},
        {"https://meet.google.com/abc-defg-hij/x", std::nullopt},
        {"https://x.meet.google.com/abc-defg-hij", std::nullopt},
        {"https://teams.microsoft.com/l/meetup-join/19%3ameeting_x%40thread.v2/0", teams},
        {"https://teams.microsoft.com/l/meetup-join", std::nullopt},
        {"https://teams.microsoft.com/meet/123456", teams},
        {"https://teams.live.com/meet/123456", teams},
        {"https://teams.live.com/l/meetup-join/19%3ameeting_x/0", std::nullopt},
        {"https://teams.microsoft.com/l/channel/x/y", std::nullopt},
        {"https://acme.webex.com/meet/jdoe", webex},
        {"https://acme.webex.com/join/jdoe", webex},
        {"https://acme.webex.com/acme/j.php?MTID=m1", webex},
        {"https://acme.webex.com/webappng/sites/acme/meeting/joinservice", webex},
        {"https://acme.webex.com/meet", std::nullopt},
        {"https://acme.webex.com/meet/j.php", webex},
        {"https://webex.com/meet/jdoe", std::nullopt},
        {"https://acme.webex.com/about", std::nullopt},
        {"https://facetime.apple.com/join#v=1&p=abc", faceTime},
        {"https://facetime.apple.com/call", std::nullopt},
        {"https://example.com/j/123456789", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.url);
        EXPECT_EQ(providerOf(QString::fromUtf8(row.url)), row.expected);
    }
}

// Only https on its own port, without user information, to a host of the table: anything else
// could open something other than the meeting the text names.
TEST(MeetingLinkParser, refusesLinksThatOpenSomethingElse)
{
    const char* refused[] = {
        "http://zoom.us/j/123456789",
        "ftp://zoom.us/j/123456789",
        "zoommtg://zoom.us/j/123456789",
        "javascript://zoom.us/j/1",
        "//zoom.us/j/123456789",
        "zoom.us/j/123456789",
        "https://zoom.us:8443/j/123456789",
        "https://zoom.us:80/j/123456789",
        "https://user@zoom.us/j/123456789",
        "https://user:secret@zoom.us/j/123456789",
        "https://@zoom.us/j/123456789",
        "https://zoom.us@evil.example/j/123456789",
        "https:///j/123456789",
        "https:zoom.us/j/123456789",
        "https://xn--zom-3oa.us/j/123456789",
        "https://z\u043E\u043Em.us/j/123456789",
        "https://[::1]/j/123456789",
        "https://127.0.0.1/j/123456789",
    };
    for (const char* url : refused) {
        SCOPED_TRACE(url);
        EXPECT_EQ(providerOf(QString::fromUtf8(url)), std::nullopt);
        EXPECT_EQ(providerOf(QString::fromUtf8(url), false), std::nullopt);
    }
    EXPECT_EQ(providerOf("https://zoom.us:443/j/123456789"), MeetingProvider::zoom);
    // A host must be written out: a percent-encoded dot makes no host.
    EXPECT_EQ(MeetingLinkParser::meetingLink(QUrl::fromEncoded("https://zoom%2Eus/j/1", QUrl::StrictMode), true),
              std::nullopt);
    // A URL made leniently elsewhere is judged by the strict parse of its encoded form.
    EXPECT_EQ(MeetingLinkParser::meetingLink(QUrl("https://zoom.us/j/1 2"), true)->provider, MeetingProvider::zoom);
    EXPECT_EQ(MeetingLinkParser::meetingLink(QUrl("https://u@zoom.us/j/1"), true), std::nullopt);
    EXPECT_EQ(MeetingLinkParser::meetingLink(QUrl(), true), std::nullopt);
}

TEST(MeetingLinkParser, unwrapsOneSafeLinkAndJudgesTheInnerLinkAgain)
{
    const struct {
        const char* name;
        QString url;
        bool unwraps;
        std::optional<QString> expected;
    } rows[] = {
        {"wrapped zoom", safeLinks + "?url=" + encodedZoom + "&data=05", true,
         QStringLiteral("https://zoom.us/j/123456789?pwd=abc")},
        {"first url item wins", safeLinks + "?url=" + encodedZoom + "&url=https%3A%2F%2Fexample.com", true,
         QStringLiteral("https://zoom.us/j/123456789?pwd=abc")},
        {"not unwrapped when not allowed", safeLinks + "?url=" + encodedZoom, false, std::nullopt},
        {"wrapper in a wrapper",
         safeLinks + "?url=" + QString::fromLatin1(QUrl::toPercentEncoding(safeLinks + "?url=" + encodedZoom)), true,
         std::nullopt},
        {"no query", safeLinks, true, std::nullopt},
        {"no url item", safeLinks + "?data=05", true, std::nullopt},
        {"item name case matters", safeLinks + "?URL=" + encodedZoom, true, std::nullopt},
        {"item without a value", safeLinks + "?url&data=05", true, std::nullopt},
        {"empty value", safeLinks + "?url=", true, std::nullopt},
        {"value that does not parse", safeLinks + "?url=https%3A%2F%2Fzoom.us%2Fj%2F1%20x", true, std::nullopt},
        {"inner plain http", safeLinks + "?url=http%3A%2F%2Fzoom.us%2Fj%2F1", true, std::nullopt},
        {"inner with user", safeLinks + "?url=https%3A%2F%2Fu%40zoom.us%2Fj%2F1", true, std::nullopt},
        {"inner on a port", safeLinks + "?url=https%3A%2F%2Fzoom.us%3A8080%2Fj%2F1", true, std::nullopt},
        {"inner unknown host", safeLinks + "?url=https%3A%2F%2Fevil.example%2Fj%2F1", true, std::nullopt},
        {"bare wrapper domain", "https://safelinks.protection.outlook.com/?url=" + encodedZoom, true, std::nullopt},
        {"plain-http wrapper", "http://eur01.safelinks.protection.outlook.com/?url=" + encodedZoom, true, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto link = MeetingLinkParser::meetingLink(QUrl(row.url, QUrl::StrictMode), row.unwraps);
        ASSERT_EQ(link.has_value(), row.expected.has_value());
        if (link) {
            EXPECT_EQ(link->provider, MeetingProvider::zoom);
            EXPECT_EQ(link->url.toString(), *row.expected);
        }
    }
}

TEST(MeetingLinkParser, keepsTheLinkExactlyAsGiven)
{
    const QUrl given("HTTPS://ACME.Zoom.US/J/123?pwd=AbC#Frag");
    const auto link = MeetingLinkParser::meetingLink(given, true);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->url, given);
}

TEST(MeetingLinkParser, findsLinkRangesInFreeText)
{
    const struct {
        const char* name;
        QString text;
        QStringList expected;
    } rows[] = {
        {"two links",
         "Join https://a.example/x or http://b.example/y now",
         {"https://a.example/x", "http://b.example/y"}},
        {"scheme in capitals", "HTTPS://a.example", {"HTTPS://a.example"}},
        {"trailing punctuation", "See https://a.example/x?!.,;:* next", {"https://a.example/x"}},
        {"inner punctuation stays", "https://a.example/x.y,z end", {"https://a.example/x.y,z"}},
        {"parentheses", "(https://a.example/x)", {"https://a.example/x"}},
        {"angle brackets", "<https://a.example/x>", {"https://a.example/x"}},
        {"square brackets and braces",
         "[https://a.example/x]{https://b.example}",
         {"https://a.example/x", "https://b.example"}},
        {"typographic quotes",
         "\u201Chttps://a.example/x\u201D and \u2018https://b.example\u2019",
         {"https://a.example/x", "https://b.example"}},
        {"guillemets", "\u00ABhttps://a.example/x\u00BB", {"https://a.example/x"}},
        {"ascii quotes and pipe",
         "\"https://a.example/x\"|'https://b.example'",
         {"https://a.example/x", "https://b.example"}},
        {"backslash caret backquote",
         "https://a.example\\x https://b.example^y `https://c.example`",
         {"https://a.example", "https://b.example", "https://c.example"}},
        {"ends at newline", "https://a.example/x\nnext", {"https://a.example/x"}},
        {"ends at no-break space", "https://a.example/x\u00A0next", {"https://a.example/x"}},
        {"ends at ideographic space", "https://a.example/x\u3000next", {"https://a.example/x"}},
        {"scheme then space", "https:// a.example", {}},
        {"scheme at the end", "go to https://", {}},
        {"only punctuation after scheme", "https://... and", {}},
        {"no slashes", "https:a.example http:/b.example", {}},
        {"http inside a word", "xhttps://a.example", {"https://a.example"}},
        {"http then a link", "httphttps://a.example", {"https://a.example"}},
        {"hyper text", "httpx://a.example", {}},
        {"a mark on the quote does not end it", "https://a.example/x\"\u0301y", {"https://a.example/x\"\u0301y"}},
        {"a mark on the full stop keeps it", "https://a.example/x.\u0301", {"https://a.example/x.\u0301"}},
        {"a mark on the s", "https\u0301://a.example", {}},
        {"emoji in a link", "https://a.example/\U0001F44D\U0001F3FD.", {"https://a.example/\U0001F44D\U0001F3FD"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(rangeTexts(row.text), row.expected);
    }
}

TEST(MeetingLinkParser, keepsOnlySecureLinksThatParse)
{
    const struct {
        const char* name;
        QString text;
        QStringList expected;
    } rows[] = {
        {"encoded ampersand and full stop",
         "Join https://zoom.us/j/1?pwd=a&amp;uname=b.",
         {"https://zoom.us/j/1?pwd=a&uname=b"}},
        {"plain http dropped", "http://zoom.us/j/1 https://zoom.us/j/2", {"https://zoom.us/j/2"}},
        {"malformed dropped",
         "https://zoom.us:99999/j/1 https://zo%om.us/j/2 https://ok.example",
         {"https://ok.example"}},
        {"percent-encoded host dropped", "https://zoom%2Eus/j/1", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(linkTexts(row.text), row.expected);
    }
}

TEST(MeetingLinkParser, removesLinksAndEndSeparatorsFromALocation)
{
    const struct {
        const char* name;
        QString location;
        QString expected;
    } rows[] = {
        {"room and link", "Room 4 \u00B7 https://zoom.us/j/1", "Room 4"},
        {"only a link and a semicolon", "https://zoom.us/j/1;", ""},
        {"separators at both ends", " - ; Room | Hall :\u2013\u2014, ", "Room | Hall"},
        {"plain http removed too", "http://x.example Room", "Room"},
        {"separators between words stay", "A - B https://zoom.us/j/1 - C", "A - B  - C"},
        {"no link", "Room 4", "Room 4"},
        {"a mark on the end separator stays", "Room -\u0301", "Room -\u0301"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(MeetingLinkParser::removingLinks(row.location), row.expected);
    }
}

TEST(MeetingLinkParser, takesTheEventsFirstMeetingLinkFromUrlLocationThenNotes)
{
    const QUrl zoom("https://zoom.us/j/1");
    const QUrl meet("https://meet.google.com/abc-defg-hij");
    const QUrl teams("https://teams.live.com/meet/1");
    const struct {
        const char* name;
        std::optional<QUrl> url;
        std::optional<QString> location;
        std::optional<QString> notes;
        std::optional<QUrl> expected;
    } rows[] = {
        {"url field first", zoom, meet.toString(), teams.toString(), zoom},
        {"location next", QUrl("https://example.com"), "Room https://example.com " + meet.toString(), teams.toString(),
         meet},
        {"notes last", std::nullopt, QString(), "Dial in, or join: " + teams.toString() + ".", teams},
        {"safe link in notes", std::nullopt, std::nullopt, safeLinks + "?url=" + encodedZoom,
         QUrl("https://zoom.us/j/123456789?pwd=abc")},
        {"plain http in notes is no link", std::nullopt, std::nullopt, "http://zoom.us/j/1", std::nullopt},
        {"nothing", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EventRecord record;
        record.url = row.url;
        record.location = row.location;
        record.notes = row.notes;
        const auto link = MeetingLinkParser::meetingLink(record);
        EXPECT_EQ(link ? std::optional(link->url) : std::nullopt, row.expected);
    }
}

// Every "http" fragment is looked at once: a text of a megabyte with ten thousand fragments of
// every failing kind, and a real link at its end, is read in one pass (a scan that searched
// again from each hit would not finish within the test's timeout).
TEST(MeetingLinkParser, scansAMegabyteOfFragmentsInOnePass)
{
    const QStringList fragments = {"http", "https:", "http:/", "https://", "HTTP://.", "xhttpsy", "https://)"};
    QString text;
    text.reserve(1 << 20);
    for (int i = 0; text.size() < (1 << 20) - 64; ++i)
        text += fragments[i % fragments.size()] + u' ' + QString(90, u'a') + u' ';
    text += QStringLiteral("https://zoom.us/j/42.");
    const auto ranges = MeetingLinkParser::linkRanges(text);
    ASSERT_EQ(ranges.size(), 1);
    EXPECT_EQ(text.mid(ranges[0].start, ranges[0].length), "https://zoom.us/j/42");

    // One link body as long as the text.
    const QString longLink = "https://zoom.us/j/" + QString((1 << 20), u'1');
    EXPECT_EQ(MeetingLinkParser::links(longLink).size(), 1);
    EXPECT_EQ(MeetingLinkParser::removingLinks(longLink), "");
}
