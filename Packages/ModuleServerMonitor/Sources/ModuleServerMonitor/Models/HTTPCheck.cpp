#include <ModuleServerMonitor/Models/HTTPCheck.h>

namespace ModuleServerMonitor {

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
