/*
 * Validates an owner and name pair, builds the web and API addresses from it, and decides whether
 * a given link lies below the repository's releases page. Both parts are checked when parsed, so
 * the builders can join them into paths without escaping. The link check compares paths only after
 * scheme, host, user, port and segments have passed.
 */
#include <HubCore/Updates/ReleaseRepository.h>

#include <HubCore/Bundle/BundleInfo.h>

#include <QStringList>

namespace HubCore {

namespace {

constexpr qsizetype maximumPartLength = 100;

bool isSpace(QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; }

bool isRepositoryPart(const QString& part)
{
    if (part.isEmpty() || part.size() > maximumPartLength)
        return false;
    if (part == QLatin1String(".") || part == QLatin1String(".."))
        return false;
    // Letters are compared by range instead of by Unicode class, so accented letters and non-Latin
    // digits are refused.
    for (QChar c : part) {
        const char16_t u = c.unicode();
        const bool allowed = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')
                             || u == u'-' || u == u'_' || u == u'.';
        if (!allowed)
            return false;
    }
    return true;
}

bool hasOnlyPlainSegments(const QUrl& url)
{
    // The path is split while still encoded, so an encoded slash stays inside its segment and
    // shows up once that segment is decoded. Splitting the decoded path would take it for an
    // ordinary separator.
    const QStringList segments = url.path(QUrl::FullyEncoded).split(QLatin1Char('/'));
    for (const QString& segment : segments) {
        const QString decoded = QUrl::fromPercentEncoding(segment.toUtf8());
        if (decoded == QLatin1String(".") || decoded == QLatin1String(".."))
            return false;
        // Browsers treat a backslash like a slash in web addresses.
        if (decoded.contains(QLatin1Char('/')) || decoded.contains(QLatin1Char('\\')))
            return false;
    }
    return true;
}

} // namespace

QString trimmedOfSpaces(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpace(text.at(begin)))
        ++begin;
    while (end > begin && isSpace(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

std::optional<ReleaseRepository> ReleaseRepository::parse(const QString& text)
{
    // Exactly two parts are required, so "owner", "owner/name/" and "a/b/c" all give none.
    const QStringList parts = trimmedOfSpaces(text).split(QLatin1Char('/'));
    if (parts.size() != 2 || !isRepositoryPart(parts.at(0)) || !isRepositoryPart(parts.at(1)))
        return std::nullopt;
    return ReleaseRepository(parts.at(0), parts.at(1));
}

std::optional<ReleaseRepository> ReleaseRepository::fromMainBundle() { return parse(BundleInfo::releasesRepository()); }

std::optional<QUrl> ReleaseRepository::releasesPageURL(const ReleaseHosts& hosts) const
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(hosts.webHost);
    url.setPath(QLatin1Char('/') + m_owner + QLatin1Char('/') + m_name + QStringLiteral("/releases"));
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

std::optional<QUrl> ReleaseRepository::releasesAPIURL(const ReleaseHosts& hosts) const
{
    const QUrl& endpoint = hosts.apiEndpoint;
    if (!endpoint.isValid() || endpoint.scheme().isEmpty() || endpoint.host().isEmpty())
        return std::nullopt;
    QUrl url;
    url.setScheme(endpoint.scheme());
    url.setHost(endpoint.host());
    // The port is -1 when the endpoint names none, which leaves it unset here too.
    url.setPort(endpoint.port());
    url.setPath(QStringLiteral("/repos/") + m_owner + QLatin1Char('/') + m_name + QStringLiteral("/releases"));
    url.setQuery(QStringLiteral("per_page=10"));
    if (!url.isValid())
        return std::nullopt;
    return url;
}

bool ReleaseRepository::isReleasePage(const QUrl& url, const ReleaseHosts& hosts) const
{
    if (!url.isValid() || url.scheme() != QLatin1String("https"))
        return false;
    // The comparison is exact and the encoded host is lower-case ASCII, so the configured web host
    // must be written that way.
    if (url.host(QUrl::FullyEncoded) != hosts.webHost)
        return false;
    if (!url.userName().isEmpty() || !url.password().isEmpty() || url.port() != -1)
        return false;
    if (!hasOnlyPlainSegments(url))
        return false;
    // The closing slash keeps out the list page itself and siblings such as "/releases-old". Both
    // sides are lowered, so a link whose owner or name differs only in case still matches.
    const QString prefix =
        (QLatin1Char('/') + m_owner + QLatin1Char('/') + m_name + QStringLiteral("/releases/")).toLower();
    return url.path(QUrl::FullyDecoded).toLower().startsWith(prefix);
}

} // namespace HubCore
