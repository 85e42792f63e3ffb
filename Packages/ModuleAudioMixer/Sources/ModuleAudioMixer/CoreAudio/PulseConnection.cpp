/*
 * Keeps a local copy of the sound server's sink inputs, sinks, sources and default device names,
 * and offers blocking calls that read or change single items. When the connection becomes ready,
 * refreshAll reads everything and only then sets m_ready; later server events reach changed(),
 * which rereads the touched item and reports real differences. When the connection goes, fail()
 * drops the copy and arms a timer that reconnects. Blocking calls go through run(), which starts
 * an operation under Lock and then sleeps on m_wake until the callback calls Call::finish. m_mutex
 * guards the copy and the ready flags, while change reports are queued to the thread of m_guard.
 */
#include <ModuleAudioMixer/CoreAudio/PulseConnection.h>

#include <HubCore/Logging/HubLog.h>

#include <QMetaObject>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace ModuleAudioMixer {

using HubCore::libpulse;

namespace {

// Property values are copied with these bounds, whatever size the server sends.
constexpr std::size_t textByteLimit = 256;
// In seconds; fail() doubles its wait up to this cap.
constexpr int longestRetryDelay = 30;

// Gives the bytes up to the first NUL or the bound. A missing list, a missing key and an empty
// value all give an empty array, so callers can't tell them apart.
QByteArray boundedProperty(const pa_proplist* list, const char* key)
{
    const void* data = nullptr;
    std::size_t size = 0;
    if (!list || libpulse().pa_proplist_get(list, key, &data, &size) != 0 || !data)
        return {};
    const auto* bytes = static_cast<const char*>(data);
    // A property is a blob with a size and may lack a terminator, so the scan stops at the size
    // too. The value "1234" stored with its NUL has size 5 and gives 4 bytes.
    return QByteArray(bytes, static_cast<qsizetype>(strnlen(bytes, std::min(size, textByteLimit))));
}

// Valid UTF-8 and not empty, or none.
std::optional<QString> textProperty(const pa_proplist* list, const char* key)
{
    const QByteArray bytes = boundedProperty(list, key);
    if (bytes.isEmpty())
        return std::nullopt;
    QStringDecoder decode(QStringDecoder::Utf8);
    // The conversion to QString does the decoding, so hasError() has a meaning only after this
    // line; keeping the lazy result in an auto variable would test it too early.
    QString text = decode(bytes);
    if (decode.hasError() || text.isEmpty())
        return std::nullopt;
    return text;
}

// A C string of the server, cut to the bound (at a character's start) and strictly UTF-8; none
// when empty or not UTF-8.
std::optional<QString> boundedText(const char* value)
{
    if (!value)
        return std::nullopt;
    // Looks one byte past the bound, to tell a string of exactly 256 bytes, which is kept whole,
    // from a longer one, which must be cut.
    std::size_t size = strnlen(value, textByteLimit + 1);
    if (size > textByteLimit) {
        size = textByteLimit;
        // Bytes of the form 10xxxxxx continue a UTF-8 character. If a three-byte character starts
        // at byte 255, value[256] is a continuation and value[255] is not, so the size becomes 255
        // and the whole character is dropped instead of leaving a broken tail.
        while (size > 0 && (static_cast<unsigned char>(value[size]) & 0xC0) == 0x80)
            --size;
    }
    QStringDecoder decode(QStringDecoder::Utf8);
    QString text = decode(QByteArrayView(value, static_cast<qsizetype>(size)));
    if (decode.hasError() || text.isEmpty())
        return std::nullopt;
    return text;
}

// Compares just what matters to a list of apps. Volume, rate and sink are left out, so a moved
// volume slider does not raise a `processes` change.
bool sameProcessView(const PulseConnection::SinkInput& a, const PulseConnection::SinkInput& b)
{
    return a.index == b.index && a.pid == b.pid && a.bundleID == b.bundleID && a.clientName == b.clientName
           && a.restoreKey == b.restoreKey && a.corked == b.corked;
}

} // namespace

// Copies all it needs out of `info`, because libpulse keeps that struct and its strings valid only
// during the callback.
PulseConnection::SinkInput sinkInputFrom(const pa_sink_input_info& info)
{
    PulseConnection::SinkInput input;
    input.index = info.index;
    input.sink = info.sink;
    // The temporary array lives to the end of this statement, long enough for parsePid. A missing
    // property gives an empty string here, not null, and so pid 0.
    input.pid = parsePid(boundedProperty(info.proplist, PA_PROP_APPLICATION_PROCESS_ID).constData());
    input.bundleID = textProperty(info.proplist, PA_PROP_APPLICATION_ID);
    // The portal's app id is a fallback and never replaces an application id that the stream gave
    // itself.
    if (!input.bundleID)
        input.bundleID = textProperty(info.proplist, "pipewire.access.portal.app_id");
    input.clientName = textProperty(info.proplist, PA_PROP_APPLICATION_NAME);
    input.restoreKey = textProperty(info.proplist, "module-stream-restore.id");
    input.corked = info.corked != 0;
    input.volume = info.volume;
    input.rate = info.sample_spec.rate;
    return input;
}

