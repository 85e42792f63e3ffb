#include <ModuleWindowLayouts/Models/SavedLayout.h>

#include <QCoreApplication>
#include <QSet>

namespace ModuleWindowLayouts {

int SavedLayout::appCount() const
{
    QSet<QString> apps;
    for (const WindowRecord& window : windows)
        apps.insert(window.bundleID);
    return static_cast<int>(apps.size());
}

QString SavedLayout::contentSummary() const
{
    // Each count is its own text, so a translation can give both their plural forms. The counts
    // are plain variables: lupdate passes over a translate() whose count is a cast.
    const int windowCount = static_cast<int>(windows.size());
    const QString apps = QCoreApplication::translate("SavedLayout", "%n apps", nullptr, appCount());
    return QCoreApplication::translate("SavedLayout", "%n windows \u00B7 %1", nullptr, windowCount).arg(apps);
}

} // namespace ModuleWindowLayouts
