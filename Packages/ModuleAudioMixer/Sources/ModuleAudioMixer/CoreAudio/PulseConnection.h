#pragma once

#include <ModuleAudioMixer/CoreAudio/AudioSystem.h>

#include <HubCore/Platform/Pulse/SoundServerConnection.h>

#include <QByteArray>
#include <QObject>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace ModuleAudioMixer {

// The mixer's side of the sound-server connection, on libpulse's own thread. It keeps what the
// mixer reads (sink inputs, sinks, the default sink) as a cache that the server's change events
// keep current, and asks for a new connection when the server goes. Changes reach the main
// thread queued.
class PulseConnection final : public HubCore::SoundServerConnection::Client {
public:
    struct SinkInput {
        std::uint32_t index = 0;
        std::uint32_t sink = 0;
        std::int32_t pid = 0; // 0 when the stream names no valid process
        std::optional<QString> bundleID;
        // application.name
        std::optional<QString> clientName;
        // The name the server remembers the stream's level under (module-stream-restore.id).
        std::optional<QString> restoreKey;
        bool corked = false;
        pa_cvolume volume{};
        std::uint32_t rate = 0;
    };

    // What the device model and the output volume read of a sink; texts bounded and UTF-8.
    struct Sink {
        std::uint32_t index = 0;
        QString name;
        std::optional<QString> description;
        std::optional<QString> bus;
        std::optional<QString> formFactor;
        bool isRaop = false;
        bool isHardware = false;
        // The active port's type (pa_device_port_type), when the sink has ports.
        std::optional<std::uint32_t> portType;
        bool muted = false;
        pa_cvolume volume{};
        friend bool operator==(const Sink& a, const Sink& b)
        {
            return a.index == b.index && a.name == b.name && a.description == b.description && a.bus == b.bus
                   && a.formFactor == b.formFactor && a.isRaop == b.isRaop && a.isHardware == b.isHardware
                   && a.portType == b.portType && a.muted == b.muted
                   && HubCore::libpulse().pa_cvolume_equal(&a.volume, &b.volume);
        }
    };

    struct Source {
        std::uint32_t index = 0;
        QString name;
        std::optional<QString> description;
        std::optional<QString> bus;
        bool isHardware = false;
        bool isMonitor = false;
        bool muted = false;
        friend bool operator==(const Source&, const Source&) = default;
    };

    // How long one blocking call may keep the main thread.
    static constexpr std::chrono::milliseconds callTimeout{2000};

    // `onChange` runs on the main thread, never after destruction. `connection` must outlive it.
    PulseConnection(HubCore::SoundServerConnection& connection, std::function<void(AudioSystemChange)> onChange);
    // On a connection of its own; an empty server is the default one.
    PulseConnection(const QByteArray& server, std::function<void(AudioSystemChange)> onChange);
    ~PulseConnection() override;
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    // Connects, once: nothing is connected (nor libpulse opened) before the first observer, wait
    // or call, so a mixer that never starts never reaches the server. Main thread.
    void open();

    std::map<std::uint32_t, SinkInput> sinkInputs() const;
    std::optional<QString> defaultSinkName() const;
    std::map<std::uint32_t, Sink> sinks() const;
    std::map<std::uint32_t, Source> sources() const;
    std::optional<QString> defaultSourceName() const;
    // The sink or source of that name in the cache.
    std::optional<Sink> sinkNamed(const QString& name) const;
    std::optional<Source> sourceNamed(const QString& name) const;

    // `onChange` runs on the main thread after any sink, source or default device changed
    // (volume and mute included). Main thread only; answers the id to remove it with.
    int addDeviceObserver(std::function<void()> onChange);
    void removeDeviceObserver(int id);
    // Counts up each time a new server session becomes ready; indices belong to one session.
    std::uint64_t session() const;
    bool isReady() const;
    // Waits (bounded) until the connection is ready or has failed.
    bool waitUntilReady(std::chrono::milliseconds timeout = callTimeout);

    // Under the loop's lock; `context()` only inside it.
    class Lock {
    public:
        explicit Lock(PulseConnection& c) : m_lock(*c.m_shared) {}

    private:
        HubCore::SoundServerConnection::Lock m_lock;
    };
    pa_context* context() const { return m_shared->context(); }