// Used for the first listing, for events and for rereads alike, so that sinkListed compares values
// built in the same way.
PulseConnection::Sink sinkFrom(const pa_sink_info& info)
{
    PulseConnection::Sink sink;
    sink.index = info.index;
    sink.name = boundedText(info.name).value_or(QString());
    sink.description = boundedText(info.description);
    sink.bus = textProperty(info.proplist, "device.bus");
    sink.formFactor = textProperty(info.proplist, "device.form_factor");
    const QByteArray driver = info.driver ? QByteArray(info.driver, qsizetype(strnlen(info.driver, textByteLimit)))
                                          : QByteArray();
    // Any one of the three signs is enough. An absent property is an empty optional, which
    // compares unequal to "raop".
    sink.isRaop = driver.contains("raop") || textProperty(info.proplist, "device.api") == QStringLiteral("raop")
                  || textProperty(info.proplist, "raop.ip").has_value();
    sink.isHardware = (info.flags & PA_SINK_HARDWARE) != 0;
    // Without an active port the type keeps its default from Sink.
    if (info.active_port)
        sink.portType = info.active_port->type;
    sink.muted = info.mute != 0;
    sink.volume = info.volume;
    // An invalid volume is replaced by the defined state of pa_cvolume_init, for which
    // pa_cvolume_valid still fails. Whoever uses the volume must therefore check it before doing
    // arithmetic on it.
    if (!libpulse().pa_cvolume_valid(&sink.volume))
        libpulse().pa_cvolume_init(&sink.volume);
    return sink;
}

PulseConnection::Source sourceFrom(const pa_source_info& info)
{
    PulseConnection::Source source;
    source.index = info.index;
    source.name = boundedText(info.name).value_or(QString());
    source.description = boundedText(info.description);
    source.bus = textProperty(info.proplist, "device.bus");
    source.isHardware = (info.flags & PA_SOURCE_HARDWARE) != 0;
    // A monitor source names the sink it listens to; other sources carry PA_INVALID_INDEX here.
    source.isMonitor = info.monitor_of_sink != PA_INVALID_INDEX;
    source.muted = info.mute != 0;
    return source;
}

// Strict decimal parse, where 0 means "no pid". "1234" gives 1234, while "0", "12a" and
// "2147483648" (one above INT_MAX) give 0.
std::int32_t parsePid(const char* value)
{
    // strtoll would accept leading blanks and a sign, so " 12" and "+12" have to be refused before
    // it runs.
    if (!value || *value < '0' || *value > '9')
        return 0;
    // strtoll sets errno on overflow but does not clear it on success; an old value would make a
    // good number look bad.
    errno = 0;
    char* end = nullptr;
    const long long pid = std::strtoll(value, &end, 10);
    if (errno != 0 || *end != '\0' || pid < 1 || pid > INT_MAX)
        return 0;
    return static_cast<std::int32_t>(pid);
}

// State of one blocking request. It lives on the stack of the method that calls run(), and its
// pointers lead to that method's locals, which the callback fills before it calls finish().
struct PulseConnection::Call {
    bool done = false;
    int error = 0;
    // Set when an item arrived, so that the end of the list can tell success from "no such
    // object".
    bool found = false;
    SinkInput* sinkInput = nullptr;
    std::uint32_t* source = nullptr;
    Sink* sinkInfo = nullptr;
    Source* sourceInfo = nullptr;
    std::optional<QString>* defaultSinkName = nullptr;
    std::optional<QString>* defaultSourceName = nullptr;
    // For a request whose result fits none of the pointers above; the callback casts it back to
    // the type its own caller put in.
    void* extra = nullptr;
    PulseConnection* self = nullptr;

    // Ends the request with 0 or a PA_ERR_ code. The code is stored before the flag and both under
    // m_mutex, so a waiter that sees `done` also sees the error and the results written before.
    void finish(int code)
    {
        std::lock_guard lock(self->m_mutex);
        error = code;
        done = true;
        self->m_wake.notify_all();
    }
};

// Borrows the connection, which must outlive this object because the destructor detaches from it.
// Nothing is attached until open().
PulseConnection::PulseConnection(HubCore::SoundServerConnection& connection,
                                 std::function<void(AudioSystemChange)> onChange)
    : m_shared(&connection)
    , m_onChange(std::move(onChange))
{
}

// Owns its connection. m_shared is initialised from m_own, so m_own must stay declared before
// m_shared in the class.
PulseConnection::PulseConnection(const QByteArray& server, std::function<void(AudioSystemChange)> onChange)
    : m_own(std::make_unique<HubCore::SoundServerConnection>(server))
    , m_shared(m_own.get())
    , m_onChange(std::move(onChange))
{
}

// Attaches on the first call; later calls return at once. The waiting methods and
// addDeviceObserver call it, so the server is contacted only when somebody needs it.
void PulseConnection::open()
{
    if (std::exchange(m_attached, true))
        return;
    const auto mask = static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK_INPUT | PA_SUBSCRIPTION_MASK_SINK
                                                          | PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SERVER);
    // A refused attach is recorded as failed, so that waitUntilReady returns at once instead of
    // sitting out its timeout.
    if (!m_shared->attach(*this, mask)) {
        std::lock_guard lock(m_mutex);
        m_failed = true;
    }
}

