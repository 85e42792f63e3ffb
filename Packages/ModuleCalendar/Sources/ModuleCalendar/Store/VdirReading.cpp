/*
 * Reads folders and files through POSIX calls and turns errno into the reader's own errors. list()
 * and entry() report what stat finds, while read() and stream() fetch contents and compare size
 * and modification time before and after, so a file seen to change meanwhile ends in
 * Error::changed. read() returns its bytes only after that check; stream() hands pieces over
 * before it, so what its consumer gathered counts only once the call succeeds.
 */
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

// Takes errno's value right after the failing call, before another can overwrite it. Codes without
// a case of their own, such as EIO, become failed.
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

// Widened before multiplying, so a narrow time_t cannot overflow: 2 s and 5 ns give 2'000'000'005.
qint64 nanoseconds(const struct timespec& time) { return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec; }

VdirReading::Entry entryOf(const QString& name, const struct stat& status)
{
    VdirReading::Entry entry;
    entry.name = name;
    entry.kind = S_ISDIR(status.st_mode)   ? VdirReading::Entry::Kind::folder
                 : S_ISREG(status.st_mode) ? VdirReading::Entry::Kind::file
                                           : VdirReading::Entry::Kind::other;
    entry.size = status.st_size;
    entry.modified = nanoseconds(status.st_mtim);
    entry.device = status.st_dev;
    entry.inode = status.st_ino;
    return entry;
}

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
        // readdir returns null both at the end and on an error; only errno, cleared beforehand,
        // tells them apart.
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
        // Checked before adding, so a folder with exactly limit entries passes, and one more name
        // fails the whole listing instead of cutting it short.
        if (entries.size() >= limit)
            return std::unexpected(Error::tooLarge);
        struct stat status {};
        // Looks the name up relative to the open folder and, with flags 0, follows links, so a
        // link to a file counts as a file.
        if (::fstatat(descriptor, name, &status, 0) != 0)
            continue; // a dangling link, or gone since it was listed
        entries.append(entryOf(QFile::decodeName(name), status));
    }
    return entries;
}

std::expected<VdirReading::Entry, VdirReading::Error> PosixVdirReader::entry(const QString& path) const
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::unexpected(errorOf(errno));
    // The part after the last slash, so a/b.ics is named b.ics.
    return entryOf(path.section(u'/', -1), status);
}

namespace {

// A regular file opened for reading, with its size and time at the opening.
struct OpenedFile {
    int descriptor = -1;
    struct stat before {};

    OpenedFile() = default;
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;
    ~OpenedFile()
    {
        if (descriptor >= 0)
            ::close(descriptor);
    }

    // What was read since the opening, when the file then still looks the same; a different
    // size or time means a writer was at work.
    bool isUnchanged(qint64 total) const
    {
        struct stat after {};
        // Asks the descriptor, not the path, so another file renamed into place meanwhile does not
        // count as a change: the one opened was still read whole.
        return total == before.st_size && ::fstat(descriptor, &after) == 0 && after.st_size == before.st_size
               && nanoseconds(after.st_mtim) == nanoseconds(before.st_mtim);
    }
};

std::expected<void, VdirReading::Error> openRegular(const QString& file, qint64 limit, OpenedFile& opened)
{
    // Non-blocking, so a pipe put where a file was never holds the worker.
    opened.descriptor = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (opened.descriptor < 0)
        return std::unexpected(errorOf(errno));
    if (::fstat(opened.descriptor, &opened.before) != 0)
        return std::unexpected(errorOf(errno));
    // Checked on the opened descriptor, so nothing can be swapped in between the check and the
    // reading. The caller's OpenedFile closes it on these early returns.
    if (!S_ISREG(opened.before.st_mode))
        return std::unexpected(VdirReading::Error::failed);
    if (opened.before.st_size > limit)
        return std::unexpected(VdirReading::Error::tooLarge);
    return {};
}

// Reads up to `size` bytes; 0 at the end.
std::expected<qsizetype, VdirReading::Error> readSome(int descriptor, char* into, qsizetype size)
{
    while (true) {
        const ssize_t got = ::read(descriptor, into, static_cast<size_t>(size));
        if (got >= 0)
            return static_cast<qsizetype>(got);
        if (errno != EINTR)
            return std::unexpected(errorOf(errno));
    }
}

} // namespace

std::expected<QByteArray, VdirReading::Error> PosixVdirReader::read(const QString& file, qint64 limit) const
{
    OpenedFile opened;
    if (auto made = openRegular(file, limit, opened); !made)
        return std::unexpected(made.error());
    QByteArray bytes;
    // One byte more than the size, so a file that grew is noticed.
    bytes.resize(static_cast<qsizetype>(opened.before.st_size) + 1);
    qsizetype total = 0;
    // A read may return less than asked, hence the loop. For 10 bytes the buffer has 11: an
    // unchanged file fills 10 and then reads 0, a grown one fills 11 and fails the check below.
    while (total < bytes.size()) {
        const auto got = readSome(opened.descriptor, bytes.data() + total, bytes.size() - total);
        if (!got)
            return std::unexpected(got.error());
        if (*got == 0)
            break;
        total += *got;
    }
    if (!opened.isUnchanged(total))
        return std::unexpected(Error::changed);
    bytes.resize(total);
    return bytes;
}

std::expected<void, VdirReading::Error> PosixVdirReader::stream(const QString& file, qint64 limit,
                                                                const Consumer& consume) const
{
    OpenedFile opened;
    if (auto made = openRegular(file, limit, opened); !made)
        return std::unexpected(made.error());
    QByteArray piece(pieceSize, Qt::Uninitialized);
    qint64 total = 0;
    while (true) {
        const auto got = readSome(opened.descriptor, piece.data(), piece.size());
        if (!got)
            return std::unexpected(got.error());
        if (*got == 0)
            break;
        total += *got;
        // Grown past the size it had when opened: a writer is at work.
        if (total > opened.before.st_size)
            return std::unexpected(Error::changed);
        // A consumer that returns false ends the reading as a success, without the check for
        // changes, so the caller has to know that it stopped early.
        if (!consume(QByteArrayView(piece.constData(), *got)))
            return {};
    }
    if (!opened.isUnchanged(total))
        return std::unexpected(Error::changed);
    return {};
}

} // namespace ModuleCalendar
