#include <ModuleServerMonitor/Models/HTTPCheck.h>

namespace ModuleServerMonitor {

namespace {

// Where the password of the authority's user part lies in the text as typed, scheme optional;
// the authority ends at the first "/", "?" or "#", and its user part at its last "@".
std::optional<std::pair<qsizetype, qsizetype>> passwordSpan(const QString& url)
{
    const qsizetype schemeEnd = url.indexOf(QStringLiteral("://"));
    const qsizetype start = schemeEnd < 0 ? 0 : schemeEnd + 3;
    qsizetype end = url.size();
    for (const QChar stop : {u'/', u'?', u'#'}) {
        const qsizetype at = url.indexOf(stop, start);
        if (at >= 0 && at < end)
            end = at;
    }
    const qsizetype at = url.lastIndexOf(u'@', end - 1);
    if (at < start)
        return std::nullopt;
    const qsizetype colon = url.indexOf(u':', start);
    if (colon < 0 || colon > at)
        return std::nullopt;
    return std::pair(colon + 1, at);
}

} // namespace

bool HTTPCheck::carriesPassword(const QString& url) { return passwordSpan(url).has_value(); }

QString HTTPCheck::maskingPassword(const QString& url)
{
    const auto span = passwordSpan(url);
    if (!span)
        return url;
    QString masked = url;
    masked.replace(span->first, span->second - span->first, QStringLiteral("•••"));
    return masked;
}

std::optional<QUrl> HTTPCheck::resolvedURL() const
{
    QString text = url.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (!text.contains(QStringLiteral("://")))
        text.prepend(QStringLiteral("https://"));
    const QUrl parsed(text);
    if (!parsed.isValid())
        return std::nullopt;
    // Schemes are case-insensitive; a typed "HTTPS" is as good as "https".
    const QString scheme = parsed.scheme().toLower();
    if (scheme != QStringLiteral("http") && scheme != QStringLiteral("https"))
        return std::nullopt;
    if (parsed.host().isEmpty())
        return std::nullopt;
    return parsed;
}

} // namespace ModuleServerMonitor