PulseConnection::~PulseConnection()
{
    if (!m_attached)
        return;
    {
        // Under Lock no loop callback can run in between: fail() either armed its timer before,
        // and it is freed here, or sees m_closing and arms none. A timer left behind would call
        // retry() with a dead pointer.
        Lock lock(*this);
        m_closing = true;
        if (m_retryEvent)
            m_shared->api()->time_free(m_retryEvent);
        m_retryEvent = nullptr;
    }
    // Done after the block above has given Lock back, and with m_closing set, so a lost() that
    // arrives during the detach does nothing.
    m_shared->detach(*this);
}

// Returns a copy taken under the mutex, as the other getters do, so the caller can walk it while
// the loop thread changes the original. It is empty while the server is away.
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

std::map<std::uint32_t, PulseConnection::Sink> PulseConnection::sinks() const
{
    std::lock_guard lock(m_mutex);
    return m_sinks;
}

std::map<std::uint32_t, PulseConnection::Source> PulseConnection::sources() const
{
    std::lock_guard lock(m_mutex);
    return m_sources;
}

std::optional<QString> PulseConnection::defaultSourceName() const
{
    std::lock_guard lock(m_mutex);
    return m_defaultSource;
}

// Scans by name since the map is keyed by index; if two sinks shared a name, the lowest index
// would win. The result is a copy and does not follow later changes.
std::optional<PulseConnection::Sink> PulseConnection::sinkNamed(const QString& name) const
{
    std::lock_guard lock(m_mutex);
    for (const auto& [index, sink] : m_sinks)
        if (sink.name == name)
            return sink;
    return std::nullopt;
}

std::optional<PulseConnection::Source> PulseConnection::sourceNamed(const QString& name) const
{
    std::lock_guard lock(m_mutex);
    for (const auto& [index, source] : m_sources)
        if (source.name == name)
            return source;
    return std::nullopt;
}

// Ids count up and are not reused, so a late remove can't hit a newer observer. The observer map
// has no lock: adding and removing belong on the thread of m_guard, where postDevices runs the
// observers.
int PulseConnection::addDeviceObserver(std::function<void()> onChange)
{
    open();
    const int id = m_nextObserverID++;
    m_deviceObservers.emplace(id, std::move(onChange));
    return id;
}

void PulseConnection::removeDeviceObserver(int id) { m_deviceObservers.erase(id); }

// Can be called from the loop thread, as the observers run later on the thread of m_guard. With
// m_guard as the context, Qt drops calls still queued when it is destroyed, so `this` is not used
// after that.
void PulseConnection::postDevices()
{
    QMetaObject::invokeMethod(
        &m_guard,
        [this] {
            // An observer may remove itself or another one.
            std::vector<int> ids;
            // Takes the ids first, because a callback that changes the map could break a running
            // iteration. An observer added during this round is first called in the next one.
            for (const auto& [id, observer] : m_deviceObservers)
                ids.push_back(id);
            for (int id : ids) {
                auto found = m_deviceObservers.find(id);
                if (found == m_deviceObservers.end())
                    continue;
                // Runs a copy: an observer that removes itself erases the map's function, which
                // must not be destroyed while it is executing.
                const std::function<void()> observer = found->second;
                observer();
            }
        },
        Qt::QueuedConnection);
}

// Goes up by one each time refreshAll completes. Server indexes hold for one session only, so a
// different number means that remembered indexes are stale.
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

// Returns early on failure too. m_failed stays set until a refresh completes, so calls made during
// an outage come back with false at once. Not for the loop thread, which has to deliver the
// answers that end the wait.
bool PulseConnection::waitUntilReady(std::chrono::milliseconds timeout)
{
    open();
    std::unique_lock lock(m_mutex);
    m_wake.wait_for(lock, timeout, [this] { return m_ready || m_failed; });
    return m_ready;
}

void PulseConnection::signal()
{
    // Holding the mutex keeps the wake-up from falling between a waiter's test of its condition
    // and its going to sleep, where it would be lost.
    std::lock_guard lock(m_mutex);
    m_wake.notify_all();
}

// Waits for a condition that other code makes true and announces with signal(). `ready` is called
// with m_mutex held, so it must be quick and must not call methods that take this mutex, such as
// sinks() or isReady().
bool PulseConnection::waitFor(const std::function<bool()>& ready, std::chrono::milliseconds timeout)
{
    open();
    std::unique_lock lock(m_mutex);
    const std::uint64_t session = m_session;
    // Both tests are needed: m_ready shows an outage that still lasts, the session number one that
    // ended before this thread woke up.
    m_wake.wait_for(lock, timeout, [&] { return ready() || m_session != session || !m_ready; });
    // Asked again, since the wait may have ended through a timeout or a lost session.
    return ready();
}

