#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace ModuleShelf {

// One remembered file or folder: where it was dropped from and a bookmark that follows it. The
// shelf never copies, moves or changes the file itself.
struct ShelfItem {
    QUuid id;
    QString path;
    // A HubCore::FileBookmark's data; none when the file could not be examined at the drop.
    std::optional<QByteArray> bookmark;
    QDateTime addedAt;

    bool operator==(const ShelfItem&) const = default;

    // Where the file is now, as raw path bytes: the bookmark's answer, else the stored path.
    // Touches the file system; keep it off the main thread where a mount may hang.
    QByteArray resolvedPath() const;
    // The kind of file by its name alone, for a file that is gone.
    QString contentType() const;
    // The last component of the stored path.
    QString fileName() const;

    QJsonObject toJson() const;
    // None for an object missing "id", "path" or "addedAt", or holding the wrong types.
    static std::optional<ShelfItem> fromJson(const QJsonValue& value);
};

// Seconds between 2001-01-01 00:00:00 UTC and the Unix epoch: the stored dates' reference.
inline constexpr double referenceDateOffset = 978307200.0;

} // namespace ModuleShelf
