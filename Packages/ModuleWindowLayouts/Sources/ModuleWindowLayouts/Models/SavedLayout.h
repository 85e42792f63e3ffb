#pragma once

#include <ModuleWindowLayouts/Geometry/DisplaySetup.h>
#include <ModuleWindowLayouts/Models/WindowRecord.h>

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

namespace ModuleWindowLayouts {

// A named snapshot of the windows on one display setup; only the setup's fingerprint decides
// which setup it belongs to.
struct SavedLayout {
    QUuid id;
    QString name;
    DisplaySetup setup;
    // In capture order.
    QList<WindowRecord> windows;
    // UTC, to the millisecond.
    QDateTime savedAt;
    // The layout that comes back by itself when its setup returns.
    bool restoresAutomatically = false;

    // Distinct applications among the windows.
    int appCount() const;
    // "5 windows · 3 apps", in the application's language.
    QString contentSummary() const;

    bool operator==(const SavedLayout&) const = default;
};

inline size_t qHash(const SavedLayout& layout, size_t seed = 0) noexcept
{
    return qHashMulti(seed, layout.id, layout.name, layout.setup, layout.windows, layout.savedAt,
                      layout.restoresAutomatically);
}

} // namespace ModuleWindowLayouts
