/*
 * Measures an app's streams and, in active mode, sets their volume on the server. `build` reads
 * the sink inputs, opens one record stream on each, waits until they run, and only then has the
 * app's own volume recorded and changed. Peaks are gathered on the connection's loop thread into
 * one gain state shared by the tap's streams, while the other methods run on the main thread, so
 * stream work takes the connection's lock. `invalidate` undoes whatever part of this exists, which
 * serves a failed build as well as a normal end.
 */
#include <ModuleAudioMixer/CoreAudio/PulseAudioTap.h>

#include <ModuleAudioMixer/CoreAudio/LevelHolds.h>
#include <ModuleAudioMixer/CoreAudio/PulseConnection.h>
#include <RealtimeAudio/RealtimeAudio.h>

#include <HubCore/Logging/HubLog.h>

#include <QUuid>

#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/stream.h>
#include <pulse/timeval.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace ModuleAudioMixer {

using HubCore::libpulse;

namespace {

const QLoggingCategory& log() { return HubCore::HubLog::logger(QStringLiteral("audioMixer")); }

// Equals the 150 % that the volume command allows with boost on.
constexpr float highestGain = 1.5f;

pa_volume_t volumeFor(float gain)
{
    // Written as a negation so that NaN, for which each comparison is false, is muted too, along
    // with 0 and negative gains.
    if (!(gain > 0))
        return PA_VOLUME_MUTED;
    // The server's scale is cubic, not linear: a gain of 0.5 becomes about 79 % of the normal
    // volume. A gain of 2.0 is first cut to 1.5.
    return libpulse().pa_sw_volume_from_linear(std::min(gain, highestGain));
}

} // namespace

// The libpulse callbacks get a raw pointer to this object, so it lives on the heap, where a
// growing vector does not move it, and must outlive its callbacks.
struct PulseAudioTap::PeakStream {
    pa_stream* stream = nullptr;
    brimvale_tap_state* state = nullptr;
    std::uint32_t channels = 1;
    PulseConnection* connection = nullptr;
    // Atomic because the loop thread writes it while `build` reads it without the lock.
    std::atomic<int> streamState{PA_STREAM_UNCONNECTED};

    static void stateChanged(pa_stream* stream, void* data)
    {
        auto* self = static_cast<PeakStream*>(data);
        // Stored before the signal, so that a woken `waitFor` sees the new state.
        self->streamState = libpulse().pa_stream_get_state(stream);
        self->connection->signal();
    }

    // Loop thread: the gain unit measures what the monitor carries.
    static void readable(pa_stream* stream, std::size_t, void* data)
    {
        auto* self = static_cast<PeakStream*>(data);
        const void* samples = nullptr;
        std::size_t bytes = 0;
        while (libpulse().pa_stream_readable_size(stream) > 0) {
            // A failed size query returns a huge unsigned value and so passes the loop's test; the
            // failing peek then ends the loop. With no bytes there is nothing to drop either.
            if (libpulse().pa_stream_peek(stream, &samples, &bytes) < 0 || bytes == 0)
                return;
            // No samples but a byte count above 0 is a hole in the recording: it is not measured,
            // yet must be dropped below or the next peek would return it again.
            if (samples) {
                brimvale_buffer_list list{};
                list.count = 1;
                list.buffers[0] = {self->channels, static_cast<uint32_t>(std::min<std::size_t>(bytes, UINT32_MAX)),
                                   const_cast<void*>(samples)};
                brimvale_tap_render(self->state, &list, nullptr);
            }
            libpulse().pa_stream_drop(stream);
        }
    }
};

PulseAudioTap::PulseAudioTap(std::shared_ptr<PulseConnection> connection, std::shared_ptr<LevelHolds> holds,
                             std::shared_ptr<LiveTaps> live, QString appID, TapMode mode)
    : m_connection(std::move(connection))
    , m_holds(std::move(holds))
    , m_live(std::move(live))
    , m_appID(std::move(appID))
    , m_mode(mode)
{
    // The list holds plain pointers and owns nothing, so the destructor has to take this one out
    // again.
    m_live->push_back(this);
}

PulseAudioTap::~PulseAudioTap()
{
    invalidate();
    std::erase(*m_live, this);
}

std::expected<std::unique_ptr<PulseAudioTap>, AudioTapError>
PulseAudioTap::make(std::shared_ptr<PulseConnection> connection, std::shared_ptr<LevelHolds> holds,
                    std::shared_ptr<LiveTaps> live, const QString& appID, const std::vector<std::uint32_t>& sinkInputs,
                    TapMode mode, float gain)
{
    std::unique_ptr<PulseAudioTap> tap(
        new PulseAudioTap(std::move(connection), std::move(holds), std::move(live), appID, mode));
    // `build` returns at the first failure and cleans up nothing itself, so the streams, state and
    // hold it got as far as are undone here.
    if (auto error = tap->build(sinkInputs, gain)) {
        tap->invalidate();
        return std::unexpected(*error);
    }
    return tap;
}

