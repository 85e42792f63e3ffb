/*
 * Maps each kind of issue to its short translated label.
 */
#include <ModuleServerMonitor/Models/ServerIssue.h>

namespace ModuleServerMonitor {

QString ServerIssue::Kind::label() const
{
    switch (m_case) {
    case Case::unreachable: return tr("No response");
    case Case::localNetwork: return tr("Local network");
    case Case::disk: return tr("Disk");
    case Case::memory: return tr("RAM");
    case Case::certificate: return tr("SSL");
    case Case::domain: return tr("Domain");
    case Case::http: return tr("HTTP");
    }
    // Reached only by a value outside the enumerators; without a default, compilers can warn about
    // an unhandled case.
    return {};
}

} // namespace ModuleServerMonitor
