#pragma once

#include <NotchKit/SystemEvents/FolderListing.h>

#include <QString>

#include <optional>

namespace NotchKit {

// The folder finished downloads land in. Making it touches no file.
class DownloadsFolder final : public FolderListing {
public:
    // Without a location: the user's download directory, or "Downloads" in the home directory.
    explicit DownloadsFolder(std::optional<QString> location = std::nullopt);

    const QString& location() const { return m_location; }

    // Without dot-files, in the order the file system gives. None when the folder cannot be
    // opened: missing, a regular file, or refused.
    static Listing listNow(const QString& location);
    void list(QObject* context, Done done) override;

private:
    QString m_location;
};

} // namespace NotchKit
