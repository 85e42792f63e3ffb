#pragma once

#include <QByteArray>
#include <QString>

#include <expected>
#include <optional>
#include <utility>
#include <sys/types.h>

// The application's own data files: made readable by the user alone (files 0600, folders made
// for them 0700, whatever the umask and whoever made the parent), written atomically with every
// step checked, and read only when they are regular files, so a FIFO or a device in their place
// can neither block nor feed the reader.
namespace HubCore::PrivateFile {

struct Error {
    enum class Kind {
        // Nothing at the path.
        absent,
        // Something other than a regular file is there (a FIFO, a device, a folder, a socket).
        notRegularFile,
        // Bigger than the reader's bound.
        tooLarge,
        // Any failing system call; `code` holds its errno.
        failed,
    };
    Kind kind = Kind::failed;
    // What was being done ("write", "rename", …), for the log.
    QString step;
    int code = 0;

    // One line for the log: the step and the system's message.
    QString describe() const;
};

// Identifies one version of a file: an atomic replace gives a new inode, a write in place a new
// time or size.
struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    qint64 modifiedNanoseconds = 0;
    qint64 size = 0;
    friend bool operator==(const Identity&, const Identity&) = default;
};

struct Contents {
    QByteArray bytes;
    Identity identity;
};

// Makes `folder` and any missing parent, each new one 0700. An existing folder keeps its mode.
std::expected<void, Error> makeFolder(const QString& folder);

// Reads a regular file of at most `limit` bytes. Opens without blocking and checks the type of
// what it opened, so nothing else is ever read from.
std::expected<Contents, Error> read(const QString& path, qint64 limit = 64 * 1024 * 1024);

// The identity of what is at `path` now; none when nothing is there or it cannot be asked.
std::optional<Identity> identity(const QString& path);

// Replaces `path` by `bytes`: a new 0600 file beside it, every write, the sync and the close
// checked, then renamed over the old one. On any failure the old file is left as it was and the
// new one removed. Makes the folder (0700) when it is missing. Answers the new file's identity.
std::expected<Identity, Error> replace(const QString& path, const QByteArray& bytes);

// An exclusive advisory lock (flock) on a lock file that is created 0600 when missing; released
// when the value goes. Waits at most `timeoutMilliseconds` for another holder.
class Lock {
public:
    static std::expected<Lock, Error> acquire(const QString& lockPath, int timeoutMilliseconds = 2000);

    Lock(Lock&& other) noexcept : m_descriptor(std::exchange(other.m_descriptor, -1)) {}
    Lock& operator=(Lock&& other) noexcept;
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    ~Lock();

private:
    explicit Lock(int descriptor) : m_descriptor(descriptor) {}
    int m_descriptor = -1;
};

} // namespace HubCore::PrivateFile
