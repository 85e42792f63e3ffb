/*
 * Reads, replaces and locks files through system calls, reporting each failure as an Error with
 * the step and its code. replace() makes the folder, writes a temporary file beside the target and
 * renames it into place; read() and identity() describe a file by the same Identity, so a caller
 * can tell whether it changed in between. A Lock does not guard these functions by itself: callers
 * that read, merge and replace must hold one across the whole sequence.
 */
#include <HubCore/Platform/PrivateFile.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace HubCore::PrivateFile {

namespace {

// The default argument takes errno at the call, so this must be called before anything else can
// change errno. ENOENT counts as absent whatever the step was.
Error failure(const char* step, int code = errno)
{
    return {code == ENOENT ? Error::Kind::absent : Error::Kind::failed, QString::fromLatin1(step), code};
}

Identity identityOf(const struct stat& info)
{
    // Seconds and nanoseconds are joined into one number: 2 s and 5 ns give 2000000005.
    return {info.st_dev, info.st_ino, static_cast<qint64>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
            static_cast<qint64>(info.st_size)};
}

const char* typeName(mode_t mode)
{
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISSOCK(mode))
        return "a socket";
    return "no regular file";
}

// Closes on every path out.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    // Leaves -1 behind, so the destructor does not close the number again; by then it could belong
    // to another open file.
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// One write may take only part of the data: if 4 of 10 bytes are taken, the loop goes on at byte 4
// with 6 left. On false, errno holds the reason for failure().
bool writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0) {
            // A write of zero bytes sets no errno, so one is supplied here; otherwise the loop
            // could spin or the log show a stale reason.
            errno = ENOSPC;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// A symbolic link is written through, as the user who made it means.
QString resolvedTarget(const QString& path)
{
    const QFileInfo info(path);
    // exists() follows the link, so a dangling link is not resolved and the path itself is used.
    if (info.isSymLink() && info.exists())
        return info.canonicalFilePath();
    return path;
}

} // namespace

QString Error::describe() const
{
    switch (kind) {
    case Kind::absent: return QStringLiteral("%1: no such file").arg(step);
    // For this kind `code` holds the file's mode, not an errno, which is why typeName() reads it.
    case Kind::notRegularFile:
        return QStringLiteral("%1: it is %2, not a regular file")
            .arg(step, QString::fromLatin1(typeName(static_cast<mode_t>(code))));
    case Kind::tooLarge: return QStringLiteral("%1: the file is too large").arg(step);
    case Kind::failed: break;
    }
    return QStringLiteral("%1: %2").arg(step, QString::fromLocal8Bit(std::strerror(code)));
}

std::expected<void, Error> makeFolder(const QString& folder)
{
    const QString absolute = QDir::cleanPath(QDir(folder).absolutePath());
    const QStringList parts = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path;
    // Goes from the root down, so each parent exists before its child: /a/b/c checks or makes /a,
    // /a/b, then /a/b/c. stat() follows links, so a link to a folder counts as one.
    for (const QString& part : parts) {
        path += QLatin1Char('/') + part;
        const QByteArray encoded = QFile::encodeName(path);
        struct stat info {};
        if (::stat(encoded.constData(), &info) == 0) {
            if (!S_ISDIR(info.st_mode))
                return std::unexpected(Error{Error::Kind::failed, QStringLiteral("make the folder"), ENOTDIR});
            continue;
        }
        // EEXIST is no failure: another process may have made the folder since the stat() above.
        if (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST)
            return std::unexpected(failure("make the folder"));
    }
    return {};
}

std::expected<Contents, Error> read(const QString& path, qint64 limit)
{
    // Non-blocking, so a FIFO opens at once and is refused below instead of waiting for a writer.
    Descriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0)
        return std::unexpected(failure("open"));
    struct stat info {};
    // Asks the open descriptor, not the path, so the type and size belong to the very file that is
    // read even if the path is replaced meanwhile.
    if (::fstat(fd.get(), &info) != 0)
        return std::unexpected(failure("inspect"));
    if (!S_ISREG(info.st_mode))
        return std::unexpected(
            Error{Error::Kind::notRegularFile, QStringLiteral("open"), static_cast<int>(info.st_mode)});
    if (info.st_size > limit)
        return std::unexpected(Error{Error::Kind::tooLarge, QStringLiteral("read"), EFBIG});
    Contents contents;
    contents.identity = identityOf(info);
    contents.bytes.reserve(static_cast<qsizetype>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return std::unexpected(failure("read"));
        }
        if (got == 0)
            break;
        // Checked again for each block, because the file can grow after its size was taken. A file
        // of exactly `limit` bytes still passes.
        if (contents.bytes.size() + got > limit)
            return std::unexpected(Error{Error::Kind::tooLarge, QStringLiteral("read"), EFBIG});
        contents.bytes.append(buffer, static_cast<qsizetype>(got));
    }
    return contents;
}

