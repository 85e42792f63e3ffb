#pragma once

#include <QString>
#include <QtGlobal>

namespace NotchKit {

// One item of a folder listing.
struct FolderEntry {
    QString name;
    // Bytes; 0 when it cannot be read.
    qint64 size = 0;
    bool isDirectory = false;

    friend bool operator==(const FolderEntry&, const FolderEntry&) = default;
};

} // namespace NotchKit
