#include <ModuleAudioMixer/CoreAudio/PulseConnection.h>

#include <HubCore/Logging/HubLog.h>

#include <QMetaObject>
#include <QStringDecoder>

#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/proplist.h>
#include <pulse/subscribe.h>
#include <pulse/timeval.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace ModuleAudioMixer {

namespace {

// Property values are copied with these bounds, whatever size the server sends.
constexpr std::size_t textByteLimit = 256;
constexpr int longestRetryDelay = 30;

QByteArray boundedProperty(const pa_proplist* list, const char* key)
{
    const void* data = nullptr;
    std::size_t size = 0;
    if (!list || pa_proplist_get(list, key, &data, &size) != 0 || !data)
        return {};
    const auto* bytes = static_cast<const char*>(data);
    return QByteArray(bytes, static_cast<qsizetype>(strnlen(bytes, std::min(size, textByteLimit))));
}

// Valid UTF-8 and not empty, or none.
std::optional<QString> textProperty(const pa_proplist* list, const char* key)
{
    const QByteArray bytes = boundedProperty(list, key);
    if (bytes.isEmpty())
        return std::nullopt;
    QStringDecoder decode(QStringDecoder::Utf8);
    QString text = decode(bytes);
    if (decode.hasError() || text.isEmpty())
        return std::nullopt;
    return text;
}

bool sameProcessView(const PulseConnection::SinkInput& a, const PulseConnection::SinkInput& b)
{
    return a.index == b.index && a.pid == b.pid && a.bundleID == b.bundleID && a.corked == b.corked;
}

PulseConnection::SinkInput sinkInputFrom(const pa_sink_input_info& info)
{
    PulseConnection::SinkInput input;
    input.index = info.index;
    input.sink = info.sink;
    input.pid = parsePid(boundedProperty(info.proplist, PA_PROP_APPLICATION_PROCESS_ID).constData());
    input.bundleID = textProperty(info.proplist, PA_PROP_APPLICATION_ID);
    if (!input.bundleID)
        input.bundleID = textProperty(info.proplist, "pipewire.access.portal.app_id");
    input.corked = info.corked != 0;
    input.volume = info.volume;
    input.rate = info.sample_spec.rate;
    return input;
}

} // namespace

std::int32_t parsePid(const char* value)
{
    if (!value || *value < '0' || *value > '9')
        return 0;
    errno = 0;
    char* end = nullptr;
    const long long pid = std::strtoll(value, &end, 10);
    if (errno != 0 || *end != '\0' || pid < 1 || pid > INT_MAX)
        return 0;
    return static_cast<std::int32_t>(pid);
}

struct PulseConnection::Call {
    bool done = false;
    int error = 0;
    bool found = false;
    SinkInput* sinkInput = nullptr;
    std::uint32_t* source = nullptr;
    PulseConnection* self = nullptr;

    void finish(int code)
    {
        std::lock_guard lock(self->m_mutex);
        error = code;
        done = true;
        self->m_wake.notify_all();
    }
};

PulseConnection::PulseConnection(const QByteArray& server, std::function<void(AudioSystemChange)> onChange)
    : m_server(server), m_onChange(std::move(onChange))
{
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop) {
        m_failed = true;
        return;
    }
    Lock lock(*this);
    connect();
    if (pa_threaded_mainloop_start(m_loop) < 0)
        m_failed = true;
}

PulseConnection::~PulseConnection()
{
    if (!m_loop)
        return;
    {
        Lock lock(*this);
        m_closing = true;
    }
    pa_threaded_mainloop_stop(m_loop);
    if (m_retryEvent)
        pa_threaded_mainloop_get_api(m_loop)->time_free(m_retryEvent);
    if (m_context) {
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
    }
    pa_threaded_mainloop_free(m_loop);
}

std::map<std::uint32_t, PulseConnection::SinkInput> PulseConnection::sinkInputs() const
{
    std::lock_guard lock(m_mutex);
    return m_sinkInputs;
}

std::optional<QString> PulseConnection::defaultSinkName() const
{
    std::lock_guard lock(m_mutex);
    return m_defaultSink;
}

std::uint64_t PulseConnection::session() const
{
    std::lock_guard lock(m_mutex);
    return m_session;
}

bool PulseConnection::isReady() const
{
    std::lock_guard lock(m_mutex);
    return m_ready;
}

bool PulseConnection::waitUntilReady(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    m_wake.wait_for(lock, timeout, [this] { return m_ready || m_failed; });
    return m_ready;
}

void PulseConnection::signal()
{
    std::lock_guard lock(m_mutex);
    m_wake.notify_all();
}

bool PulseConnection::waitFor(const std::function<bool()>& ready, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    const std::uint64_t session = m_session;
    m_wake.wait_for(lock, timeout, [&] { return ready() || m_session != session || !m_ready; });
    return ready();
}

