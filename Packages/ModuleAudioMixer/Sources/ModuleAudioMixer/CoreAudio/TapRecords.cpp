/*
 * Keeps a list of app volume records in a JSON file that several running copies may share. A
 * change goes through update(), which takes a lock file, loads the list, lets the caller edit it
 * and saves the result. Loading distrusts the file: sizes, ranges and counts are checked, and a
 * record that does not read is dropped without losing the others. Saving writes a temporary file
 * and renames it over the old one. load() and save() take no lock themselves. ownerIsAlive() tells
 * whether the process that a record names still runs in this boot.
 */
#include <ModuleAudioMixer/CoreAudio/TapRecords.h>

#include <HubCore/Logging/HubLog.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <thread>

namespace ModuleAudioMixer::TapRecords {

namespace {

constexpr qint64 fileByteLimit = 1 << 20;
// Streams and keys read per record.
constexpr qsizetype maxEntries = 64;

const QLoggingCategory& log() { return HubCore::HubLog::logger(QStringLiteral("audioMixer")); }

// An integer in [low, high] or none.
std::optional<qint64> integer(const QJsonValue& value, qint64 low, qint64 high)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The range is checked on the double, before the cast, because casting a double that does not
    // fit is undefined. 3.0 passes as 3; 3.5 gives none.
    if (!std::isfinite(number) || number != std::floor(number) || number < low || number > high)
        return std::nullopt;
    return static_cast<qint64>(number);
}

// All or nothing: one bad level refuses the whole volume. A value that is no array reads as an
// empty one and is refused too.
std::optional<pa_cvolume> volumeFrom(const QJsonValue& value)
{
    const QJsonArray channels = value.toArray();
    // Must come before the cast to eight bits and the writes below, since `values` has room for
    // PA_CHANNELS_MAX levels.
    if (channels.isEmpty() || channels.size() > PA_CHANNELS_MAX)
        return std::nullopt;
    pa_cvolume volume{};
    volume.channels = static_cast<std::uint8_t>(channels.size());
    for (qsizetype c = 0; c < channels.size(); ++c) {
        const auto level = integer(channels[c], 0, PA_VOLUME_MAX);
        if (!level)
            return std::nullopt;
        volume.values[c] = static_cast<pa_volume_t>(*level);
    }
    return volume;
}

// Texts from the file are bounded as the server's own are.
QString boundedText(const QJsonValue& value) { return value.toString().left(256); }

// The owner, boot id and volume are required, and one bad stream refuses the whole record. An
// empty restore key is merely left out.
std::optional<TapRecord> recordFrom(const QJsonValue& value)
{
    const QJsonObject object = value.toObject();
    const auto owner = integer(object.value(QLatin1String("pid")), 1, INT32_MAX);
    const QString boot = object.value(QLatin1String("bootID")).toString();
    const auto volume = volumeFrom(object.value(QLatin1String("volume")));
    if (!owner || boot.isEmpty() || !volume)
        return std::nullopt;
    TapRecord record;
    record.ownerPid = static_cast<std::int32_t>(*owner);
    record.bootID = boot.left(64);
    record.volume = *volume;
    record.appID = boundedText(object.value(QLatin1String("app")));
    // An earlier version's record: one stream, no app.
    if (object.contains(QLatin1String("sinkInput"))) {
        // The highest 32-bit value is PA_INVALID_INDEX in libpulse, so it is not accepted as a
        // stream.
        const auto index = integer(object.value(QLatin1String("sinkInput")), 0, UINT32_MAX - 1);
        // 0 is accepted because a stream may name no valid process.
        const auto app = integer(object.value(QLatin1String("appPid")), 0, INT32_MAX);
        if (!index || !app)
            return std::nullopt;
        record.streams.push_back({static_cast<std::uint32_t>(*index), static_cast<std::int32_t>(*app)});
    }
    // A missing list reads as empty, so a record in the older form passes through here unchanged.
    // Entries past maxEntries are dropped silently.
    const QJsonArray streams = object.value(QLatin1String("streams")).toArray();
    for (qsizetype k = 0; k < std::min<qsizetype>(streams.size(), maxEntries); ++k) {
        const QJsonObject stream = streams[k].toObject();
        const auto index = integer(stream.value(QLatin1String("sinkInput")), 0, UINT32_MAX - 1);
        const auto app = integer(stream.value(QLatin1String("appPid")), 0, INT32_MAX);
        if (!index || !app)
            return std::nullopt;
        record.streams.push_back({static_cast<std::uint32_t>(*index), static_cast<std::int32_t>(*app)});
    }
    const QJsonArray keys = object.value(QLatin1String("restoreKeys")).toArray();
    for (qsizetype k = 0; k < std::min<qsizetype>(keys.size(), maxEntries); ++k)
        if (const QString key = boundedText(keys[k]); !key.isEmpty())
            record.restoreKeys.append(key);
    // With neither an app nor a stream, nothing would tell what the volume belongs to.
    if (record.appID.isEmpty() && record.streams.empty())
        return std::nullopt;
    return record;
}

// Writes only the list form, so a record read from the older form changes over at the next save.
// The field names must match those in recordFrom().
QJsonObject objectFrom(const TapRecord& record)
{
    QJsonArray volume;
    for (std::uint8_t c = 0; c < record.volume.channels; ++c)
        volume.append(static_cast<qint64>(record.volume.values[c]));
    QJsonArray streams;
    for (const TapRecord::Stream& stream : record.streams)
        streams.append(QJsonObject{{QStringLiteral("sinkInput"), static_cast<qint64>(stream.sinkInput)},
                                   {QStringLiteral("appPid"), stream.appPid}});
    return QJsonObject{{QStringLiteral("pid"), record.ownerPid},
                       {QStringLiteral("bootID"), record.bootID},
                       {QStringLiteral("app"), record.appID},
                       {QStringLiteral("volume"), volume},
                       {QStringLiteral("streams"), streams},
                       {QStringLiteral("restoreKeys"), QJsonArray::fromStringList(record.restoreKeys)}};
}

// The lock file is never replaced, unlike the records file that each save renames over, so
// every copy locks the same file. The kernel lets go of it when its holder dies.
class FileLock {
public:
    FileLock(const QString& path, std::chrono::milliseconds timeout)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        // The lock belongs to the open file, so a child program that inherited the descriptor
        // would keep it held; O_CLOEXEC prevents that.
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0)
            return;
        QDeadlineTimer deadline(timeout);
        // flock() has no timeout of its own, so this polls without blocking. The first try comes
        // before the deadline is looked at, so a timeout of 0 still gets one.
        while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || deadline.hasExpired()) {
                ::close(m_fd);
                m_fd = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ~FileLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // also lets go of the lock
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// QFile::copy() refuses to overwrite, so the previous copy goes first and only the latest is kept.
// The original stays until a save replaces it.
void keepUnreadable(const QString& path)
{
    const QString aside = path + QStringLiteral(".unreadable");
    QFile::remove(aside);
    QFile::copy(path, aside);
}

} // namespace

