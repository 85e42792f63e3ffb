/*
 * Maps the default sink's volume to a level from 0 to 1 and back. Each read() and set() looks the
 * default sink up again, so a switch of output needs no state here. Changes arrive through one
 * device observer on the shared connection, which calls the stored handler.
 */
#include <ModuleAudioMixer/Volume/PulseAudioOutputVolume.h>

#include <pulse/volume.h>

#include <algorithm>
#include <cmath>

namespace ModuleAudioMixer {

using HubCore::libpulse;

PulseAudioOutputVolume::PulseAudioOutputVolume(std::shared_ptr<PulseConnection> connection)
    : m_connection(std::move(connection))
{
}

// The connection is shared and can outlive this object, while the observer captures `this`, so it
// has to be removed here.
PulseAudioOutputVolume::~PulseAudioOutputVolume() { stopObserving(); }

std::optional<OutputVolume> PulseAudioOutputVolume::volumeOf(const PulseConnection::Sink& sink)
{
    if (!libpulse().pa_cvolume_valid(&sink.volume))
        return std::nullopt;
    // Channels at 32768 and 16384 against the normal 65536 read as 0.5.
    const double level = static_cast<double>(libpulse().pa_cvolume_max(&sink.volume)) / PA_VOLUME_NORM;
    if (!std::isfinite(level))
        return std::nullopt;
    OutputVolume volume;
    volume.deviceID = sink.index;
    volume.deviceName = sink.description;
    volume.isBuiltIn = sink.bus == QStringLiteral("pci") || sink.formFactor == QStringLiteral("internal");
    volume.level = std::clamp(level, 0.0, 1.0);
    volume.isMuted = sink.muted;
    return volume;
}

std::optional<PulseConnection::Sink> PulseAudioOutputVolume::defaultSink() const
{
    const auto name = m_connection->defaultSinkName();
    return name ? m_connection->sinkNamed(*name) : std::nullopt;
}

std::optional<OutputVolume> PulseAudioOutputVolume::read()
{
    const auto sink = defaultSink();
    return sink ? volumeOf(*sink) : std::nullopt;
}

bool PulseAudioOutputVolume::set(double level, bool isMuted)
{
    const auto sink = defaultSink();
    const auto current = sink ? volumeOf(*sink) : std::nullopt;
    if (!current || !std::isfinite(level))
        return false;
    bool ok = true;
    if (std::abs(level - current->level) > 0.0001) {
        pa_cvolume volume = sink->volume;
        const double wanted = std::clamp(level, 0.0, 1.0) * PA_VOLUME_NORM;
        // Sets the loudest channel to the wanted value and the others in proportion: 32768 and
        // 16384 scaled to 0.25 become 16384 and 8192.
        libpulse().pa_cvolume_scale(&volume, static_cast<pa_volume_t>(std::lround(wanted)));
        ok = m_connection->setSinkVolume(sink->index, volume) == 0;
    }
    if (isMuted == current->isMuted)
        return ok;
    // The mute call stands before `ok` so that it is made even when the volume write failed.
    return m_connection->setSinkMute(sink->index, isMuted) == 0 && ok;
}

bool PulseAudioOutputVolume::canChange(bool) { return read().has_value(); }

void PulseAudioOutputVolume::startObserving(std::function<void()> handler)
{
    stopObserving();
    m_handler = std::move(handler);
    m_observer = m_connection->addDeviceObserver([this] {
        // Works on a copy, because the handler may call stopObserving(), which clears m_handler
        // while it runs.
        if (const auto current = m_handler)
            current();
    });
}

void PulseAudioOutputVolume::stopObserving()
{
    if (m_observer != 0)
        m_connection->removeDeviceObserver(m_observer);
    m_observer = 0;
    m_handler = nullptr;
}

} // namespace ModuleAudioMixer