template <typename Start> int PulseConnection::run(Call& call, Start start)
{
    call.self = this;
    if (!waitUntilReady())
        return PA_ERR_CONNECTIONTERMINATED;
    const std::uint64_t session = this->session();
    pa_operation* operation = nullptr;
    {
        Lock lock(*this);
        if (!m_context || pa_context_get_state(m_context) != PA_CONTEXT_READY)
            return PA_ERR_CONNECTIONTERMINATED;
        operation = start(m_context);
        if (!operation)
            return pa_context_errno(m_context);
    }
    bool done = false;
    int error = 0;
    {
        std::unique_lock lock(m_mutex);
        m_wake.wait_for(lock, callTimeout, [&] { return call.done || m_session != session || !m_ready; });
        done = call.done;
        error = done ? call.error : (m_ready ? PA_ERR_TIMEOUT : PA_ERR_CONNECTIONTERMINATED);
    }
    // Once cancelled, the operation never calls back into `call`, which lives on our stack.
    Lock lock(*this);
    if (pa_operation_get_state(operation) == PA_OPERATION_RUNNING)
        pa_operation_cancel(operation);
    pa_operation_unref(operation);
    return error;
}

int PulseConnection::readSinkInput(std::uint32_t index, SinkInput& out)
{
    Call call;
    call.sinkInput = &out;
    return run(call, [&](pa_context* context) {
        return pa_context_get_sink_input_info(
            context, index,
            [](pa_context* c, const pa_sink_input_info* info, int eol, void* data) {
                auto* self = static_cast<Call*>(data);
                if (eol == 0 && info) {
                    *self->sinkInput = sinkInputFrom(*info);
                    self->found = true;
                } else if (eol < 0) {
                    self->finish(pa_context_errno(c));
                } else {
                    self->finish(self->found ? 0 : PA_ERR_NOENTITY);
                }
            },
            &call);
    });
}

int PulseConnection::readMonitorSource(std::uint32_t sink, std::uint32_t& source)
{
    Call call;
    call.source = &source;
    return run(call, [&](pa_context* context) {
        return pa_context_get_sink_info_by_index(
            context, sink,
            [](pa_context* c, const pa_sink_info* info, int eol, void* data) {
                auto* self = static_cast<Call*>(data);
                if (eol == 0 && info) {
                    *self->source = info->monitor_source;
                    self->found = info->monitor_source != PA_INVALID_INDEX;
                } else if (eol < 0) {
                    self->finish(pa_context_errno(c));
                } else {
                    self->finish(self->found ? 0 : PA_ERR_NOENTITY);
                }
            },
            &call);
    });
}

int PulseConnection::setSinkInputVolume(std::uint32_t index, const pa_cvolume& volume)
{
    Call call;
    return run(call, [&](pa_context* context) {
        return pa_context_set_sink_input_volume(
            context, index, &volume,
            [](pa_context* c, int success, void* data) {
                static_cast<Call*>(data)->finish(success ? 0 : pa_context_errno(c));
            },
            &call);
    });
}

// Loop thread (or the constructor, before the loop runs).
void PulseConnection::connect()
{
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Brimvale");
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, "com.tessmerrow.brimvale");
    m_context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(m_loop), "Brimvale", properties);
    pa_proplist_free(properties);
    if (!m_context) {
        fail();
        return;
    }
    pa_context_set_state_callback(m_context, &PulseConnection::stateChanged, this);
    if (pa_context_connect(m_context, m_server.isEmpty() ? nullptr : m_server.constData(), PA_CONTEXT_NOAUTOSPAWN,
                           nullptr)
        < 0)
        fail();
}

void PulseConnection::post(AudioSystemChange change)
{
    QMetaObject::invokeMethod(
        &m_guard,
        [this, change] {
            if (m_onChange)
                m_onChange(change);
        },
        Qt::QueuedConnection);
}

// The server is gone: nothing it told us holds; try again later, waiting longer each time.
void PulseConnection::fail()
{
    if (m_closing || m_retryEvent)
        return;
    bool wasReady = false;
    {
        std::lock_guard lock(m_mutex);
        wasReady = m_ready;
        m_ready = false;
        m_failed = true;
        m_sinkInputs.clear();
        m_defaultSink.reset();
        m_wake.notify_all();
    }
    if (wasReady) {
        qCInfo(HubCore::HubLog::logger(QStringLiteral("audioMixer"))) << "The sound server went away";
        post(AudioSystemChange::processes);
        post(AudioSystemChange::outputDevice);
    }
    timeval when{};
    pa_timeval_add(pa_gettimeofday(&when), static_cast<pa_usec_t>(m_retryDelay) * PA_USEC_PER_SEC);
    m_retryDelay = std::min(m_retryDelay * 2, longestRetryDelay);
    m_retryEvent = pa_threaded_mainloop_get_api(m_loop)->time_new(pa_threaded_mainloop_get_api(m_loop), &when,
                                                                  &PulseConnection::retry, this);
}

void PulseConnection::retry(pa_mainloop_api* api, pa_time_event* event, const struct timeval*, void* data)
{
    auto* self = static_cast<PulseConnection*>(data);
    api->time_free(event);
    self->m_retryEvent = nullptr;
    if (self->m_context) {
        pa_context_set_state_callback(self->m_context, nullptr, nullptr);
        pa_context_set_subscribe_callback(self->m_context, nullptr, nullptr);
        pa_context_disconnect(self->m_context);
        pa_context_unref(self->m_context);
        self->m_context = nullptr;
    }
    self->connect();
}

