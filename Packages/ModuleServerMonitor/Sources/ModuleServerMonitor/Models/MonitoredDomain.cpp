/*
 * Reduces an entered domain to its bare name by trimming, lower-casing and cutting.
 */
#include <ModuleServerMonitor/Models/MonitoredDomain.h>

namespace ModuleServerMonitor {

QString MonitoredDomain::normalizedName() const
{
    QString text = name.trimmed().toLower();
    const qsizetype separator = text.indexOf(QStringLiteral("://"));
    // The scheme goes first, since its own slashes would otherwise end the name.
    if (separator >= 0)
        text = text.mid(separator + 3);
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    if (slash >= 0)
        text.truncate(slash);
    return text;
}

} // namespace ModuleServerMonitor