    // Blocking, bounded calls from the main thread (never under Lock). Each answers the
    // server's error code (0 on success) and gives up when the connection is lost.
    int readSinkInput(std::uint32_t index, SinkInput& out);
    int readMonitorSource(std::uint32_t sink, std::uint32_t& source);
    int setSinkInputVolume(std::uint32_t index, const pa_cvolume& volume);
    // Sets the level the server remembers under each key (its stream-restore database) to
    // `volume`, keeping the remembered output and mute; a key it remembers no level for is left
    // alone. PA_ERR_NOEXTENSION without the stream-restore module.
    int writeRestoredVolume(const QStringList& keys, const pa_cvolume& volume);

    // How long a device change may keep the main thread, the re-read after it included.
    static constexpr std::chrono::milliseconds deviceCallTimeout{500};
    // Device changes: each waits for its operation and then re-reads what it changed into the
    // cache, so the next read sees it; all of it within deviceCallTimeout.
    int setDefaultSink(const QString& name);
    int setSourceMute(std::uint32_t index, bool muted);
    int setSinkVolume(std::uint32_t index, const pa_cvolume& volume);
    int setSinkMute(std::uint32_t index, bool muted);

    // For waits on anything the loop thread signals (stream states): wakes `waitFor`.
    void signal();
    // Waits until `ready()` (read under the wait mutex), the session ends or the deadline passes.
    bool waitFor(const std::function<bool()>& ready, std::chrono::milliseconds timeout = callTimeout);

private:
    struct Call;
    template <typename Start>
    int run(Call& call, Start start, std::chrono::steady_clock::time_point deadline);
    template <typename Start>
    int run(Call& call, Start start)
    {
        return run(call, start, std::chrono::steady_clock::now() + callTimeout);
    }
    int rereadSink(std::uint32_t index, std::chrono::steady_clock::time_point deadline);
    int rereadSource(std::uint32_t index, std::chrono::steady_clock::time_point deadline);
    int rereadServer(std::chrono::steady_clock::time_point deadline);
    void postDevices();
    void refreshSink(std::uint32_t index);
    void refreshSource(std::uint32_t index);
    static void sinkListed(pa_context*, const pa_sink_info* info, int eol, void* data);
    static void sourceListed(pa_context*, const pa_source_info* info, int eol, void* data);

    void ready(pa_context* context) override;
    void lost() override;
    void changed(pa_subscription_event_type_t type, std::uint32_t index) override;
    void post(AudioSystemChange change);
    void fail();
    void refreshAll();
    void refreshSinkInput(std::uint32_t index);
    static void sinkInputListed(pa_context*, const pa_sink_input_info* info, int eol, void* data);
    static void serverRead(pa_context*, const pa_server_info* info, void* data);
    static void retry(pa_mainloop_api*, pa_time_event* event, const struct timeval*, void* data);

    std::unique_ptr<HubCore::SoundServerConnection> m_own;
    HubCore::SoundServerConnection* m_shared = nullptr;
    std::function<void(AudioSystemChange)> m_onChange;
    QObject m_guard; // main thread; queued calls die with it
    pa_time_event* m_retryEvent = nullptr;
    int m_retryDelay = 1;
    bool m_closing = false;
    bool m_attached = false; // main thread

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::map<std::uint32_t, SinkInput> m_sinkInputs;
    std::optional<QString> m_defaultSink;
    std::map<std::uint32_t, Sink> m_sinks;
    std::map<std::uint32_t, Source> m_sources;
    std::optional<QString> m_defaultSource;
    std::map<int, std::function<void()>> m_deviceObservers; // main thread
    int m_nextObserverID = 1;
    std::uint64_t m_session = 0;
    bool m_ready = false;
    bool m_failed = false;
};

// Reads of one sink, source or sink input, bounded; for the loop thread and the tests.
PulseConnection::Sink sinkFrom(const pa_sink_info& info);
PulseConnection::Source sourceFrom(const pa_source_info& info);
PulseConnection::SinkInput sinkInputFrom(const pa_sink_input_info& info);

// Parses a process id property: decimal, 1 or more, in range; 0 otherwise.
std::int32_t parsePid(const char* value);

} // namespace ModuleAudioMixer
