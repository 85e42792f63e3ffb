/*
 * Runs one libpulse context on a threaded loop and passes its news on to the attached clients.
 * attach() starts the loop, registers the client and connects; once the context is ready,
 * stateChanged() subscribes for all clients and calls ready(), and eventArrived() then hands each
 * change to the clients whose mask covers it. A failure goes to every client as lost(), and a new
 * context is made only when someone calls reconnect() or attaches. The loop's lock guards the
 * client map and the context; libpulse holds it during callbacks, so they take no Lock themselves.
 */
#include <HubCore/Platform/Pulse/SoundServerConnection.h>

#include <utility>

namespace HubCore {

SoundServerConnection::SoundServerConnection(QByteArray server) : m_server(std::move(server)) {}

SoundServerConnection::~SoundServerConnection()
{
    // A loop is kept only after attach() has loaded the library and started the thread, so without
    // one there is no context or operation to release either.
    if (!m_loop)
        return;
    // Stopping waits for the loop thread to end, so it must not happen under the lock. Afterwards
    // no callback can run, and the rest needs no Lock.
    m_library->pa_threaded_mainloop_stop(m_loop);
    for (auto& [client, attached] : m_clients)
        release(attached);
    m_clients.clear();
    dropContext();
    m_library->pa_threaded_mainloop_free(m_loop);
}

// Copies the pointers, so the unlock goes to the same loop that was locked.
SoundServerConnection::Lock::Lock(SoundServerConnection& c) : m_library(c.m_library), m_loop(c.m_loop)
{
    if (m_loop)
        m_library->pa_threaded_mainloop_lock(m_loop);
}

SoundServerConnection::Lock::~Lock()
{
    if (m_loop)
        m_library->pa_threaded_mainloop_unlock(m_loop);
}

bool SoundServerConnection::attach(Client& client, pa_subscription_mask_t mask)
{
    m_library = PulseLibrary::get();
    if (!m_library)
        return false;
    if (!m_loop) {
        m_loop = m_library->pa_threaded_mainloop_new();
        if (!m_loop)
            return false;
        // A loop that does not start is freed and forgotten: the client stays unregistered, and
        // the next attach() tries afresh.
        if (m_library->pa_threaded_mainloop_start(m_loop) < 0) {
            m_library->pa_threaded_mainloop_free(m_loop);
            m_loop = nullptr;
            return false;
        }
    }
    Lock lock(*this);
    // Registered before connecting, so an attempt that fails at once reaches this client's lost()
    // too. Attaching a client again replaces its mask and keeps its tracked operations.
    m_clients[&client].mask = mask;
    if (isReady()) {
        // The shared subscription is widened before ready(), so changes after the client's first
        // queries are reported.
        subscribe();
        client.ready(m_context);
    } else {
        // Does nothing while a context is still connecting; stateChanged() then announces the
        // outcome to this client as well.
        reconnect();
    }
    return true;
}

void SoundServerConnection::detach(Client& client)
{
    if (!m_loop)
        return;
    {
        // The block ends before the loop is stopped: stopping waits for the loop thread, which
        // would deadlock with the lock held here.
        Lock lock(*this);
        const auto found = m_clients.find(&client);
        if (found == m_clients.end())
            return;
        release(found->second);
        m_clients.erase(found);
        if (!m_clients.empty()) {
            // Subscribes again without the mask of the client that left.
            subscribe();
            return;
        }
    }
    // The last one: nothing listens, so neither the connection nor its thread stays.
    m_library->pa_threaded_mainloop_stop(m_loop);
    dropContext();
    m_library->pa_threaded_mainloop_free(m_loop);
    // Lets a later attach() start a new loop, and the destructor see that nothing is left.
    m_loop = nullptr;
}

void SoundServerConnection::reconnect()
{
    if (!m_loop)
        return;
    if (m_context) {
        const pa_context_state_t state = m_library->pa_context_get_state(m_context);
        // A context that is ready or still on its way there is kept, so several clients may ask
        // for a reconnect without tearing down each other's attempt.
        if (state != PA_CONTEXT_FAILED && state != PA_CONTEXT_TERMINATED)
            return;
    }
    connect();
}

void SoundServerConnection::track(Client& client, pa_operation* operation)
{
    if (!operation)
        return;
    const auto found = m_clients.find(&client);
    // No detach() will come to cancel this operation later, so it is cancelled now.
    if (found == m_clients.end()) {
        m_library->pa_operation_cancel(operation);
        m_library->pa_operation_unref(operation);
        return;
    }
    std::vector<pa_operation*>& operations = found->second.operations;
    // Finished operations are dropped on each call, which keeps the list short: with three kept
    // and two of them done, one stays and the new one makes two. The list owns one reference to
    // each operation, given back here or in release().
    std::erase_if(operations, [this](pa_operation* kept) {
        if (m_library->pa_operation_get_state(kept) == PA_OPERATION_RUNNING)
            return false;
        m_library->pa_operation_unref(kept);
        return true;
    });
    operations.push_back(operation);
}

bool SoundServerConnection::isReady() const
{
    return m_context && m_library->pa_context_get_state(m_context) == PA_CONTEXT_READY;
}

pa_mainloop_api* SoundServerConnection::api() const
{
    return m_loop ? m_library->pa_threaded_mainloop_get_api(m_loop) : nullptr;
}

// Under Lock: a fresh context in place of the last one.
void SoundServerConnection::connect()
{
    dropContext();
    pa_proplist* properties = m_library->pa_proplist_new();
    m_library->pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Brimvale");
    m_library->pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, "com.tessmerrow.brimvale");
    m_context = m_library->pa_context_new_with_proplist(api(), "Brimvale", properties);
    m_library->pa_proplist_free(properties);
    if (!m_context) {
        announceLost();
        return;
    }
    m_library->pa_context_set_state_callback(m_context, &SoundServerConnection::stateChanged, this);
    // A context that fails at once is announced here, once, not by its state callback too.
    m_connecting = true;
    // An empty server name is passed as null, libpulse's form for the default server.
    // PA_CONTEXT_NOAUTOSPAWN keeps libpulse from starting a server of its own.
    const bool started = m_library->pa_context_connect(m_context, m_server.isEmpty() ? nullptr : m_server.constData(),
                                                       PA_CONTEXT_NOAUTOSPAWN, nullptr)
                         >= 0;
    m_connecting = false;
    if (!started)
        announceLost();
}