std::optional<AudioTapError> PulseAudioTap::build(const std::vector<std::uint32_t>& sinkInputs, float gain)
{
    using Kind = AudioTapError::Kind;
    PulseConnection& connection = *m_connection;
    m_session = connection.session();

    // The inputs as they are now: their volumes to give back, their sinks to listen on.
    struct Found {
        PulseConnection::SinkInput input;
        std::uint32_t monitor = PA_INVALID_INDEX;
    };
    std::vector<Found> found;
    // Reported as it is when the list of inputs is empty.
    int lastError = PA_ERR_NOENTITY;
    // A stream that ended since the listing does not fail the tap: with three inputs and one gone,
    // the other two are tapped. Only when none is left does the build fail.
    for (std::uint32_t index : sinkInputs) {
        Found entry;
        int error = connection.readSinkInput(index, entry.input);
        if (error == 0)
            error = connection.readMonitorSource(entry.input.sink, entry.monitor);
        if (error != 0) {
            qCInfo(log) << "Skipped a stream that cannot be read:" << index << libpulse().pa_strerror(error);
            lastError = error;
            continue;
        }
        found.push_back(entry);
    }
    if (found.empty())
        return AudioTapError{Kind::tapCreationFailed, lastError};
    // `applyVolumes` compares this with the connection's session later, so these indices are not
    // used on a restarted server.
    m_session = connection.session();

    // The channel count is kept because a volume sent later is built for that many channels.
    for (const Found& entry : found)
        m_changed.push_back(Changed{entry.input.index, entry.input.volume.channels});

    {
        PulseConnection::Lock lock(connection);
        for (const Found& entry : found) {
            auto stream = std::make_unique<PeakStream>();
            stream->connection = &connection;
            stream->channels = std::clamp<std::uint32_t>(entry.input.volume.channels, 1, BRIMVALE_MAX_CHANNELS);
            pa_sample_spec spec{};
            spec.format = PA_SAMPLE_FLOAT32NE;
            spec.channels = static_cast<std::uint8_t>(stream->channels);
            // A rate outside 8000 to 192000 is replaced: 44100 stays, 4000 becomes 48000.
            spec.rate = entry.input.rate >= 8000 && entry.input.rate <= 192000 ? entry.input.rate : 48000;
            const QString name = QStringLiteral("com.tessmerrow.brimvale.tap.")
                                 + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
            stream->stream = connection.context() ? libpulse().pa_stream_new(connection.context(),
                                                                             name.toUtf8().constData(), &spec, nullptr)
                                                  : nullptr;
            if (!stream->stream) {
                const int error = connection.context() ? libpulse().pa_context_errno(connection.context())
                                                       : int(PA_ERR_CONNECTIONTERMINATED);
                // Kept with a null stream, which `invalidate` steps over.
                m_streams.push_back(std::move(stream));
                return AudioTapError{Kind::aggregateCreationFailed, error};
            }
            m_streamNames.push_back(name);
            // Entries are added in the order of `found`, so stream i belongs to `found[i]`; the
            // connecting loop below relies on it.
            m_streams.push_back(std::move(stream));
        }
    }

    m_state = brimvale_tap_state_create(m_mode == TapMode::active, gain);
    if (!m_state)
        return AudioTapError{Kind::outOfMemory, 0};

    {
        PulseConnection::Lock lock(connection);
        for (std::size_t i = 0; i < m_streams.size(); ++i) {
            PeakStream& stream = *m_streams[i];
            // Set before the read callback is installed, because `readable` uses the state without
            // checking it.
            stream.state = m_state;
            libpulse().pa_stream_set_state_callback(stream.stream, &PeakStream::stateChanged, &stream);
            libpulse().pa_stream_set_read_callback(stream.stream, &PeakStream::readable, &stream);
            // Limits the recording to this one sink input; otherwise the monitor would carry
            // everything the sink plays. It has to be set before connecting.
            if (libpulse().pa_stream_set_monitor_stream(stream.stream, found[i].input.index) < 0)
                return AudioTapError{Kind::ioProcCreationFailed, libpulse().pa_context_errno(connection.context())};
            pa_buffer_attr attributes{};
            // Leaves the upper limit of the buffer to the server.
            attributes.maxlength = UINT32_MAX;
            // The peak is only read at each capture check (every 0.25 s): a fragment of that
            // length wakes us four times a second instead of fifty.
            attributes.fragsize = static_cast<std::uint32_t>(libpulse().pa_usec_to_bytes(
                250 * PA_USEC_PER_MSEC, libpulse().pa_stream_get_sample_spec(stream.stream)));
            const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY);
            // The source is named by text, so the monitor's index is passed in decimal.
            const QByteArray source = QByteArray::number(found[i].monitor);
            if (libpulse().pa_stream_connect_record(stream.stream, source.constData(), &attributes, flags) < 0)
                return AudioTapError{Kind::ioProcCreationFailed, libpulse().pa_context_errno(connection.context())};
        }
    }

    // Failed and terminated streams count as settled too, so a broken one ends the wait early
    // instead of using up its time.
    const auto settled = [this] {
        return std::all_of(m_streams.begin(), m_streams.end(), [](const auto& s) {
            const int state = s->streamState;
            return state == PA_STREAM_READY || state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED;
        });
    };
    connection.waitFor(settled);
    for (const auto& stream : m_streams) {
        // The wait may have ended without success, so each stream is checked. One that is still
        // connecting is reported as a timeout, unless the connection itself is gone.
        if (stream->streamState != PA_STREAM_READY) {
            int error = PA_ERR_TIMEOUT;
            PulseConnection::Lock lock(connection);
            if (stream->streamState == PA_STREAM_FAILED && connection.context())
                error = libpulse().pa_context_errno(connection.context());
            else if (!connection.isReady())
                error = PA_ERR_CONNECTIONTERMINATED;
            return AudioTapError{Kind::startFailed, error};
        }
    }

    if (m_mode == TapMode::active && m_holds) {
        // The app's own level is recorded before anything changes; a tap built while another of
        // the app still holds it (a rebuild) keeps the level recorded then.
        std::vector<PulseConnection::SinkInput> inputs;
        for (const Found& entry : found)
            inputs.push_back(entry.input);
        m_holds->hold(m_appID, inputs);
        // Set right after the hold and before any volume changes, so a failure in the loop below
        // still leads `invalidate` to release it.
        m_holding = true;
        for (const Changed& changed : m_changed) {
            pa_cvolume volume{};
            libpulse().pa_cvolume_set(&volume, changed.channels, volumeFor(gain));
            // Uses the call that reports an error, so a tap that could not set its first volume is
            // not handed out as working.
            if (const int error = connection.setSinkInputVolume(changed.sinkInput, volume))
                return AudioTapError{Kind::startFailed, error};
        }
    }
    return std::nullopt;
}