void PulseConnection::stateChanged(pa_context* context, void* data)
{
    auto* self = static_cast<PulseConnection*>(data);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY: {
        self->m_retryDelay = 1;
        pa_context_set_subscribe_callback(context, &PulseConnection::eventArrived, self);
        const auto mask = static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK_INPUT | PA_SUBSCRIPTION_MASK_SINK
                                                              | PA_SUBSCRIPTION_MASK_SERVER);
        if (pa_operation* operation = pa_context_subscribe(context, mask, nullptr, nullptr))
            pa_operation_unref(operation);
        self->refreshAll();
        break;
    }
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        self->fail();
        break;
    default:
        break;
    }
}

// A fresh session: both lists are read, then both changes reported and waiters woken.
void PulseConnection::refreshAll()
{
    struct Round {
        PulseConnection* self;
        std::map<std::uint32_t, SinkInput> inputs;
        std::optional<QString> defaultSink;
        int pending = 2;
        void finishOne()
        {
            if (--pending > 0)
                return;
            {
                std::lock_guard lock(self->m_mutex);
                self->m_sinkInputs = std::move(inputs);
                self->m_defaultSink = std::move(defaultSink);
                ++self->m_session;
                self->m_ready = true;
                self->m_failed = false;
                self->m_wake.notify_all();
            }
            self->post(AudioSystemChange::processes);
            self->post(AudioSystemChange::outputDevice);
            delete this;
        }
    };
    auto* round = new Round{this, {}, {}};
    pa_operation* list = pa_context_get_sink_input_info_list(
        m_context,
        [](pa_context*, const pa_sink_input_info* info, int eol, void* data) {
            auto* r = static_cast<Round*>(data);
            if (eol == 0 && info)
                r->inputs[info->index] = sinkInputFrom(*info);
            else
                r->finishOne();
        },
        round);
    if (list)
        pa_operation_unref(list);
    else
        round->finishOne();
    pa_operation* server = pa_context_get_server_info(
        m_context,
        [](pa_context*, const pa_server_info* info, void* data) {
            auto* r = static_cast<Round*>(data);
            if (info && info->default_sink_name && *info->default_sink_name)
                r->defaultSink = QString::fromUtf8(info->default_sink_name, strnlen(info->default_sink_name, textByteLimit));
            r->finishOne();
        },
        round);
    if (server)
        pa_operation_unref(server);
    else
        round->finishOne();
}

void PulseConnection::refreshSinkInput(std::uint32_t index)
{
    pa_operation* operation = pa_context_get_sink_input_info(m_context, index, &PulseConnection::sinkInputListed, this);
    if (operation)
        pa_operation_unref(operation);
}

void PulseConnection::sinkInputListed(pa_context*, const pa_sink_input_info* info, int eol, void* data)
{
    auto* self = static_cast<PulseConnection*>(data);
    if (eol != 0 || !info)
        return;
    const SinkInput input = sinkInputFrom(*info);
    bool changed = false;
    {
        std::lock_guard lock(self->m_mutex);
        auto found = self->m_sinkInputs.find(input.index);
        changed = found == self->m_sinkInputs.end() || !sameProcessView(found->second, input);
        self->m_sinkInputs[input.index] = input;
    }
    if (changed)
        self->post(AudioSystemChange::processes);
}

void PulseConnection::serverRead(pa_context*, const pa_server_info* info, void* data)
{
    auto* self = static_cast<PulseConnection*>(data);
    std::optional<QString> name;
    if (info && info->default_sink_name && *info->default_sink_name)
        name = QString::fromUtf8(info->default_sink_name, strnlen(info->default_sink_name, textByteLimit));
    bool changed = false;
    {
        std::lock_guard lock(self->m_mutex);
        changed = self->m_defaultSink != name;
        self->m_defaultSink = name;
    }
    if (changed)
        self->post(AudioSystemChange::outputDevice);
}

void PulseConnection::eventArrived(pa_context* context, pa_subscription_event_type_t type, std::uint32_t index,
                                   void* data)
{
    auto* self = static_cast<PulseConnection*>(data);
    const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const auto kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    if (facility == PA_SUBSCRIPTION_EVENT_SINK_INPUT) {
        if (kind == PA_SUBSCRIPTION_EVENT_REMOVE) {
            bool removed = false;
            {
                std::lock_guard lock(self->m_mutex);
                removed = self->m_sinkInputs.erase(index) > 0;
            }
            if (removed)
                self->post(AudioSystemChange::processes);
        } else {
            self->refreshSinkInput(index);
        }
        return;
    }
    // A sink that comes or goes may change the default one; the server event says so too.
    if (pa_operation* operation = pa_context_get_server_info(context, &PulseConnection::serverRead, self))
        pa_operation_unref(operation);
}

} // namespace ModuleAudioMixer
