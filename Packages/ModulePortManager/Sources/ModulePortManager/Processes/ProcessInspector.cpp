/*
 * Reads a process's state, parent, start time and executable from its directory under the proc
 * root. stat() is the base: it reads the stat file, parseStat() takes it apart, and identity(),
 * isAlive() and parentPID() derive their answers from a fresh read. Nothing is cached, so two
 * calls can meet different processes under one pid; comparing identities tells them apart.
 */
#include <ModulePortManager/Processes/ProcessInspector.h>

#include <QFile>
#include <QList>

#include <cerrno>
#include <limits>

#include <fcntl.h>
#include <unistd.h>

namespace ModulePortManager {

namespace {

// Far more than any stat line; a longer one is not a stat file.
constexpr qsizetype statLimit = 4096;

// Asks for one byte more than the limit, so 4096 bytes are accepted and a longer file is refused
// instead of being cut short.
std::optional<QByteArray> readBounded(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray bytes(statLimit + 1, '\0');
    qsizetype filled = 0;
    // read() may return less than was asked, so this goes on until end of file or a full buffer. A
    // read interrupted by a signal is simply tried again.
    while (filled < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        filled += n;
    }
    ::close(fd);
    if (filled > statLimit)
        return std::nullopt;
    bytes.truncate(filled);
    return bytes;
}

// Accepts digits only, so a sign or a space gives none. Twenty digits is the length of the largest
// 64-bit value, 18446744073709551615.
template <typename T>
std::optional<T> unsignedField(QByteArrayView text)
{
    if (text.isEmpty() || text.size() > 20)
        return std::nullopt;
    unsigned long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const unsigned digit = unsigned(c - '0');
        // Tested before the multiplication, because unsigned arithmetic would wrap round silently;
        // a 20-digit number above the maximum stops here.
        if (value > (std::numeric_limits<unsigned long long>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    if (value > std::numeric_limits<T>::max())
        return std::nullopt;
    return static_cast<T>(value);
}

} // namespace

// Hashes the same three fields that equality compares, so equal identities get equal hashes.
size_t qHash(const ProcessIdentity& identity, size_t seed) noexcept
{
    return qHashMulti(seed, identity.pid, identity.startSeconds, identity.startMicroseconds);
}

ProcessInspector::ProcessInspector(QString procRoot) : m_procRoot(std::move(procRoot)) {}

QByteArray ProcessInspector::procPath(std::int32_t pid, const char* file) const
{
    return QFile::encodeName(m_procRoot) + '/' + QByteArray::number(pid) + '/' + file;
}

std::optional<ProcessInspector::Stat> ProcessInspector::parseStat(QByteArrayView contents)
{
    // The last ")" ends the command, as the command can hold one itself: in "7 (a) b) S 1" the
    // fields start at S.
    const qsizetype close = contents.lastIndexOf(')');
    if (close < 0 || contents.indexOf('(') < 0 || contents.indexOf('(') > close)
        return std::nullopt;
    // After the command: state (field 3), parent (4), … start time (22).
    const QList<QByteArray> fields = contents.sliced(close + 1).toByteArray().simplified().split(' ');
    // Field n of the stat line sits at index n - 3, so the start time, field 22, is at index 19
    // and at least 20 entries are needed.
    if (fields.size() < 20 || fields[0].size() != 1)
        return std::nullopt;
    const auto parent = unsignedField<std::int32_t>(fields[1]);
    const auto ticks = unsignedField<std::uint64_t>(fields[19]);
    if (!parent || !ticks)
        return std::nullopt;
    return Stat{fields[0].at(0), *parent, *ticks};
}

ProcessIdentity ProcessInspector::identityFromTicks(std::int32_t pid, std::uint64_t ticks, long ticksPerSecond)
{
    // 12345 ticks at 100 a second give 123 seconds and 450000 microseconds. sysconf() returns -1
    // on failure; the fallback to 100 also rules out a division by zero.
    const auto hz = static_cast<std::uint64_t>(ticksPerSecond > 0 ? ticksPerSecond : 100);
    return {pid, ticks / hz, (ticks % hz) * 1'000'000 / hz};
}

std::optional<ProcessInspector::Stat> ProcessInspector::stat(std::int32_t pid) const
{
    if (pid < 1)
        return std::nullopt;
    const auto contents = readBounded(procPath(pid, "stat"));
    if (!contents)
        return std::nullopt;
    return parseStat(*contents);
}

std::optional<ProcessIdentity> ProcessInspector::identity(std::int32_t pid) const
{
    const auto s = stat(pid);
    if (!s)
        return std::nullopt;
    return identityFromTicks(pid, s->startTicks, ::sysconf(_SC_CLK_TCK));
}

// The start time must match exactly, so a later process with the same pid counts as not alive.
// Both sides must be converted with the same tick rate.
bool ProcessInspector::isAlive(const ProcessIdentity& identity) const
{
    const auto s = stat(identity.pid);
    if (!s || s->state == 'Z' || s->state == 'X' || s->state == 'x')
        return false;
    return identityFromTicks(identity.pid, s->startTicks, ::sysconf(_SC_CLK_TCK)) == identity;
}

std::optional<QByteArray> ProcessInspector::executablePath(std::int32_t pid) const
{
    if (pid < 1)
        return std::nullopt;
    QByteArray target(4096, '\0');
    const ssize_t n = ::readlink(procPath(pid, "exe").constData(), target.data(), size_t(target.size()));
    if (n < 1)
        return std::nullopt;
    // readlink() writes no terminating zero, so its return value is the only record of the length.
    target.truncate(n);
    // A program rebuilt or upgraded under a running process: the path it was started from still
    // says where it came from.
    static constexpr QByteArrayView deleted(" (deleted)");
    // A target that is nothing but the suffix is kept, so a returned path is not empty.
    if (target.endsWith(deleted) && target.size() > deleted.size())
        target.chop(deleted.size());
    return target;
}

std::optional<std::int32_t> ProcessInspector::parentPID(std::int32_t pid) const
{
    const auto s = stat(pid);
    if (!s)
        return std::nullopt;
    return s->parentPID;
}

} // namespace ModulePortManager
