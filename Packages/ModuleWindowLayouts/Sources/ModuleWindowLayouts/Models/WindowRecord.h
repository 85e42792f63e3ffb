#pragma once

#include <QHashFunctions>
#include <QString>

namespace ModuleWindowLayouts {

// One saved window: its application and title, and its frame in root-window pixels with the
// top-left corner as origin.
struct WindowRecord {
    QString bundleID;
    QString appName;
    // May be empty.
    QString title;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    // Maximized both ways when saved: it comes back maximized, on the monitor of its frame.
    bool maximized = false;

    bool operator==(const WindowRecord&) const = default;
};

// Qt hashes 0 and -0 alike, so equal records hash alike.
inline size_t qHash(const WindowRecord& record, size_t seed = 0) noexcept
{
    return qHashMulti(seed, record.bundleID, record.appName, record.title, record.x, record.y, record.width,
                      record.height, record.maximized);
}

} // namespace ModuleWindowLayouts