// Turns one asynchronous libpulse request into a blocking call and returns 0 or a PA_ERR_ code.
// `start` begins the operation, whose callback must end in call.finish(). The one deadline covers
// connecting as well as the answer, so a slow connect leaves less time for the request.
template <typename Start>
int PulseConnection::run(Call& call, Start start, std::chrono::steady_clock::time_point deadline)
{
    call.self = this;
    const auto left = [&] {
        // Never below zero: a deadline already past still tests readiness once, without waiting.
        return std::max(std::chrono::milliseconds(0), std::chrono::duration_cast<std::chrono::milliseconds>(
                                                          deadline - std::chrono::steady_clock::now()));
    };
    if (!waitUntilReady(left()))
        return PA_ERR_CONNECTIONTERMINATED;
    // Read before the operation starts, so that a reconnect at any later point shows up as a
    // changed number in the wait below.
    const std::uint64_t session = this->session();
    pa_operation* operation = nullptr;
    {
        // Held just for starting the operation. Keeping it during the wait would stop the loop
        // from running the callback we wait for.
        Lock lock(*this);
        pa_context* context = m_shared->context();
        // Checked again under Lock, because the connection may have dropped since waitUntilReady
        // returned.
        if (!context || libpulse().pa_context_get_state(context) != PA_CONTEXT_READY)
            return PA_ERR_CONNECTIONTERMINATED;
        operation = start(context);
        if (!operation)
            return libpulse().pa_context_errno(context);
    }
    bool done = false;
    int error = 0;
    {
        std::unique_lock lock(m_mutex);
        m_wake.wait_until(lock, deadline, [&] { return call.done || m_session != session || !m_ready; });
        done = call.done;
        // An answer that arrived counts even if the session ended right after it. Without one, the
        // code tells a server that is still there but silent from one that has gone.
        error = done ? call.error : (m_ready ? PA_ERR_TIMEOUT : PA_ERR_CONNECTIONTERMINATED);
    }
    // Once cancelled, the operation never calls back into `call`, which lives on our stack.
    Lock lock(*this);
    // After an answer the operation is no longer running and needs no cancel; after a timeout it
    // must be cancelled before `call` and the results it points to leave the stack.
    if (libpulse().pa_operation_get_state(operation) == PA_OPERATION_RUNNING)
        libpulse().pa_operation_cancel(operation);
    // Gives back the reference that the start returned; it is due in both cases.
    libpulse().pa_operation_unref(operation);
    return error;
}

