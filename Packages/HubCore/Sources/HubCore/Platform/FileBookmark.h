#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <expected>
#include <optional>

namespace HubCore {

// A lasting reference to a file or folder the user chose, kept as data in the settings.
//
// It stores the path's raw bytes (names that are not UTF-8 survive), and the device and inode
// the path had when the bookmark was made. Resolving answers, in this order:
//   1. the stored path, while it still names the same device and inode;
//   2. else the entry with that device and inode in the stored parent folder (one listing of
//      it), so a rename inside that folder is followed;
//   3. else `notFound`; callers then fall back to `path()`.
// Nothing is followed across folders, and a path that names another file now is not taken for
// the bookmarked one. Values are plain and thread-safe; `resolve()` touches the file system.
class FileBookmark {
public:
    enum class Error {
        // `make`: the path cannot be examined (missing, no permission).
        unavailable,
        // `resolve`: neither the stored path nor its parent folder holds the file any more.
        notFound,
    };

    struct Resolution {
        QByteArray path;
        // The file was found under another name than the stored one.
        bool renamed = false;
    };

    // A bookmark of the file or folder that `path` names now (symbolic links followed).
    static std::expected<FileBookmark, Error> make(const QByteArray& path);
    static std::expected<FileBookmark, Error> make(const QString& path);
    // Reads `data()`; nothing for data of another form, another version or a bad path.
    static std::optional<FileBookmark> fromData(const QByteArray& data);

    // The stored form, versioned; what `fromData` reads.
    QByteArray data() const;

    // The path as it was stored, raw bytes and as text (for showing; not for opening).
    const QByteArray& path() const { return m_path; }
    QString pathText() const;
    std::uint64_t device() const { return m_device; }
    std::uint64_t inode() const { return m_inode; }

    std::expected<Resolution, Error> resolve() const;

    // An existing directory that can be listed: what counts as a reachable folder.
    static bool isListableDirectory(const QByteArray& path);

    bool operator==(const FileBookmark&) const = default;

private:
    FileBookmark(QByteArray path, std::uint64_t device, std::uint64_t inode);

    QByteArray m_path;
    std::uint64_t m_device = 0;
    std::uint64_t m_inode = 0;
};

} // namespace HubCore
