#pragma once

#include <HubCore/Platform/Pulse/PulseLibrary.h>

#include <QByteArray>

#include <cstdint>
#include <map>
#include <vector>

namespace HubCore {

// The application's one connection to the sound server (PulseAudio, or PipeWire serving its
// protocol): one libpulse context on one threaded loop, shared by everything that listens to the
// server. Each user is a Client with its own subscription; when the server goes, every client
// hears it and decides itself when to ask again (reconnect()), so each keeps its own rhythm of
// retries. The loop runs while some client is attached and stops with the last one.
class SoundServerConnection {
public:
    // Called on the loop thread, under the loop's lock; none after detach() returns.
    class Client {
    public:
        virtual ~Client() = default;
        // The context is ready (again): each session starts here.
        virtual void ready(pa_context* context) = 0;
        // The context failed or the server went away; nothing it said holds any more.
        virtual void lost() = 0;
        // A change the client's mask asked for.
        virtual void changed(pa_subscription_event_type_t type, std::uint32_t index) = 0;
    };

    // An empty server is the session's default one. Connects at the first attach.
    explicit SoundServerConnection(QByteArray server = {});
    ~SoundServerConnection();
    SoundServerConnection(const SoundServerConnection&) = delete;
    SoundServerConnection& operator=(const SoundServerConnection&) = delete;

    // Adds a client (not under Lock) and connects when not connected; a ready context is
    // announced to it at once, a failed attempt as lost(). False when libpulse cannot be opened.
    bool attach(Client& client, pa_subscription_mask_t mask);
    // Not under Lock, not from the loop thread. The client's unfinished operations are cancelled.
    void detach(Client& client);

    // Under Lock (or on the loop thread): a new context when the last one failed; else nothing.
    void reconnect();
    // Under Lock: keeps `operation` (may be null) until it finishes; one still running when its
    // client detaches is cancelled, so no callback reaches a client that is gone.
    void track(Client& client, pa_operation* operation);

    // Under Lock (or on the loop thread).
    pa_context* context() const { return m_context; }
    bool isReady() const;
    pa_mainloop_api* api() const;

    // Holds the loop's lock; nothing when the loop is not running.
    class Lock {
    public:
        explicit Lock(SoundServerConnection& c);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        const PulseLibrary* m_library;
        pa_threaded_mainloop* m_loop;
    };

private:
    struct Attached {
        pa_subscription_mask_t mask = PA_SUBSCRIPTION_MASK_NULL;
        std::vector<pa_operation*> operations;
    };
    void connect();
    void subscribe();
    void dropContext();
    void announceLost();
    void release(Attached& attached);
    static void stateChanged(pa_context* context, void* data);
    static void eventArrived(pa_context*, pa_subscription_event_type_t type, std::uint32_t index, void* data);

    QByteArray m_server;
    const PulseLibrary* m_library = nullptr;
    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;       // loop thread, or under Lock
    std::map<Client*, Attached> m_clients; // under Lock
    bool m_connecting = false;
};

} // namespace HubCore
