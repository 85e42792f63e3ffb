#include <ModuleCalendar/Store/VdirReading.h>

#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace ModuleCalendar {

namespace {

VdirReading::Error errorOf(int error)
{
    switch (error) {
    case ENOENT: return VdirReading::Error::missing;
    case ENOTDIR: return VdirReading::Error::notAFolder;
    case EACCES:
    case EPERM: return VdirReading::Error::refused;
    default: return VdirReading::Error::failed;
    }
}

qint64 nanoseconds(const struct timespec& time) { return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec; }

} // namespace

std::expected<QList<VdirReading::Entry>, VdirReading::Error> PosixVdirReader::list(const QString& folder,
                                                                                  qsizetype limit) const
{
    std::unique_ptr<DIR, int (*)(DIR*)> stream(::opendir(QFile::encodeName(folder).constData()), &::closedir);
    if (!stream)
        return std::unexpected(errorOf(errno));
    const int descriptor = ::dirfd(stream.get());
    QList<Entry> entries;
    while (true) {
        errno = 0;
        const dirent* found = ::readdir(stream.get());
        if (!found) {
            if (errno != 0)
                return std::unexpected(errorOf(errno));
            break;
        }
        const char* name = found->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        if (entries.size() >= limit)
            return std::unexpected(Error::tooLarge);
        struct stat status{};
        if (::fstatat(descriptor, name, &status, 0) != 0)
            continue; // a dangling link, or gone since it was listed
        Entry entry;
        entry.name = QFile::decodeName(name);
        entry.kind = S_ISDIR(status.st_mode)   ? Entry::Kind::folder
                     : S_ISREG(status.st_mode) ? Entry::Kind::file
                                               : Entry::Kind::other;
        entry.size = status.st_size;
        entry.modified = nanoseconds(status.st_mtim);
        entry.device = status.st_dev;
        entry.inode = status.st_ino;
        entries.append(std::move(entry));
    }
    return entries;
}

std::expected<QByteArray, VdirReading::Error> PosixVdirReader::read(const QString& file, qint64 limit) const
{
    // Non-blocking, so a pipe put where a file was never holds the worker.
    const int descriptor = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0)
        return std::unexpected(errorOf(errno));
    const std::unique_ptr<int, void (*)(int*)> closer(new int(descriptor), [](int* fd) {
        ::close(*fd);
        delete fd;
    });
    struct stat before{};
    if (::fstat(descriptor, &before) != 0)
        return std::unexpected(errorOf(errno));
    if (!S_ISREG(before.st_mode))
        return std::unexpected(Error::failed);
    if (before.st_size > limit)
        return std::unexpected(Error::tooLarge);
    QByteArray bytes;
    bytes.resize(static_cast<qsizetype>(before.st_size) + 1);
    qsizetype total = 0;
    while (total < bytes.size()) {
        const ssize_t got = ::read(descriptor, bytes.data() + total, static_cast<size_t>(bytes.size() - total));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return std::unexpected(errorOf(errno));
        }
        if (got == 0)
            break;
        total += got;
    }
    struct stat after{};
    // One byte more than the size, or a different size or time, means a writer was at work.
    if (total != before.st_size || ::fstat(descriptor, &after) != 0 || after.st_size != before.st_size
        || nanoseconds(after.st_mtim) != nanoseconds(before.st_mtim))
        return std::unexpected(Error::changed);
    bytes.resize(total);
    return bytes;
}

} // namespace ModuleCalendar