QString defaultPath()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative path would depend on the working directory, so it is ignored.
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/brimvale/taps.json");
}

// Empty when it cannot be read. recordFrom() refuses an empty boot id, so no loaded record matches
// that answer.
QString currentBootID()
{
    QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.read(64)).trimmed();
}

bool ownerIsAlive(const TapRecord& record)
{
    // Process ids start over at each boot, so an id from an earlier one may now belong to an
    // unrelated process.
    if (record.bootID != currentBootID())
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(record.ownerPid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    // "pid (name) S ...": the name may hold spaces and parentheses, the state follows the last ')'.
    const QByteArray line = stat.read(4096);
    // For "812 (a) b) S 1" the last ')' is at 9, so the state is read at 11.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0 || close + 2 >= line.size())
        return false;
    const char state = line.at(close + 2);
    // A zombie keeps its /proc entry until its parent collects it, but it no longer runs.
    return state != 'Z' && state != 'X' && state != 'x';
}

// Each function keeps the system call's convention, a negative result with errno set, because
// save() reports errno.
FileLayer FileLayer::live()
{
    FileLayer layer;
    layer.createExclusive = [](const QByteArray& path) {
        return ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    };
    layer.write = [](int fd, const char* data, std::size_t size) { return long(::write(fd, data, size)); };
    layer.sync = [](int fd) { return ::fsync(fd); };
    layer.close = [](int fd) { return ::close(fd); };
    layer.rename = [](const QByteArray& from, const QByteArray& to) {
        return ::rename(from.constData(), to.constData());
    };
    layer.remove = [](const QByteArray& path) { return ::unlink(path.constData()); };
    return layer;
}

std::vector<TapRecord> load(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(log) << "Cannot read the saved app volumes:" << HubCore::HubLog::privateValue(file.errorString());
        return {};
    }
    // Reads one byte past the limit, so that a file of exactly the limit can be told from a longer
    // one.
    const QByteArray bytes = file.read(fileByteLimit + 1);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (bytes.size() > fileByteLimit || error.error != QJsonParseError::NoError || !document.isObject()) {
        qCWarning(log) << "The saved app volumes are unreadable; kept aside as taps.json.unreadable";
        file.close();
        keepUnreadable(path);
        return {};
    }
    std::vector<TapRecord> records;
    for (const QJsonValue& value : document.object().value(QLatin1String("taps")).toArray()) {
        if (auto record = recordFrom(value))
            records.push_back(*record);
        else
            qCInfo(log) << "Skipped a saved app volume that does not read";
    }
    return records;
}