std::optional<Identity> identity(const QString& path)
{
    struct stat info {};
    // Follows links as the open in read() does, so both give the same Identity for an unchanged
    // file.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return identityOf(info);
}

std::expected<Identity, Error> replace(const QString& path, const QByteArray& bytes)
{
    const QString target = resolvedTarget(path);
    const QString folder = QFileInfo(target).absolutePath();
    if (auto made = makeFolder(folder); !made)
        return std::unexpected(made.error());

    const QByteArray finalName = QFile::encodeName(target);
    // Made in the target's own folder because rename() cannot cross file systems. For
    // defaults.json the name begins .defaults.json.new- and mkostemp() fills in the X's in place.
    QByteArray temporary = QFile::encodeName(folder + QStringLiteral("/.") + QFileInfo(target).fileName())
                           + ".new-XXXXXX";
    Descriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0)
        return std::unexpected(failure("create the new file"));
    const auto discard = [&](const char* step) {
        // Taken before unlink(), which could overwrite errno.
        const Error error = failure(step);
        ::unlink(temporary.constData());
        return std::unexpected(error);
    };
    if (::fchmod(fd.get(), 0600) != 0)
        return discard("set the new file's mode");
    if (!writeAll(fd.get(), bytes))
        return discard("write");
    // A full disk or a quota may only show here, once the data has to reach the disk.
    if (::fsync(fd.get()) != 0)
        return discard("sync");
    // Released first, so that the descriptor is closed once only, here, where the result can be
    // checked.
    if (::close(fd.release()) != 0)
        return discard("close");
    // The rename is atomic: a reader opening the path gets the whole old file or the whole new
    // one. It comes after the sync so that the name never points at data whose write has failed.
    if (::rename(temporary.constData(), finalName.constData()) != 0)
        return discard("put the new file in place");
    struct stat info {};
    // The replace has already succeeded, so a failing stat() is no error. The empty identity does
    // not match the real file, which makes JsonFileDefaults read it again at its next save.
    if (::stat(finalName.constData(), &info) != 0)
        return Identity{};
    return identityOf(info);
}

std::expected<Lock, Error> Lock::acquire(const QString& lockPath, int timeoutMilliseconds)
{
    if (auto made = makeFolder(QFileInfo(lockPath).absolutePath()); !made)
        return std::unexpected(made.error());
    // O_NOFOLLOW makes the open fail if the last part of the path is a symbolic link. O_NONBLOCK
    // concerns only the open; it is LOCK_NB below that keeps flock() from waiting.
    Descriptor fd(::open(QFile::encodeName(lockPath).constData(),
                         O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW, 0600));
    if (fd.get() < 0)
        return std::unexpected(failure("open the lock file"));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return std::unexpected(failure("inspect the lock file"));
    if (!S_ISREG(info.st_mode))
        return std::unexpected(
            Error{Error::Kind::notRegularFile, QStringLiteral("open the lock file"), static_cast<int>(info.st_mode)});

    timespec start{};
    // The monotonic clock is not moved by changes to the system time, so the wait can neither end
    // early nor drag on because of one.
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0)
            return Lock(fd.release());
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return std::unexpected(failure("lock"));
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        // The nanosecond part may be negative and still adds up: from 1.9 s to 3.1 s gives 2000 -
        // 800 = 1200 ms. The test follows an attempt, so a timeout of 0 still tries once.
        const qint64 waited = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1'000'000;
        if (waited >= timeoutMilliseconds)
            return std::unexpected(
                Error{Error::Kind::failed, QStringLiteral("lock (another copy holds it)"), EWOULDBLOCK});
        // Holders keep it for one write; a short pause is enough.
        const timespec pause{0, 5'000'000};
        ::nanosleep(&pause, nullptr);
    }
}

// Closes its own descriptor first, which gives up any lock held so far, then takes over the
// other's. Without the self-check, a move onto itself would close the lock it should keep.
Lock& Lock::operator=(Lock&& other) noexcept
{
    if (this != &other) {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = std::exchange(other.m_descriptor, -1);
    }
    return *this;
}

Lock::~Lock()
{
    // Closing the last descriptor of the open file releases the flock.
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

} // namespace HubCore::PrivateFile
