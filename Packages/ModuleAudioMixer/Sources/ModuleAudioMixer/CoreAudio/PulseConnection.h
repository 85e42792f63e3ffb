#pragma once

#include <ModuleAudioMixer/CoreAudio/AudioSystem.h>

#include <QByteArray>
#include <QObject>

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/thread-mainloop.h>
#include <pulse/volume.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

namespace ModuleAudioMixer {

// The one connection to the sound server, on libpulse's own thread. It keeps what the mixer
// reads (sink inputs, sinks, the default sink) as a cache that the server's change events keep
// current, and reconnects when the server goes. Changes reach the main thread queued.
class PulseConnection {
public:
    struct SinkInput {
        std::uint32_t index = 0;
        std::uint32_t sink = 0;
        std::int32_t pid = 0; // 0 when the stream names no valid process
        std::optional<QString> bundleID;
        bool corked = false;
        pa_cvolume volume{};
        std::uint32_t rate = 0;
    };

    // How long one blocking call may keep the main thread.
    static constexpr std::chrono::milliseconds callTimeout{2000};

    // `onChange` runs on the main thread, never after destruction. An empty server is the default one.
    PulseConnection(const QByteArray& server, std::function<void(AudioSystemChange)> onChange);
    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    std::map<std::uint32_t, SinkInput> sinkInputs() const;
    std::optional<QString> defaultSinkName() const;
    // Counts up each time a new server session becomes ready; indices belong to one session.
    std::uint64_t session() const;
    bool isReady() const;
    // Waits (bounded) until the connection is ready or has failed.
    bool waitUntilReady(std::chrono::milliseconds timeout = callTimeout);

    // Under the loop's lock; `context()` only inside it.
    class Lock {
    public:
        explicit Lock(PulseConnection& c) : m_c(c) { pa_threaded_mainloop_lock(m_c.m_loop); }
        ~Lock() { pa_threaded_mainloop_unlock(m_c.m_loop); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        PulseConnection& m_c;
    };
    pa_context* context() const { return m_context; }

    // Blocking, bounded calls from the main thread (never under Lock). Each answers the
    // server's error code (0 on success) and gives up when the connection is lost.
    int readSinkInput(std::uint32_t index, SinkInput& out);
    int readMonitorSource(std::uint32_t sink, std::uint32_t& source);
    int setSinkInputVolume(std::uint32_t index, const pa_cvolume& volume);

    // For waits on anything the loop thread signals (stream states): wakes `waitFor`.
    void signal();
    // Waits until `ready()` (read under the wait mutex), the session ends or the deadline passes.
    bool waitFor(const std::function<bool()>& ready, std::chrono::milliseconds timeout = callTimeout);

private:
    struct Call;
    template <typename Start> int run(Call& call, Start start);

    void connect();
    void post(AudioSystemChange change);
    void fail();
    void refreshAll();
    void refreshSinkInput(std::uint32_t index);
    static void stateChanged(pa_context* context, void* data);
    static void eventArrived(pa_context*, pa_subscription_event_type_t type, std::uint32_t index, void* data);
    static void sinkInputListed(pa_context*, const pa_sink_input_info* info, int eol, void* data);
    static void serverRead(pa_context*, const pa_server_info* info, void* data);
    static void retry(pa_mainloop_api*, pa_time_event* event, const struct timeval*, void* data);

    QByteArray m_server;
    std::function<void(AudioSystemChange)> m_onChange;
    QObject m_guard; // main thread; queued calls die with it
    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr; // loop thread, or under Lock
    pa_time_event* m_retryEvent = nullptr;
    int m_retryDelay = 1;
    bool m_closing = false;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::map<std::uint32_t, SinkInput> m_sinkInputs;
    std::optional<QString> m_defaultSink;
    std::uint64_t m_session = 0;
    bool m_ready = false;
    bool m_failed = false;
};

// Parses a process id property: decimal, 1 or more, in range; 0 otherwise.
std::int32_t parsePid(const char* value);

} // namespace ModuleAudioMixer
