/*
 * Finds web links in free text and decides which point at a known online-meeting service. The
 * event search takes candidates from the URL field, then from the location and the notes, and
 * passes each to the single-URL check, which tests the address's parts before asking the host
 * table and its path rule. The scanner linkRanges serves two users: links turns its ranges into
 * URLs, and removingLinks cuts them out of a location. Where a link ends is judged by whole
 * user-perceived characters, so a delimiter carrying a combining mark is no delimiter. No state is
 * kept between calls.
 */
#include <ModuleCalendar/Links/MeetingLinkParser.h>

#include <ModuleCalendar/Models/EventRecord.h>

#include <QLatin1StringView>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <QUrlQuery>

#include <algorithm>
#include <array>

namespace ModuleCalendar::MeetingLinkParser {

namespace {

using namespace Qt::StringLiterals;

enum class HostMatch {
    exact,          // the host itself
    suffix,         // any host ending in "." + host, not the bare host
    domainOrSuffix, // either
};

// Kept apart from MeetingProvider because the two Teams hosts need different path rules, though
// providerOf maps both to the same service.
enum class PathRule { zoom, googleMeet, teamsBusiness, teamsConsumer, webex, faceTime, safeLinks };

// `host` must be lower case and have no leading dot: hostMatches compares case-sensitively against
// a lower-cased host and looks for the dot itself.
struct HostRule {
    QLatin1StringView host;
    HostMatch match;
    PathRule path;
};

// Each service's published join-link host, in the order they are tested, and Outlook's
// safe-links wrapper. The first host rule that matches decides.
constexpr std::array hostTable{
    HostRule{"zoom.us"_L1, HostMatch::domainOrSuffix, PathRule::zoom},
    HostRule{"meet.google.com"_L1, HostMatch::exact, PathRule::googleMeet},
    HostRule{"teams.microsoft.com"_L1, HostMatch::exact, PathRule::teamsBusiness},
    HostRule{"teams.live.com"_L1, HostMatch::exact, PathRule::teamsConsumer},
    HostRule{"webex.com"_L1, HostMatch::suffix, PathRule::webex},
    HostRule{"facetime.apple.com"_L1, HostMatch::exact, PathRule::faceTime},
};
// Kept out of hostTable, so a wrapper found inside another wrapper matches no host rule and yields
// nothing.
constexpr HostRule safeLinksRule{"safelinks.protection.outlook.com"_L1, HostMatch::suffix, PathRule::safeLinks};

bool hostMatches(const QString& host, const HostRule& rule)
{
    const bool exact = host == rule.host;
    // The dot test keeps out hosts that merely end in the same letters. For "zoom.us" (7
    // characters), "us02web.zoom.us" has 15, and index 15 - 7 - 1 = 7 is the dot; "notzoom.us" has
    // "t" at index 2 and fails. The size test comes first so that the index cannot be negative.
    const bool suffix = host.size() > rule.host.size() && host.endsWith(rule.host)
                        && host[host.size() - rule.host.size() - 1] == u'.';
    switch (rule.match) {
    case HostMatch::exact: return exact;
    case HostMatch::suffix: return suffix;
    case HostMatch::domainOrSuffix: return exact || suffix;
    }
    return false;
}

// Three pieces of 3, 4 and 3 ASCII letters joined by hyphens.
bool isMeetCode(const QString& segment)
{
    // Empty pieces are kept by the split, so a doubled hyphen changes the count: "abc-defg-hij"
    // gives three pieces, "abc--defg-hij" four. The count must be checked before the loop, which
    // indexes `lengths` by piece.
    const QStringList pieces = segment.split(u'-');
    constexpr std::array lengths{3, 4, 3};
    if (pieces.size() != qsizetype(lengths.size()))
        return false;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (pieces[i].size() != lengths[i])
            return false;
        for (const QChar c : pieces[i]) {
            if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
                return false;
        }
    }
    return true;
}

// `parts` are the non-empty, lower-cased path segments. The count is tested before a segment is
// read, so a bare host with no path fails without indexing an empty list.
bool pathMatches(PathRule rule, const QStringList& parts)
{
    const auto count = parts.size();
    switch (rule) {
    case PathRule::zoom: return count >= 2 && (parts[0] == "j"_L1 || parts[0] == "my"_L1 || parts[0] == "w"_L1);
    case PathRule::googleMeet: return count == 1 && isMeetCode(parts[0]);
    case PathRule::teamsBusiness:
        // Both forms need a segment after the fixed words: "/meet/123" passes, while "/meet" and
        // "/l/meetup-join" do not.
        return (count >= 2 && parts[0] == "meet"_L1)
               || (count >= 3 && parts[0] == "l"_L1 && parts[1] == "meetup-join"_L1);
    case PathRule::teamsConsumer: return count >= 2 && parts[0] == "meet"_L1;
    case PathRule::webex: {
        // The first "meet" or "join" may stand at any depth, but needs a segment after it.
        // "/acme/meet/room" passes at i = 1 of 3; in "/acme/meet" it is last, so the loop stops
        // and only the script names tested below can still accept the path.
        for (qsizetype i = 0; i < count; ++i) {
            if (parts[i] == "meet"_L1 || parts[i] == "join"_L1) {
                if (i < count - 1)
                    return true;
                break;
            }
        }
        return parts.contains("j.php"_L1) || parts.contains("joinservice"_L1);
    }
    case PathRule::faceTime: return count >= 1 && parts[0] == "join"_L1;
    // The wrapper is no meeting by itself; meetingLink judges the URL it carries. The case keeps
    // the switch complete.
    case PathRule::safeLinks: return false;
    }
    return false;
}

std::optional<MeetingProvider> providerOf(PathRule rule)
{
    switch (rule) {
    case PathRule::zoom: return MeetingProvider::zoom;
    case PathRule::googleMeet: return MeetingProvider::googleMeet;
    case PathRule::teamsBusiness:
    case PathRule::teamsConsumer: return MeetingProvider::teams;
    case PathRule::webex: return MeetingProvider::webex;
    case PathRule::faceTime: return MeetingProvider::faceTime;
    case PathRule::safeLinks: return std::nullopt;
    }
    return std::nullopt;
}

// `host` and `pathParts` lower-cased; a host that matches a rule but fails its path gives nothing.
std::optional<MeetingProvider> provider(const QString& host, const QStringList& pathParts)
{
    for (const auto& rule : hostTable) {
        if (hostMatches(host, rule))
            return pathMatches(rule.path, pathParts) ? providerOf(rule.path) : std::nullopt;
    }
    return std::nullopt;
}

// Failure is reported as an empty QUrl, which callers test with isEmpty().
QUrl strictlyParsed(const QString& text)
{
    QUrl url(text, QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}

// Characters that end a link wherever they occur, so a link in brackets or quotes does not take
// the closing one. Some, such as round brackets, may legally stand in a URL; a link holding one is
// cut there.
bool isTerminator(char16_t c)
{
    switch (c) {
    case u'<':
    case u'>':
    case u'"':
    case u'\'':
    case u'`':
    case u'(':
    case u')':
    case u'[':
    case u']':
    case u'{':
    case u'}':
    case u'|':
    case u'\\':
    case u'^':
    case u'\u201C':
    case u'\u201D':
    case u'\u2018':
    case u'\u2019':
    case u'\u00AB':
    case u'\u00BB': return true;
    default: return false;
    }
}

// Dropped only from the end of a link, where they belong to the sentence; inside it they are kept,
// as the dots of a host and the "?" before a query must be.
bool isTrailingPunctuation(char16_t c)
{
    switch (c) {
    case u'.':
    case u',':
    case u';':
    case u':':
    case u'!':
    case u'?':
    case u'*': return true;
    default: return false;
    }
}

bool isLocationSeparator(char16_t c)
{
    switch (c) {
    case u';':
    case u',':
    case u'|':
    case u'\u00B7':
    case u'-':
    case u'\u2013':
    case u'\u2014':
    case u':': return true;
    default: return false;
    }
}

// A user-perceived character is whitespace when its first code point is (as "\r\n" is).
bool startsWithSpace(QStringView cluster)
{
    if (cluster.isEmpty())
        return false;
    // Outside the basic plane a code point takes two UTF-16 units, so a surrogate pair is joined
    // before the whitespace test. A lone high surrogate is tested as it stands.
    const char32_t first = QChar::isHighSurrogate(cluster[0].unicode()) && cluster.size() > 1
                               ? QChar::surrogateToUcs4(cluster[0], cluster[1])
                               : cluster[0].unicode();
    return QChar::isSpace(first);
}

// One of the given single characters, alone: a mark on it makes it another character.
template <typename Predicate>
bool isSingle(QStringView cluster, Predicate predicate)
{
    return cluster.size() == 1 && predicate(cluster[0].unicode());
}

// Grapheme boundaries of one text. Two ASCII characters other than CR LF always have a
// boundary between them, so the boundary finder (one pass over the whole text) is made only
// when a step meets anything else.
class Graphemes {
public:
    // Holds only a view: the text must outlive this object and stay unchanged while it is used.
    explicit Graphemes(QStringView text) : m_text(text) {}

    bool isBoundary(qsizetype position)
    {
        if (position <= 0 || position >= m_text.size() || plainBetween(position))
            return true;
        finder().setPosition(position);
        return finder().isAtBoundary();
    }
    // `position` must itself be a boundary. With "e" and U+0301 the unit after "e" is not ASCII,
    // so the finder is asked and the step from 0 goes to 2; between two plain letters it is simply
    // one unit. The last unit steps to the end of the text.
    qsizetype next(qsizetype position)
    {
        if (position + 1 >= m_text.size() || plainBetween(position + 1))
            return std::min(position + 1, m_text.size());
        finder().setPosition(position);
        return finder().toNextBoundary();
    }
    qsizetype previous(qsizetype position)
    {
        // Asks whether a boundary lies before the unit just left of `position`. If so, that unit
        // is a whole character and one step back is enough. The start test must come first, since
        // plainBetween reads the unit before its argument.
        if (position - 1 <= 0 || plainBetween(position - 1))
            return std::max<qsizetype>(position - 1, 0);
        finder().setPosition(position);
        return finder().toPreviousBoundary();
    }

private:
    bool plainBetween(qsizetype position) const
    {
        // Needs 0 < position < size, which callers ensure by testing the ends of the text first.
        const char16_t before = m_text[position - 1].unicode();
        const char16_t after = m_text[position].unicode();
        return before < 0x80 && after < 0x80 && !(before == u'\r' && after == u'\n');
    }
    QTextBoundaryFinder& finder()
    {
        if (!m_finder)
            m_finder.emplace(QTextBoundaryFinder::Grapheme, m_text.data(), m_text.size());
        return *m_finder;
    }

    QStringView m_text;
    std::optional<QTextBoundaryFinder> m_finder;
};

// The next "http" at or after `from`, ASCII letters in either case.
qsizetype findHttp(QStringView text, qsizetype from)
{
    // Setting bit 0x20 turns "H" (0x48) into "h" (0x68). It alters some non-letters too, but none
    // of them becomes "h", "t" or "p", so there is no false match.
    const auto lower = [](char16_t c) { return c < 0x80 ? char16_t(c | 0x20) : c; };
    for (qsizetype i = from; i + 4 <= text.size(); ++i) {
        if (lower(text[i].unicode()) == u'h' && lower(text[i + 1].unicode()) == u't'
            && lower(text[i + 2].unicode()) == u't' && lower(text[i + 3].unicode()) == u'p')
            return i;
    }
    return -1;
}

} // namespace

std::optional<MeetingLink> meetingLink(const QUrl& given, bool unwrapsSafeLinks)
{
    if (!given.isValid() || given.isEmpty())
        return std::nullopt;
    // Read the parts from a strict parse of the encoded form, so a URL made leniently elsewhere
    // is judged by the same rules as one found in text.
    const QUrl url = strictlyParsed(QString::fromLatin1(given.toEncoded()));
    if (url.isEmpty())
        return std::nullopt;
    if (url.scheme().toLower() != "https"_L1)
        return std::nullopt;
    // Any "@" in the authority, even with an empty name, hides the host behind user information.
    if (url.authority(QUrl::FullyEncoded).contains(u'@') || !url.userName().isEmpty() || !url.password().isEmpty())
        return std::nullopt;
    // A port of -1 means that none was written.
    if (url.port() != -1 && url.port() != 443)
        return std::nullopt;
    // The ASCII (punycode) form, so a look-alike written in other scripts never equals a table host.
    const QString host = url.host(QUrl::FullyEncoded).toLower();
    if (host.isEmpty())
        return std::nullopt;

    if (unwrapsSafeLinks && hostMatches(host, safeLinksRule)) {
        const QUrlQuery query(url);
        // The first item named exactly "url" decides. If its value does not parse, later items of
        // that name are not tried.
        for (const auto& [name, value] : query.queryItems(QUrl::FullyDecoded)) {
            if (name != "url"_L1)
                continue;
            const QUrl inner = strictlyParsed(value);
            if (inner.isEmpty())
                return std::nullopt;
            // False stops a second unwrapping. The inner URL becomes `given` in that call, so the
            // result carries the inner address and not the wrapper.
            return meetingLink(inner, false);
        }
        return std::nullopt;
    }

    // Lower-casing lets "/J/123" meet the rule for "j", and skipping empty parts makes doubled or
    // trailing slashes harmless to the segment counts.
    const QStringList parts = url.path(QUrl::FullyDecoded).toLower().split(u'/', Qt::SkipEmptyParts);
    if (const auto found = provider(host, parts))
        return MeetingLink{*found, given};
    return std::nullopt;
}

// Does not look at `isLinkSearched`; CalendarEvent::fromRecord does so before calling.
std::optional<MeetingLink> meetingLink(const EventRecord& record)
{
    return meetingLink(record.url, record.location, record.notes);
}

std::optional<MeetingLink> meetingLink(const std::optional<QUrl>& url, const std::optional<QString>& location,
                                       const std::optional<QString>& notes)
{
    // A URL field that is no meeting link does not end the search; the texts are still tried.
    if (url) {
        if (auto link = meetingLink(*url, true))
            return link;
    }
    for (const auto* text : {&location, &notes}) {
        if (!*text || (*text)->isEmpty())
            continue;
        for (const QUrl& found : links(**text)) {
            if (auto link = meetingLink(found, true))
                return link;
        }
    }
    return std::nullopt;
}

QList<LinkRange> linkRanges(QStringView text)
{
    QList<LinkRange> result;
    const qsizetype size = text.size();
    Graphemes graphemes(text);
    qsizetype from = 0;
    while (true) {
        const qsizetype start = findHttp(text, from);
        if (start < 0)
            return result;
        qsizetype scan = start + 4;
        // The "s" is optional and in either case. One with a combining mark is not taken, and the
        // "://" test then fails on it.
        if (scan < size && (text[scan] == u's' || text[scan] == u'S') && graphemes.isBoundary(scan + 1))
            ++scan;
        if (!text.sliced(scan).startsWith(u"://") || !graphemes.isBoundary(scan + 3)) {
            from = start + 4;
            continue;
        }
        const qsizetype body = scan + 3;
        qsizetype end = body;
        while (end < size) {
            const qsizetype next = graphemes.next(end);
            const QStringView cluster = text.sliced(end, next - end);
            if (startsWithSpace(cluster) || isSingle(cluster, isTerminator))
                break;
            end = next;
        }
        while (end > body) {
            const qsizetype previous = graphemes.previous(end);
            if (!isSingle(text.sliced(previous, end - previous), isTrailingPunctuation))
                break;
            end = previous;
        }
        // Only punctuation, or nothing, followed the "://", so this is no link. `from` still moves
        // forward, which guarantees that the loop ends.
        if (end == body) {
            from = body;
            continue;
        }
        result.append({start, end - start});
        from = end;
    }
}

QList<QUrl> links(QStringView text)
{
    QList<QUrl> result;
    for (const auto& range : linkRanges(text)) {
        QString candidate = text.sliced(range.start, range.length).toString();
        candidate.replace("&amp;"_L1, "&"_L1);
        // Plain http links are dropped here but remain in linkRanges, so removingLinks cuts them
        // too.
        if (!candidate.startsWith("https://"_L1, Qt::CaseInsensitive))
            continue;
        const QUrl url = strictlyParsed(candidate);
        if (!url.isEmpty())
            result.append(url);
    }
    return result;
}

QString removingLinks(const QString& location)
{
    QString text = location;
    const auto ranges = linkRanges(location);
    for (auto it = ranges.crbegin(); it != ranges.crend(); ++it)
        text.remove(it->start, it->length);

    const auto trimmable = [](QStringView cluster) {
        return startsWithSpace(cluster) || isSingle(cluster, isLocationSeparator);
    };
    // Made after the removals, because it views the text's buffer; from here on only `begin` and
    // `end` move.
    Graphemes graphemes(text);
    qsizetype begin = 0;
    while (begin < text.size()) {
        const qsizetype next = graphemes.next(begin);
        if (!trimmable(QStringView(text).sliced(begin, next - begin)))
            break;
        begin = next;
    }
    qsizetype end = text.size();
    while (end > begin) {
        const qsizetype previous = graphemes.previous(end);
        if (!trimmable(QStringView(text).sliced(previous, end - previous)))
            break;
        end = previous;
    }
    return text.sliced(begin, end - begin);
}

} // namespace ModuleCalendar::MeetingLinkParser
