#include <ModuleWindowLayouts/Models/SavedLayout.h>

#include <QSet>

namespace ModuleWindowLayouts {

int SavedLayout::appCount() const
{
    QSet<QString> apps;
    for (const WindowRecord& window : windows)
        apps.insert(window.bundleID);
    return static_cast<int>(apps.size());
}

} // namespace ModuleWindowLayouts