bool save(const QString& path, const std::vector<TapRecord>& records, const FileLayer& files)
{
    QJsonArray taps;
    for (const TapRecord& record : records)
        taps.append(objectFrom(record));
    const QByteArray bytes = QJsonDocument(QJsonObject{{QStringLiteral("taps"), taps}}).toJson();
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray target = QFile::encodeName(path);
    // In the target's own directory, since rename() cannot cross file systems. The process id
    // keeps two copies from sharing a temporary file.
    const QByteArray temporary = target + ".new-" + QByteArray::number(::getpid());
    const auto fail = [&](const char* step, int fd) {
        // Taken first, because closing and removing may overwrite errno.
        const int error = errno;
        if (fd >= 0)
            files.close(fd);
        files.remove(temporary);
        qCWarning(log) << "Cannot save the app volumes:" << step << "failed:" << std::strerror(error);
        return false;
    };
    // A leftover of a save that died on the way would stop the exclusive create.
    files.remove(temporary);
    const int fd = files.createExclusive(temporary);
    if (fd < 0)
        return fail("create", -1);
    // write() may take only part: if 600 of 1000 bytes go through, the next round starts at 600
    // with 400 left.
    for (qsizetype written = 0; written < bytes.size();) {
        const long done = files.write(fd, bytes.constData() + written, std::size_t(bytes.size() - written));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            // A write of 0 bytes sets no errno, so one is supplied for the message.
            if (done == 0)
                errno = ENOSPC;
            return fail("write", fd);
        }
        written += done;
    }
    // Synced before the rename, so a crash never leaves an empty or half file in its place.
    if (files.sync(fd) != 0)
        return fail("sync", fd);
    // On Linux the descriptor is gone even when close() fails, so -1 keeps fail() from closing it
    // again.
    if (files.close(fd) != 0)
        return fail("close", -1);
    if (files.rename(temporary, target) != 0)
        return fail("rename", -1);
    return true;
}

// The lock spans load, change and save, so two copies cannot overwrite each other's edits.
// `change` answers false when there is nothing to write, which counts as success. It must not call
// update() on the same path: the inner call opens the lock file anew and would wait out its
// timeout.
bool update(const QString& path, const std::function<bool(std::vector<TapRecord>&)>& change,
            std::chrono::milliseconds timeout)
{
    FileLock lock(path + QStringLiteral(".lock"), timeout);
    if (!lock.held()) {
        qCWarning(log) << "Cannot lock the saved app volumes:" << HubCore::HubLog::privateValue(path);
        return false;
    }
    std::vector<TapRecord> records = load(path);
    if (!change(records))
        return true;
    return save(path, records);
}

} // namespace ModuleAudioMixer::TapRecords
