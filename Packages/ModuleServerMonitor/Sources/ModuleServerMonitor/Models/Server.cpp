/*
 * Picks the text that stands for a server in reports.
 */
#include <ModuleServerMonitor/Models/Server.h>

namespace ModuleServerMonitor {

QString Server::displayName() const
{
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() ? host : trimmed;
}

} // namespace ModuleServerMonitor
