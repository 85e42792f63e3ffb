/*
 * Searches ssh's error text, ignoring case, for two phrases: "No route to host" matches,
 * "Connection refused" does not.
 */
#include <ModuleServerMonitor/Checks/LocalNetworkProbe.h>

namespace ModuleServerMonitor::LocalNetworkProbe {

bool mightBeDenied(QStringView standardError)
{
    return standardError.contains(u"no route to host", Qt::CaseInsensitive)
           || standardError.contains(u"network is unreachable", Qt::CaseInsensitive);
}

} // namespace ModuleServerMonitor::LocalNetworkProbe
