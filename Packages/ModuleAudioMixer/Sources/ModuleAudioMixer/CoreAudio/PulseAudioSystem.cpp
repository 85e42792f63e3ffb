/*
 * Presents the sound server's streams as audio processes and makes taps on them. The connection,
 * the held levels and the list of live taps are shared with each tap, so a tap can still clean up
 * after the system object is gone. Changes come in through the connection and are passed to the
 * current handler, if there is one. At start, volumes left changed by dead copies are restored
 * from the records file; at quit, taps are invalidated before the remaining levels are given back.
 */
#include <ModuleAudioMixer/CoreAudio/PulseAudioSystem.h>

#include <ModuleAudioMixer/CoreAudio/LevelHolds.h>
#include <ModuleAudioMixer/CoreAudio/PulseAudioTap.h>
#include <ModuleAudioMixer/CoreAudio/PulseConnection.h>
#include <ModuleAudioMixer/CoreAudio/TapRecords.h>

#include <HubCore/Logging/HubLog.h>

#include <QFile>

#include <pulse/error.h>

#include <unistd.h>

namespace ModuleAudioMixer {

PulseAudioSystem::PulseAudioSystem() : PulseAudioSystem(Options()) {}

PulseAudioSystem::PulseAudioSystem(Options options) : m_options(std::move(options))
{
    if (m_options.recordsPath.isEmpty())
        m_options.recordsPath = TapRecords::defaultPath();
    // The handler is looked up at each change, so changes that arrive before `startObserving` or
    // after `stopObserving` are dropped.
    auto onChange = [this](AudioSystemChange change) {
        // The handler may stop observing.
        if (const ChangeHandler handler = m_handler)
            handler(change);
    };
    m_connection = m_options.connection ? std::make_shared<PulseConnection>(*m_options.connection, onChange)
                                        : std::make_shared<PulseConnection>(m_options.server, onChange);
    m_holds = std::make_shared<LevelHolds>(m_connection, m_options.recordsPath);
    m_taps = std::make_shared<PulseAudioTap::LiveTaps>();
}

PulseAudioSystem::~PulseAudioSystem() = default;

bool PulseAudioSystem::waitUntilReady() { return m_connection->waitUntilReady(); }

std::vector<AudioProcess> PulseAudioSystem::processes()
{
    std::vector<AudioProcess> list;
    for (const auto& [index, input] : m_connection->sinkInputs()) {
        // Keeps the promise of `AudioProcess` that a pid is 1 or more.
        if (input.pid < 1)
            continue;
        list.push_back(AudioProcess{index, input.pid, input.bundleID, !input.corked, input.clientName});
    }
    return list;
}

std::optional<QString> PulseAudioSystem::defaultOutputDeviceUID() { return m_connection->defaultSinkName(); }

std::expected<std::unique_ptr<AudioTap>, AudioTapError>
PulseAudioSystem::makeTap(const QString& appID, const std::vector<std::uint32_t>& processObjectIDs, const QString&,
                          TapMode mode, float gain)
{
    // The output device is not used: the tap finds the sink of each stream itself. The object ids
    // are the sink input indices that `processes` handed out.
    auto tap = PulseAudioTap::make(m_connection, m_holds, m_taps, appID, processObjectIDs, mode, gain);
    if (!tap)
        return std::unexpected(tap.error());
    return std::unique_ptr<AudioTap>(std::move(*tap));
}

int PulseAudioSystem::removeStaleDevices()
{
    // Nothing was recorded, so nothing is stale; a record written after this look is a live copy's.
    if (!QFile::exists(m_options.recordsPath))
        return 0;
    const std::int32_t ownPid = static_cast<std::int32_t>(::getpid());
    const QString boot = TapRecords::currentBootID();
    int restored = 0;
    // The result is not needed: if the server is not ready, `giveBack` answers none for each stale
    // record and all of them are kept.
    m_connection->waitUntilReady();
    // Under the lock throughout, so two copies starting at once give each volume back once.
    TapRecords::update(m_options.recordsPath, [&](std::vector<TapRecord>& records) {
        std::vector<TapRecord> kept;
        for (const TapRecord& record : records) {
            // Our own records of this boot belong to taps alive now.
            const bool ours = record.ownerPid == ownPid && record.bootID == boot;
            if (ours || TapRecords::ownerIsAlive(record)) {
                kept.push_back(record);
                continue;
            }
            // A stream is the app's by its stream-restore key, or by index and the app's pid.
            const std::optional<int> set = LevelHolds::giveBack(*m_connection, record, m_connection->session());
            if (!set) {
                kept.push_back(record);
                continue;
            }
            // Counts records, not streams: three live streams of one app add 1. A record for which
            // only the remembered level was written adds 0 but is dropped all the same.
            restored += *set > 0;
        }
        // Records are dropped here but not edited, so a different size is enough to show a change.
        const bool changed = kept.size() != records.size();
        records = std::move(kept);
        return changed;
    });
    if (restored > 0)
        qCInfo(HubCore::HubLog::logger(QStringLiteral("audioMixer")))
            << "Gave" << restored << "apps back the volume an earlier run had changed";
    return restored;
}

void PulseAudioSystem::giveBackLevels(const std::function<bool(const QString&)>& stillHeld)
{
    m_holds->giveBackUnless(stillHeld);
}

int PulseAudioSystem::invalidateAll()
{
    int count = 0;
    for (PulseAudioTap* tap : PulseAudioTap::LiveTaps(*m_taps)) {
        // Asked before `invalidate`, which would otherwise make the count miss the tap.
        if (tap->isLive())
            ++count;
        tap->invalidate();
    }
    // Covers the apps that no tap holds any more, such as one that quit while its level was
    // changed, and those whose give-back failed just now.
    m_holds->giveBackAll();
    return count;
}

void PulseAudioSystem::startObserving(ChangeHandler handler)
{
    m_connection->open();
    stopObserving();
    m_handler = std::move(handler);
}

// Only the handler goes; the connection stays open, so listings and taps go on working.
void PulseAudioSystem::stopObserving() { m_handler = nullptr; }

} // namespace ModuleAudioMixer
