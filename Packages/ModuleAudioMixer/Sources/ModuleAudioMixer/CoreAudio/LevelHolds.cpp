/*
 * Remembers the volume an app had before a tap changed it, and puts it back. Each `hold` counts
 * one tap and each `release` takes one off; the last release restores the volume if a stream of
 * the app is live, otherwise the entry waits with no taps for a later sweep or the final
 * give-back. Both work on the map of held apps, which `store` mirrors into the records file. An
 * entry is erased only once `giveBack` has answered with a count, so a volume that the server
 * could not be told about stays owed.
 */
#include <ModuleAudioMixer/CoreAudio/LevelHolds.h>

#include <HubCore/Logging/HubLog.h>

#include <pulse/error.h>

#include <unistd.h>

#include <algorithm>

namespace ModuleAudioMixer {

using HubCore::libpulse;

namespace {

const QLoggingCategory& log() { return HubCore::HubLog::logger(QStringLiteral("audioMixer")); }

// The level on a stream of `channels` channels: as recorded when they match, else its loudest.
pa_cvolume onChannels(const pa_cvolume& level, std::uint8_t channels)
{
    if (level.channels == channels)
        return level;
    // A stereo record with channels at 40 % and 60 % puts a mono stream at 60 %.
    pa_cvolume volume{};
    libpulse().pa_cvolume_set(&volume, channels, libpulse().pa_cvolume_max(&level));
    return volume;
}

bool belongsTo(const PulseConnection::SinkInput& input, const TapRecord& record, std::optional<std::uint64_t> session,
               std::uint64_t now)
{
    if (input.restoreKey && record.restoreKeys.contains(*input.restoreKey))
        return true;
    // Indices belong to one server session.
    return session && *session == now && std::ranges::any_of(record.streams, [&](const TapRecord::Stream& stream) {
               // The pid is compared as well, since an index alone does not show that the stream
               // still belongs to the same process.
               return stream.sinkInput == input.index && stream.appPid == input.pid;
           });
}

} // namespace

LevelHolds::LevelHolds(std::shared_ptr<PulseConnection> connection, QString recordsPath)
    : m_connection(std::move(connection))
    , m_recordsPath(std::move(recordsPath))
{
}

LevelHolds::~LevelHolds() { giveBackAll(); }

void LevelHolds::hold(const QString& appID, const std::vector<PulseConnection::SinkInput>& streams)
{
    // The first stream supplies the volume below, so there must be one. Returning before the count
    // means such a call adds no tap.
    if (streams.empty())
        return;
    auto [found, isNew] = m_held.try_emplace(appID);
    Held& held = found->second;
    // Only a new entry takes the volume. If the app was at 80 % and a first tap set 40 %, a second
    // tap reads 40 % from the stream, but the record keeps 80 %.
    if (isNew) {
        held.record.ownerPid = static_cast<std::int32_t>(::getpid());
        held.record.bootID = TapRecords::currentBootID();
        held.record.appID = appID;
        held.record.volume = streams.front().volume;
    }
    ++held.taps;
    const std::uint64_t session = m_connection->session();
    // After a server restart the recorded indices mean nothing, so they go; the restore keys stay
    // and still find the app's streams.
    if (held.session != session)
        held.record.streams.clear();
    held.session = session;
    // Streams that ended (an app that quit and came back) are not kept.
    const auto live = m_connection->sinkInputs();
    // A stream recorded as index 12 of pid 300 is dropped when 12 is gone or now belongs to pid
    // 400.
    std::erase_if(held.record.streams, [&](const TapRecord::Stream& stream) {
        const auto input = live.find(stream.sinkInput);
        return input == live.end() || input->second.pid != stream.appPid;
    });
    for (const PulseConnection::SinkInput& input : streams) {
        const TapRecord::Stream stream{input.index, input.pid};
        if (std::ranges::find(held.record.streams, stream) == held.record.streams.end())
            held.record.streams.push_back(stream);
        if (input.restoreKey && !held.record.restoreKeys.contains(*input.restoreKey))
            held.record.restoreKeys.append(*input.restoreKey);
    }
    // On disk before anything changes, so a crash from here on is undone at the next start.
    store();
}

bool LevelHolds::hasLiveStream(const Held& held) const
{
    // Without a ready connection the answer is no, so `release` keeps the level held instead of
    // trying to restore it.
    if (!m_connection->isReady())
        return false;
    const std::uint64_t now = m_connection->session();
    for (const auto& [index, input] : m_connection->sinkInputs())
        if (belongsTo(input, held.record, held.session, now))
            return true;
    return false;
}

void LevelHolds::release(const QString& appID)
{
    const auto found = m_held.find(appID);
    if (found == m_held.end())
        return;
    Held& held = found->second;
    held.taps = std::max(0, held.taps - 1);
    if (held.taps > 0 || !hasLiveStream(held))
        return;
    // If the server cannot be told, the entry stays with no taps, and `giveBackUnless` or
    // `giveBackAll` tries again.
    if (giveBack(*m_connection, held.record, held.session))
        m_held.erase(found);
    store();
}

void LevelHolds::giveBackUnless(const std::function<bool(const QString&)>& stillHeld)
{
    bool changed = false;
    for (auto it = m_held.begin(); it != m_held.end();) {
        // The order matters: `giveBack` changes volumes, so it may run only after the tap count
        // and `stillHeld` have both let the app go.
        if (it->second.taps > 0 || stillHeld(it->first)
            || !giveBack(*m_connection, it->second.record, it->second.session)) {
            ++it;
            continue;
        }
        it = m_held.erase(it);
        changed = true;
    }
    if (changed)
        store();
}

void LevelHolds::giveBackAll()
{
    if (m_held.empty())
        return;
    // Tap counts are ignored here, so taps should be invalidated first if they are not to set the
    // volume again.
    for (auto it = m_held.begin(); it != m_held.end();)
        it = giveBack(*m_connection, it->second.record, it->second.session) ? m_held.erase(it) : std::next(it);
    // What could not be given back stays on disk, owed by a process about to end: the next start
    // gives it back.
    store();
}

std::optional<int> LevelHolds::giveBack(PulseConnection& connection, const TapRecord& record,
                                        std::optional<std::uint64_t> session)
{
    if (!connection.isReady())
        return std::nullopt;
    const std::uint64_t now = connection.session();
    int set = 0;
    for (const auto& [index, input] : connection.sinkInputs()) {
        if (!belongsTo(input, record, session, now))
            continue;
        const int error = connection.setSinkInputVolume(index, onChannels(record.volume, input.volume.channels));
        // A lost connection leaves the rest undone, so the whole record stays owed. A stream that
        // ended meanwhile is passed over silently, and other errors are only logged.
        if (error == PA_ERR_CONNECTIONTERMINATED)
            return std::nullopt;
        if (error == 0)
            ++set;
        else if (error != PA_ERR_NOENTITY)
            qCWarning(log) << "Could not give an app its volume back:" << libpulse().pa_strerror(error);
    }
    // Written even when no live stream matched, so an app that is not running also starts at its
    // own level next time. A result of 0 therefore still means done.
    const int error = connection.writeRestoredVolume(record.restoreKeys, record.volume);
    if (error == PA_ERR_CONNECTIONTERMINATED || error == PA_ERR_TIMEOUT)
        return std::nullopt;
    // Without the stream-restore module the server remembers no level to put right.
    if (error != 0 && error != PA_ERR_NOEXTENSION && error != PA_ERR_NOENTITY)
        qCWarning(log) << "Could not give an app its remembered volume back:" << libpulse().pa_strerror(error);
    return set;
}

void LevelHolds::store()
{
    const std::int32_t ownPid = static_cast<std::int32_t>(::getpid());
    const QString boot = TapRecords::currentBootID();
    TapRecords::update(m_recordsPath, [&](std::vector<TapRecord>& records) {
        // Takes out what this object wrote before, then adds what it holds now. With A and B
        // stored and B released, both go and only A returns; records of other processes are
        // untouched.
        std::erase_if(records, [&](const TapRecord& record) {
            return record.ownerPid == ownPid && record.bootID == boot && m_stored.contains(record.appID);
        });
        m_stored.clear();
        for (const auto& [id, held] : m_held) {
            records.push_back(held.record);
            m_stored.insert(id);
        }
        return true;
    });
}

} // namespace ModuleAudioMixer