// Asks the server directly and leaves m_sinkInputs alone. Use `out` only when 0 is returned.
int PulseConnection::readSinkInput(std::uint32_t index, SinkInput& out)
{
    Call call;
    call.sinkInput = &out;
    return run(call, [&](pa_context* context) {
        return libpulse().pa_context_get_sink_input_info(
            context, index,
            [](pa_context* c, const pa_sink_input_info* info, int eol, void* data) {
                auto* self = static_cast<Call*>(data);
                // libpulse calls back once per item with eol 0 and then once more with a positive
                // eol at the end, or a negative one on error. The request therefore finishes on
                // the second call, not when the item arrives.
                if (eol == 0 && info) {
                    *self->sinkInput = sinkInputFrom(*info);
                    self->found = true;
                } else if (eol < 0) {
                    self->finish(libpulse().pa_context_errno(c));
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
        return libpulse().pa_context_get_sink_info_by_index(
            context, sink,
            [](pa_context* c, const pa_sink_info* info, int eol, void* data) {
                auto* self = static_cast<Call*>(data);
                if (eol == 0 && info) {
                    *self->source = info->monitor_source;
                    // A sink without a monitor ends as PA_ERR_NOENTITY, just like a sink that
                    // doesn't exist.
                    self->found = info->monitor_source != PA_INVALID_INDEX;
                } else if (eol < 0) {
                    self->finish(libpulse().pa_context_errno(c));
                } else {
                    self->finish(self->found ? 0 : PA_ERR_NOENTITY);
                }
            },
            &call);
    });
}

// Does not touch the local copy; the new volume gets there through the server's change event and
// sinkInputListed.
int PulseConnection::setSinkInputVolume(std::uint32_t index, const pa_cvolume& volume)
{
    Call call;
    return run(call, [&](pa_context* context) {
        return libpulse().pa_context_set_sink_input_volume(
            context, index, &volume,
            [](pa_context* c, int success, void* data) {
                static_cast<Call*>(data)->finish(success ? 0 : libpulse().pa_context_errno(c));
            },
            &call);
    });
}

// Changes the volume that the server's stream-restore module remembers under these keys. It reads
// the stored entries, keeps the wanted ones and writes them back with the new level, so keys
// without an entry get none.
int PulseConnection::writeRestoredVolume(const QStringList& keys, const pa_cvolume& volume)
{
    // With nothing to write or no valid volume, this counts as success and the server is not
    // asked.
    if (keys.isEmpty() || !libpulse().pa_cvolume_valid(&volume))
        return 0;
    // Shared by the read and the write, so both together stay within callTimeout.
    const auto deadline = std::chrono::steady_clock::now() + callTimeout;
    // An owned copy of a stored entry, as the strings in the callback's struct are gone once it
    // returns.
    struct Entry {
        QByteArray name;
        pa_channel_map map{};
        pa_cvolume volume{};
        std::optional<QByteArray> device;
        int mute = 0;
    };
    struct Read {
        QList<QByteArray> wanted;
        std::vector<Entry> entries;
    } read;
    for (const QString& key : keys)
        read.wanted.append(key.toUtf8());
    Call call;
    call.extra = &read;
    int error = run(
        call,
        [&](pa_context* context) {
            return libpulse().pa_ext_stream_restore_read(
                context,
                [](pa_context* c, const pa_ext_stream_restore_info* info, int eol, void* data) {
                    auto* self = static_cast<Call*>(data);
                    auto* r = static_cast<Read*>(self->extra);
                    if (eol == 0 && info && info->name) {
                        const QByteArray name(info->name, qsizetype(strnlen(info->name, 1024)));
                        // An entry that stores no valid volume, or whose channel map disagrees
                        // with it, is left as it is on the server.
                        if (r->wanted.contains(name) && libpulse().pa_cvolume_valid(&info->volume)
                            && info->volume.channels == info->channel_map.channels) {
                            Entry entry{name, info->channel_map, info->volume, std::nullopt, info->mute};
                            if (info->device)
                                entry.device = QByteArray(info->device, qsizetype(strnlen(info->device, 1024)));
                            r->entries.push_back(std::move(entry));
                        }
                    } else if (eol != 0) {
                        self->finish(eol < 0 ? libpulse().pa_context_errno(c) : 0);
                    }
                },
                &call);
        },
        deadline);
    // No matching entry leaves error at 0: there was nothing to change, which is not a failure.
    if (error != 0 || read.entries.empty())
        return error;
    // These structs point into the strings of read.entries, so that vector must stay unchanged
    // until the write has finished.
    std::vector<pa_ext_stream_restore_info> infos;
    for (Entry& entry : read.entries) {
        pa_ext_stream_restore_info info{};
        info.name = entry.name.constData();
        info.channel_map = entry.map;
        // The app's level, on the entry's own channels.
        libpulse().pa_cvolume_set(&info.volume, entry.map.channels, libpulse().pa_cvolume_max(&volume));
        // With equal channel counts the balance is kept: 40 % / 60 % stays so on a stereo entry.
        // On a mono entry the line above has already put the loudest channel, 60 %, on each
        // channel.
        if (volume.channels == entry.map.channels)
            info.volume = volume;
        // A written entry replaces the stored one as a whole, so device and mute go back as they
        // were read; leaving them out would reset them.
        info.device = entry.device ? entry.device->constData() : nullptr;
        info.mute = entry.mute;
        infos.push_back(info);
    }
    // A new Call, because the first one is already marked done and would end this wait at once.
    Call write;
    error = run(
        write,
        [&](pa_context* context) {
            // PA_UPDATE_REPLACE overwrites entries of the same name and leaves the others, while
            // PA_UPDATE_SET would empty the store first. The 0 after the count keeps streams now
            // playing from being changed.
            return libpulse().pa_ext_stream_restore_write(
                context, PA_UPDATE_REPLACE, infos.data(), unsigned(infos.size()), 0,
                [](pa_context* c, int success, void* data) {
                    static_cast<Call*>(data)->finish(success ? 0 : libpulse().pa_context_errno(c));
                },
                &write);
        },
        deadline);
    return error;
}

// Brings the local copy up to date before a setter returns, so its caller finds the new state in
// sinks() without waiting for the event. Observers are not told from here; a later event with the
// same state finds no difference in sinkListed.
int PulseConnection::rereadSink(std::uint32_t index, std::chrono::steady_clock::time_point deadline)
{
    Sink sink;
    Call call;
    call.sinkInfo = &sink;
    const int error = run(
        call,
        [&](pa_context* context) {
            return libpulse().pa_context_get_sink_info_by_index(
                context, index,
                [](pa_context* c, const pa_sink_info* info, int eol, void* data) {
                    auto* self = static_cast<Call*>(data);
                    if (eol == 0 && info) {
                        *self->sinkInfo = sinkFrom(*info);
                        self->found = true;
                    } else {
                        self->finish(eol < 0 ? libpulse().pa_context_errno(c) : (self->found ? 0 : PA_ERR_NOENTITY));
                    }
                },
                &call);
        },
        deadline);
    // The callback filled a local, so a failed or partial read leaves the cached sink untouched.
    // The mutex is taken only now that run() has returned, as run() takes it too.
    if (error == 0) {
        std::lock_guard lock(m_mutex);
        m_sinks[sink.index] = sink;
    }
    return error;
}

// The counterpart of rereadSink for sources, with the same rule that the copy changes only after a
// complete answer.
int PulseConnection::rereadSource(std::uint32_t index, std::chrono::steady_clock::time_point deadline)
{
    Source source;
    Call call;
    call.sourceInfo = &source;
    const int error = run(
        call,
        [&](pa_context* context) {
            return libpulse().pa_context_get_source_info_by_index(
                context, index,
                [](pa_context* c, const pa_source_info* info, int eol, void* data) {
                    auto* self = static_cast<Call*>(data);
                    if (eol == 0 && info) {
                        *self->sourceInfo = sourceFrom(*info);
                        self->found = true;
                    } else {
                        self->finish(eol < 0 ? libpulse().pa_context_errno(c) : (self->found ? 0 : PA_ERR_NOENTITY));
                    }
                },
                &call);
        },
        deadline);
    if (error == 0) {
        std::lock_guard lock(m_mutex);
        m_sources[source.index] = source;
    }
    return error;
}

int PulseConnection::rereadServer(std::chrono::steady_clock::time_point deadline)
{
    std::optional<QString> sink;
    std::optional<QString> source;
    Call call;
    call.defaultSinkName = &sink;
    call.defaultSourceName = &source;
    const int error = run(
        call,
        [&](pa_context* context) {
            return libpulse().pa_context_get_server_info(
                context,
                [](pa_context* c, const pa_server_info* info, void* data) {
                    auto* self = static_cast<Call*>(data);
                    // Server info is a single answer with no end-of-list call, so a null pointer
                    // is the sign of failure and finish() is called right here.
                    if (!info) {
                        self->finish(libpulse().pa_context_errno(c));
                        return;
                    }
                    *self->defaultSinkName = boundedText(info->default_sink_name);
                    *self->defaultSourceName = boundedText(info->default_source_name);
                    self->finish(0);
                },
                &call);
        },
        deadline);
    if (error == 0) {
        std::lock_guard lock(m_mutex);
        m_defaultSink = sink;
        m_defaultSource = source;
    }
    return error;
}

// Sets the default, then rereads the names within the same deadline. A non-zero result can
// therefore also mean that the change was made but could not be read back; the same holds for the
// three setters below.
int PulseConnection::setDefaultSink(const QString& name)
{
    const auto deadline = std::chrono::steady_clock::now() + deviceCallTimeout;
    const QByteArray bytes = name.toUtf8();
    Call call;
    const int error = run(
        call,
        [&](pa_context* context) {
            return libpulse().pa_context_set_default_sink(
                context, bytes.constData(),
                [](pa_context* c, int success, void* data) {
                    static_cast<Call*>(data)->finish(success ? 0 : libpulse().pa_context_errno(c));
                },
                &call);
        },
        deadline);
    return error != 0 ? error : rereadServer(deadline);
}

int PulseConnection::setSourceMute(std::uint32_t index, bool muted)
{
    const auto deadline = std::chrono::steady_clock::now() + deviceCallTimeout;
    Call call;
    const int error = run(
        call,
        [&](pa_context* context) {
            return libpulse().pa_context_set_source_mute_by_index(
                context, index, muted ? 1 : 0,
                [](pa_context* c, int success, void* data) {
                    static_cast<Call*>(data)->finish(success ? 0 : libpulse().pa_context_errno(c));
                },
                &call);
        },
        deadline);
    // The reread runs only after the server accepted the change; otherwise the first error is
    // returned and the copy stays.
    return error != 0 ? error : rereadSource(index, deadline);
}

// Sets the device's own volume, which affects whatever plays on that sink, unlike
// setSinkInputVolume, which affects one stream.
int PulseConnection::setSinkVolume(std::uint32_t index, const pa_cvolume& volume)
{
    const auto deadline = std::chrono::steady_clock::now() + deviceCallTimeout;
    Call call;
    const int error = run(
        call,
        [&](pa_context* context) {
            return libpulse().pa_context_set_sink_volume_by_index(
                context, index, &volume,
                [](pa_context* c, int success, void* data) {
                    static_cast<Call*>(data)->finish(success ? 0 : libpulse().pa_context_errno(c));
                },
                &call);
        },
        deadline);
    return error != 0 ? error : rereadSink(index, deadline);
}

int PulseConnection::setSinkMute(std::uint32_t index, bool muted)
{
    const auto deadline = std::chrono::steady_clock::now() + deviceCallTimeout;
    Call call;
    const int error = run(
        call,
        [&](pa_context* context) {
            return libpulse().pa_context_set_sink_mute_by_index(
                context, index, muted ? 1 : 0,
                [](pa_context* c, int success, void* data) {
                    static_cast<Call*>(data)->finish(success ? 0 : libpulse().pa_context_errno(c));
                },
                &call);
        },
        deadline);
    return error != 0 ? error : rereadSink(index, deadline);
}

// Always queued, so m_onChange never runs inside the caller, on the loop thread or under a lock
// held there. As in postDevices, calls still queued die with m_guard.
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
    // A pending timer means that this outage is already handled, so repeated loss reports neither
    // shorten the wait nor start a second timer.
    if (m_closing || m_retryEvent)
        return;
    bool wasReady = false;
    {
        std::lock_guard lock(m_mutex);
        // Remembered so that only the step from ready to gone is reported; failed retries stay
        // silent.
        wasReady = m_ready;
        m_ready = false;
        m_failed = true;
        m_sinkInputs.clear();
        m_defaultSink.reset();
        m_sinks.clear();
        m_sources.clear();
        m_defaultSource.reset();
        // Blocked calls see m_ready false and return now instead of waiting for their deadline.
        m_wake.notify_all();
    }
    if (wasReady) {
        qCInfo(HubCore::HubLog::logger(QStringLiteral("audioMixer"))) << "The sound server went away";
        post(AudioSystemChange::processes);
        post(AudioSystemChange::outputDevice);
        postDevices();
    }
    timeval when{};
    // pa_gettimeofday fills `when` and returns its address, so the delay, turned from seconds into
    // microseconds, is added in place.
    libpulse().pa_timeval_add(libpulse().pa_gettimeofday(&when),
                              static_cast<pa_usec_t>(m_retryDelay) * PA_USEC_PER_SEC);
    // Doubled after use: following a good connection the waits are 1, 2, 4, 8, 16 and then 30
    // seconds, since 32 is cut to the cap.
    m_retryDelay = std::min(m_retryDelay * 2, longestRetryDelay);
    m_retryEvent = m_shared->api()->time_new(m_shared->api(), &when, &PulseConnection::retry, this);
}

void PulseConnection::retry(pa_mainloop_api* api, pa_time_event* event, const struct timeval*, void* data)
{
    auto* self = static_cast<PulseConnection*>(data);
    api->time_free(event);
    // Cleared before the reconnect: if that fails at once, fail() must find no pending event, or
    // it would return early and no further try would be planned.
    self->m_retryEvent = nullptr;
    self->m_shared->reconnect();
}

// Loop thread, or the attach when the connection was ready already.
void PulseConnection::ready(pa_context*)
{
    // A connection that works starts the waits over from one second. m_ready is still false here;
    // it is set when refreshAll has all its answers.
    m_retryDelay = 1;
    refreshAll();
}

void PulseConnection::lost() { fail(); }

// A fresh session: both lists are read, then both changes reported and waiters woken.
void PulseConnection::refreshAll()
{
    // Gathers the answers of the four requests below on the heap, as they arrive after refreshAll
    // has returned. It deletes itself with the last one.
    struct Round {
        PulseConnection* self;
        std::map<std::uint32_t, SinkInput> inputs;
        std::optional<QString> defaultSink;
        std::optional<QString> defaultSource;
        std::map<std::uint32_t, Sink> sinks;
        std::map<std::uint32_t, Source> sources;
        // Must equal the number of requests started below. Too high and m_ready is never set; too
        // low and the object is deleted while answers are still to come.
        int pending = 4;
        void finishOne()
        {
            if (--pending > 0)
                return;
            {
                std::lock_guard lock(self->m_mutex);
                // Everything is swapped in under one lock, so a reader sees either the old state
                // or the complete new one, never sinks of one session with inputs of another.
                self->m_sinkInputs = std::move(inputs);
                self->m_defaultSink = std::move(defaultSink);
                self->m_defaultSource = std::move(defaultSource);
                self->m_sinks = std::move(sinks);
                self->m_sources = std::move(sources);
                ++self->m_session;
                self->m_ready = true;
                self->m_failed = false;
                self->m_wake.notify_all();
            }
            self->post(AudioSystemChange::processes);
            self->post(AudioSystemChange::outputDevice);
            self->postDevices();
            // The last thing done: no request is outstanding by now, so nothing points to this
            // object any more.
            delete this;
        }
    };
    pa_context* context = m_shared->context();
    auto* round = new Round{this, {}, {}, {}, {}, {}};
    pa_operation* list = libpulse().pa_context_get_sink_input_info_list(
        context,
        [](pa_context*, const pa_sink_input_info* info, int eol, void* data) {
            auto* r = static_cast<Round*>(data);
            // The end of the list and an error both come once, with a non-zero eol, so the request
            // is counted exactly once. A failed list thus leaves its map empty and does not block
            // the others.
            if (eol == 0 && info)
                r->inputs[info->index] = sinkInputFrom(*info);
            else
                r->finishOne();
        },
        round);
    // A request that could not be started never calls back, so it is counted here; otherwise the
    // round would never complete.
    if (list)
        m_shared->track(*this, list);
    else
        round->finishOne();
    pa_operation* server = libpulse().pa_context_get_server_info(
        context,
        [](pa_context*, const pa_server_info* info, void* data) {
            auto* r = static_cast<Round*>(data);
            // A missing and an empty name both mean that there is no default sink.
            if (info && info->default_sink_name && *info->default_sink_name)
                r->defaultSink = QString::fromUtf8(info->default_sink_name,
                                                   strnlen(info->default_sink_name, textByteLimit));
            if (info)
                r->defaultSource = boundedText(info->default_source_name);
            // Counted even when `info` is null, for the same reason as a failed list.
            r->finishOne();
        },
        round);
    if (server)
        m_shared->track(*this, server);
    else
        round->finishOne();
    pa_operation* sinks = libpulse().pa_context_get_sink_info_list(
        context,
        [](pa_context*, const pa_sink_info* info, int eol, void* data) {
            auto* r = static_cast<Round*>(data);
            if (eol == 0 && info)
                r->sinks[info->index] = sinkFrom(*info);
            else
                r->finishOne();
        },
        round);
    if (sinks)
        m_shared->track(*this, sinks);
    else
        round->finishOne();
    pa_operation* sources = libpulse().pa_context_get_source_info_list(
        context,
        [](pa_context*, const pa_source_info* info, int eol, void* data) {
            auto* r = static_cast<Round*>(data);
            if (eol == 0 && info)
                r->sources[info->index] = sourceFrom(*info);
            else
                r->finishOne();
        },
        round);
    if (sources)
        m_shared->track(*this, sources);
    else
        round->finishOne();
}

// Asks without waiting. This runs on the loop thread, where run() would block the very thread that
// has to deliver the answer.
void PulseConnection::refreshSinkInput(std::uint32_t index)
{
    m_shared->track(*this, libpulse().pa_context_get_sink_input_info(m_shared->context(), index,
                                                                     &PulseConnection::sinkInputListed, this));
}

void PulseConnection::sinkInputListed(pa_context*, const pa_sink_input_info* info, int eol, void* data)
{
    auto* self = static_cast<PulseConnection*>(data);
    // The end marker and errors carry nothing to store. An input that vanished before the answer
    // is taken out by its own remove event.
    if (eol != 0 || !info)
        return;
    const SinkInput input = sinkInputFrom(*info);
    bool changed = false;
    {
        std::lock_guard lock(self->m_mutex);
        auto found = self->m_sinkInputs.find(input.index);
        changed = found == self->m_sinkInputs.end() || !sameProcessView(found->second, input);
        // Stored even when nothing is reported, so that volume, rate and sink stay current for the
        // next reader.
        self->m_sinkInputs[input.index] = input;
    }
    if (changed)
        self->post(AudioSystemChange::processes);
}

void PulseConnection::refreshSink(std::uint32_t index)
{
    m_shared->track(*this, libpulse().pa_context_get_sink_info_by_index(m_shared->context(), index,
                                                                        &PulseConnection::sinkListed, this));
}

void PulseConnection::refreshSource(std::uint32_t index)
{
    m_shared->track(*this, libpulse().pa_context_get_source_info_by_index(m_shared->context(), index,
                                                                          &PulseConnection::sourceListed, this));
}

void PulseConnection::sinkListed(pa_context*, const pa_sink_info* info, int eol, void* data)
{
    auto* self = static_cast<PulseConnection*>(data);
    if (eol != 0 || !info)
        return;
    const Sink sink = sinkFrom(*info);
    bool changed = false;
    {
        std::lock_guard lock(self->m_mutex);
        auto found = self->m_sinks.find(sink.index);
        // Compares the whole Sink, not a chosen part as for sink inputs, so an unknown sink or any
        // difference that its operator== sees is reported.
        changed = found == self->m_sinks.end() || !(found->second == sink);
        self->m_sinks[sink.index] = sink;
    }
    if (changed)
        self->postDevices();
}

void PulseConnection::sourceListed(pa_context*, const pa_source_info* info, int eol, void* data)
{
    auto* self = static_cast<PulseConnection*>(data);
    if (eol != 0 || !info)
        return;
    const Source source = sourceFrom(*info);
    bool changed = false;
    {
        std::lock_guard lock(self->m_mutex);
        auto found = self->m_sources.find(source.index);
        // Same rule as for sinks: a repeated event with equal values reaches no observer.
        changed = found == self->m_sources.end() || !(found->second == source);
        self->m_sources[source.index] = source;
    }
    if (changed)
        self->postDevices();
}

void PulseConnection::serverRead(pa_context*, const pa_server_info* info, void* data)
{
    auto* self = static_cast<PulseConnection*>(data);
    std::optional<QString> name;
    if (info && info->default_sink_name && *info->default_sink_name)
        name = QString::fromUtf8(info->default_sink_name, strnlen(info->default_sink_name, textByteLimit));
    // If the server gave no answer, both names become empty, which counts as a change when there
    // was one before.
    const std::optional<QString> source = info ? boundedText(info->default_source_name) : std::nullopt;
    bool changed = false;
    bool sourceChanged = false;
    {
        std::lock_guard lock(self->m_mutex);
        changed = self->m_defaultSink != name;
        sourceChanged = self->m_defaultSource != source;
        self->m_defaultSink = name;
        self->m_defaultSource = source;
    }
    // Only the default sink matters to outputDevice; a new default source is told to the device
    // observers alone.
    if (changed)
        self->post(AudioSystemChange::outputDevice);
    if (changed || sourceChanged)
        self->postDevices();
}

// Handles one subscription event. The event carries only a kind and an index, so new and changed
// items have to be read from the server, while a removal needs no question.
void PulseConnection::changed(pa_subscription_event_type_t type, std::uint32_t index)
{
    PulseConnection* self = this;
    pa_context* context = m_shared->context();
    // The type packs two values, what kind of object it was and what happened to it, and each mask
    // takes out one of them.
    const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const auto kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    if (facility == PA_SUBSCRIPTION_EVENT_SINK_INPUT) {
        if (kind == PA_SUBSCRIPTION_EVENT_REMOVE) {
            bool removed = false;
            {
                std::lock_guard lock(self->m_mutex);
                // Erasing an index that was never listed gives 0, and then nobody is told of a
                // removal they couldn't have seen.
                removed = self->m_sinkInputs.erase(index) > 0;
            }
            if (removed)
                self->post(AudioSystemChange::processes);
        } else {
            self->refreshSinkInput(index);
        }
        return;
    }
    if (facility == PA_SUBSCRIPTION_EVENT_SINK || facility == PA_SUBSCRIPTION_EVENT_SOURCE) {
        const bool isSink = facility == PA_SUBSCRIPTION_EVENT_SINK;
        if (kind == PA_SUBSCRIPTION_EVENT_REMOVE) {
            bool removed = false;
            {
                std::lock_guard lock(self->m_mutex);
                removed = (isSink ? self->m_sinks.erase(index) : self->m_sources.erase(index)) > 0;
            }
            if (removed)
                self->postDevices();
        } else if (isSink) {
            self->refreshSink(index);
        } else {
            self->refreshSource(index);
        }
        // A mere change of a source can't move a default, so it ends here. A new or removed source
        // and every sink event go on to reread the default names, and a server event gets there
        // directly.
        if (!isSink && kind != PA_SUBSCRIPTION_EVENT_NEW && kind != PA_SUBSCRIPTION_EVENT_REMOVE)
            return;
    }
    // A sink that comes or goes may change the default one; the server event says so too.
    m_shared->track(*this, libpulse().pa_context_get_server_info(context, &PulseConnection::serverRead, self));
}

} // namespace ModuleAudioMixer
