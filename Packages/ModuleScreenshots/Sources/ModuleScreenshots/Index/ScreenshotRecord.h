#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

namespace ModuleScreenshots {

// One indexed screenshot file.
struct ScreenshotRecord {
    std::int64_t id = 0;
    QString path;
    // Where the file was before it was moved for the user; absent when it was not moved.
    std::optional<QString> originalPath;
    // The file's base name.
    QString title;
    // The recognised text, possibly empty.
    QString text;
    QDateTime createdAt;

    bool operator==(const ScreenshotRecord&) const = default;
};

} // namespace ModuleScreenshots
