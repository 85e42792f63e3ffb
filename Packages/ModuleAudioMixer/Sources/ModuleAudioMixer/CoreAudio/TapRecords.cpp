#include <ModuleAudioMixer/CoreAudio/TapRecords.h>

#include <HubCore/Logging/HubLog.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cmath>
#include <thread>

namespace ModuleAudioMixer::TapRecords {

namespace {

constexpr qint64 fileByteLimit = 1 << 20;

const QLoggingCategory& log() { return HubCore::HubLog::logger(QStringLiteral("audioMixer")); }

// An integer in [low, high] or none.
std::optional<qint64> integer(const QJsonValue& value, qint64 low, qint64 high)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number) || number != std::floor(number) || number < low || number > high)
        return std::nullopt;
    return static_cast<qint64>(number);
}

std::optional<TapRecord> recordFrom(const QJsonValue& value)
{
    const QJsonObject object = value.toObject();
    const auto owner = integer(object.value(QLatin1String("pid")), 1, INT32_MAX);
    const auto app = integer(object.value(QLatin1String("appPid")), 0, INT32_MAX);
    const auto index = integer(object.value(QLatin1String("sinkInput")), 0, UINT32_MAX - 1);
    const QString boot = object.value(QLatin1String("bootID")).toString();
    const QJsonArray channels = object.value(QLatin1String("volume")).toArray();
    if (!owner || !app || !index || boot.isEmpty() || channels.isEmpty() || channels.size() > PA_CHANNELS_MAX)
        return std::nullopt;
    TapRecord record;
    record.ownerPid = static_cast<std::int32_t>(*owner);
    record.appPid = static_cast<std::int32_t>(*app);
    record.sinkInput = static_cast<std::uint32_t>(*index);
    record.bootID = boot.left(64);
    record.volume.channels = static_cast<std::uint8_t>(channels.size());
    for (qsizetype c = 0; c < channels.size(); ++c) {
        const auto level = integer(channels[c], 0, PA_VOLUME_MAX);
        if (!level)
            return std::nullopt;
        record.volume.values[c] = static_cast<pa_volume_t>(*level);
    }
    return record;
}

// The lock file is never replaced, unlike the records file that each save renames over, so
// every copy locks the same file. The kernel lets go of it when its holder dies.
class FileLock {
public:
    FileLock(const QString& path, std::chrono::milliseconds timeout)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0)
            return;
        QDeadlineTimer deadline(timeout);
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
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/brimvale/taps.json");
}

QString currentBootID()
{
    QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.read(64)).trimmed();
}

bool ownerIsAlive(const TapRecord& record)
{
    if (record.bootID != currentBootID())
        return false;
    return ::kill(record.ownerPid, 0) == 0 || errno == EPERM;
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

bool save(const QString& path, const std::vector<TapRecord>& records)
{
    QJsonArray taps;
    for (const TapRecord& record : records) {
        QJsonArray volume;
        for (std::uint8_t c = 0; c < record.volume.channels; ++c)
            volume.append(static_cast<qint64>(record.volume.values[c]));
        taps.append(QJsonObject{{QStringLiteral("pid"), record.ownerPid},
                                {QStringLiteral("bootID"), record.bootID},
                                {QStringLiteral("sinkInput"), static_cast<qint64>(record.sinkInput)},
                                {QStringLiteral("appPid"), record.appPid},
                                {QStringLiteral("volume"), volume}});
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(QJsonDocument(QJsonObject{{QStringLiteral("taps"), taps}}).toJson()) < 0 || !file.commit()) {
        qCWarning(log) << "Cannot save the app volumes:" << HubCore::HubLog::privateValue(file.errorString());
        return false;
    }
    return true;
}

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