void SoundServerConnection::subscribe()
{
    // Before the context is ready there is nothing to subscribe on; stateChanged() calls this
    // again once it is.
    if (!isReady())
        return;
    // A context has one subscription, and a new one replaces the last, so it must carry the masks
    // of all clients together: sinks (1) and sink inputs (4) give 5.
    unsigned mask = PA_SUBSCRIPTION_MASK_NULL;
    for (const auto& [client, attached] : m_clients)
        mask |= attached.mask;
    m_library->pa_context_set_subscribe_callback(m_context, &SoundServerConnection::eventArrived, this);
    if (pa_operation* operation = m_library->pa_context_subscribe(m_context, static_cast<pa_subscription_mask_t>(mask),
                                                                  nullptr, nullptr))
        m_library->pa_operation_unref(operation);
}

void SoundServerConnection::dropContext()
{
    if (!m_context)
        return;
    // Callbacks go first: disconnecting moves the context to PA_CONTEXT_TERMINATED, which would
    // otherwise be announced as lost() during a deliberate teardown.
    m_library->pa_context_set_state_callback(m_context, nullptr, nullptr);
    m_library->pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
    m_library->pa_context_disconnect(m_context);
    m_library->pa_context_unref(m_context);
    m_context = nullptr;
}

void SoundServerConnection::announceLost()
{
    // The map is being walked, so lost() must not attach or detach a client.
    for (const auto& [client, attached] : m_clients)
        client->lost();
}

void SoundServerConnection::release(Attached& attached)
{
    for (pa_operation* operation : attached.operations) {
        // Only a running operation can still call back, so only that is cancelled; the reference
        // is given back in both cases.
        if (m_library->pa_operation_get_state(operation) == PA_OPERATION_RUNNING)
            m_library->pa_operation_cancel(operation);
        m_library->pa_operation_unref(operation);
    }
    attached.operations.clear();
}

void SoundServerConnection::stateChanged(pa_context* context, void* data)
{
    auto* self = static_cast<SoundServerConnection*>(data);
    switch (self->m_library->pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        self->subscribe();
        for (const auto& [client, attached] : self->m_clients)
            client->ready(context);
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        if (!self->m_connecting)
            self->announceLost();
        break;
    default: break;
    }
}

void SoundServerConnection::eventArrived(pa_context*, pa_subscription_event_type_t type, std::uint32_t index,
                                         void* data)
{
    auto* self = static_cast<SoundServerConnection*>(data);
    // The event's facility is a number and the mask has one bit for each, hence the shift. The
    // removal of a sink input is 0x20 | 2: the facility is 2, and 1 << 2 is 4,
    // PA_SUBSCRIPTION_MASK_SINK_INPUT. The test is needed because the context receives the union
    // of all masks.
    const unsigned facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    for (const auto& [client, attached] : self->m_clients)
        if (attached.mask & (1u << facility))
            client->changed(type, index);
}

} // namespace HubCore