void PulseAudioTap::setGain(float gain)
{
    // The state exists from a successful build until `invalidate`, so its absence marks a dead
    // tap.
    if (!m_state)
        return;
    brimvale_tap_state_set_gain(m_state, gain);
    // In listening mode the gain goes no further than the state, and the app's volume on the
    // server stays as it is.
    if (m_mode == TapMode::active)
        applyVolumes(gain);
}

// Not waited for: a slider sends many in a row, and the next one follows anyway.
void PulseAudioTap::applyVolumes(float gain)
{
    PulseConnection::Lock lock(*m_connection);
    // After a restart the server hands out indices afresh: index 7 may now be another app's
    // stream. A different session therefore sends nothing.
    pa_context* context = m_connection->context();
    if (!context || libpulse().pa_context_get_state(context) != PA_CONTEXT_READY
        || m_connection->session() != m_session)
        return;
    for (const Changed& changed : m_changed) {
        pa_cvolume volume{};
        libpulse().pa_cvolume_set(&volume, changed.channels, volumeFor(gain));
        // Dropping the reference does not cancel the operation; the request is still sent.
        if (pa_operation* operation = libpulse().pa_context_set_sink_input_volume(context, changed.sinkInput, &volume,
                                                                                  nullptr, nullptr))
            libpulse().pa_operation_unref(operation);
    }
}

float PulseAudioTap::takePeak() { return m_state ? brimvale_tap_state_take_peak(m_state) : 0.0f; }

std::uint64_t PulseAudioTap::frames() const { return m_state ? brimvale_tap_state_frames(m_state) : 0; }

// Streams go first, then the state their callbacks write to, and last the hold. Each step leaves
// its member empty, null or false, so a second call finds nothing to do and the hold is released
// only once, which keeps the app's tap count right.
void PulseAudioTap::invalidate()
{
    if (!m_streams.empty()) {
        // Under the lock no read callback runs; once disconnected none will, so the state may go.
        PulseConnection::Lock lock(*m_connection);
        for (const auto& stream : m_streams) {
            if (!stream->stream)
                continue;
            // Callbacks are removed before disconnecting, so the change of state that this causes
            // does not reach a `PeakStream` about to be freed.
            libpulse().pa_stream_set_state_callback(stream->stream, nullptr, nullptr);
            libpulse().pa_stream_set_read_callback(stream->stream, nullptr, nullptr);
            // A build that failed early leaves streams that were never connected; those only need
            // their reference dropped.
            if (libpulse().pa_stream_get_state(stream->stream) != PA_STREAM_UNCONNECTED)
                libpulse().pa_stream_disconnect(stream->stream);
            libpulse().pa_stream_unref(stream->stream);
        }
        m_streams.clear();
    }
    if (m_state) {
        brimvale_tap_state_destroy(m_state);
        m_state = nullptr;
    }
    // The last tap of the app gives its level back.
    if (std::exchange(m_holding, false))
        m_holds->release(m_appID);
    m_changed.clear();
}

} // namespace ModuleAudioMixer
