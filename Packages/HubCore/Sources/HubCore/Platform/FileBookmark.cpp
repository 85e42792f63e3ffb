/*
 * Remembers a file by its path together with its device and inode, and finds it again after a
 * rename within its folder. make() takes the identity from stat, data() and fromData() carry it
 * through a versioned binary form, and resolve() compares it with what the disk holds now. Paths
 * stay raw bytes on the whole way to the system calls.
 */
#include <HubCore/Platform/FileBookmark.h>

#include <QDataStream>
#include <QFile>
#include <QIODevice>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>

namespace HubCore {

namespace {

// "BVBM" and a version; a reader refuses any other.
constexpr quint32 magic = 0x4256424d;
constexpr quint8 version = 1;
constexpr qsizetype maximumPathBytes = 4096;

// A path with a NUL inside would be cut there by the system calls and so name another file.
bool validPath(const QByteArray& path)
{
    return !path.isEmpty() && path.size() <= maximumPathBytes && !path.contains('\0');
}

std::optional<struct stat> statOf(const QByteArray& path)
{
    struct stat st {};
    if (::stat(path.constData(), &st) != 0)
        return std::nullopt;
    return st;
}

// "/a/b/" gives "/a", "/a" gives "/", and a bare "b" gives ".". Of doubled slashes one may stay at
// the end, as in "/a/" from "/a//b".
QByteArray parentOf(const QByteArray& path)
{
    QByteArray trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith('/'))
        trimmed.chop(1);
    const qsizetype slash = trimmed.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return trimmed.left(slash);
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

} // namespace

FileBookmark::FileBookmark(QByteArray path, std::uint64_t device, std::uint64_t inode)
    : m_path(std::move(path))
    , m_device(device)
    , m_inode(inode)
{
}

std::expected<FileBookmark, FileBookmark::Error> FileBookmark::make(const QByteArray& path)
{
    if (!validPath(path))
        return std::unexpected(Error::unavailable);
    const auto st = statOf(path);
    if (!st)
        return std::unexpected(Error::unavailable);
    return FileBookmark(path, std::uint64_t(st->st_dev), std::uint64_t(st->st_ino));
}

std::expected<FileBookmark, FileBookmark::Error> FileBookmark::make(const QString& path)
{
    return make(QFile::encodeName(path));
}

std::optional<FileBookmark> FileBookmark::fromData(const QByteArray& data)
{
    QDataStream in(data);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 readMagic = 0;
    quint8 readVersion = 0;
    quint64 device = 0;
    quint64 inode = 0;
    QByteArray path;
    in >> readMagic >> readVersion;
    // Magic and version are settled first, as the layout of the remaining fields depends on them.
    if (in.status() != QDataStream::Ok || readMagic != magic || readVersion != version)
        return std::nullopt;
    in >> device >> inode >> path;
    // Bytes left over after the path also make the data invalid.
    if (in.status() != QDataStream::Ok || !in.atEnd() || !validPath(path))
        return std::nullopt;
    return FileBookmark(path, device, inode);
}

QByteArray FileBookmark::data() const
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    // Pinned to the same stream version as in fromData(), so that stored data stays readable under
    // a newer Qt.
    out.setVersion(QDataStream::Qt_6_4);
    out << magic << version << quint64(m_device) << quint64(m_inode) << m_path;
    return data;
}

QString FileBookmark::pathText() const { return QFile::decodeName(m_path); }

std::expected<FileBookmark::Resolution, FileBookmark::Error> FileBookmark::resolve() const
{
    const auto same = [this](const struct stat& st) {
        return std::uint64_t(st.st_dev) == m_device && std::uint64_t(st.st_ino) == m_inode;
    };
    if (const auto st = statOf(m_path); st && same(*st))
        return Resolution{m_path, false};

    const QByteArray parent = parentOf(m_path);
    std::unique_ptr<DIR, DirCloser> dir(::opendir(parent.constData()));
    if (!dir)
        return std::unexpected(Error::notFound);
    // The descriptor belongs to the DIR and is closed with it; it must not be closed separately.
    const int dirFd = ::dirfd(dir.get());
    while (const dirent* entry = ::readdir(dir.get())) {
        // The inode in the listing is a cheap first filter that spares a stat for each entry. "."
        // and ".." are left out because they name the folder itself and its parent, not an entry
        // in it.
        if (std::uint64_t(entry->d_ino) != m_inode || std::strcmp(entry->d_name, ".") == 0
            || std::strcmp(entry->d_name, "..") == 0)
            continue;
        // d_ino of a mount point is the covered inode: check what the name really opens.
        struct stat st {};
        // With flags 0 symbolic links are followed, as stat does in make(), so both identities are
        // taken the same way.
        if (::fstatat(dirFd, entry->d_name, &st, 0) != 0 || !same(st))
            continue;
        QByteArray found = parent;
        if (!found.endsWith('/'))
            found += '/';
        // Copied at once, since the entry's name lasts only until the next readdir or the closing
        // of the folder.
        found += entry->d_name;
        return Resolution{found, true};
    }
    return std::unexpected(Error::notFound);
}

bool FileBookmark::isListableDirectory(const QByteArray& path)
{
    if (!validPath(path))
        return false;
    // Opening is the whole test: it fails for a plain file, a missing path or a folder without
    // read permission.
    std::unique_ptr<DIR, DirCloser> dir(::opendir(path.constData()));
    return dir != nullptr;
}

} // namespace HubCore
