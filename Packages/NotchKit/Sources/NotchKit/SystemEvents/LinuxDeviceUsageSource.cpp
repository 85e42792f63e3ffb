/*
 * Two halves feed one report. inotify events, read on the main thread, and rounds of list queries,
 * answered on the sound server's loop thread, both end in scheduleRefresh; the delayed publish
 * then scans the process table, reads the microphone snapshot and calls the handler. The snapshot
 * crosses threads under a mutex, the callbacks as queued calls. Losing the server sets the watch
 * aside and books a new attempt, while the camera half carries on. start begins with stop, which
 * drops the watches, the waiting tasks and the handler.
 */
#include <NotchKit/SystemEvents/LinuxDeviceUsageSource.h>

#include <HubCore/Platform/Pulse/SoundServerConnection.h>
#include <HubCore/Platform/SystemClock.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QObject>
#include <QSet>
#include <QSocketNotifier>

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>
#include <vector>

namespace NotchKit {

namespace {

// Property values are copied with these bounds, whatever size the server sends.
constexpr std::size_t nameByteLimit = 256;
constexpr std::size_t numberByteLimit = 24;

// The library hands out a pointer into the list itself, so the bytes are copied while the list is
// still valid. A missing key, a null list or null data gives an empty array. With a limit of 256,
// a 300-byte name keeps its first 256 bytes.
QByteArray boundedProperty(const pa_proplist* list, const char* key, std::size_t limit)
{
    const void* data = nullptr;
    std::size_t size = 0;
    if (!list || HubCore::libpulse().pa_proplist_get(list, key, &data, &size) != 0 || !data)
        return {};
    const auto* bytes = static_cast<const char*>(data);
    const std::size_t kept = std::min(size, limit);
    // Strings come with their terminating NUL; a value stops at its first one.
    return QByteArray(bytes, static_cast<qsizetype>(strnlen(bytes, kept)));
}

} // namespace

// Listens on the shared sound-server connection. What it learns is kept as a snapshot behind a
// mutex; changes and the loss of the server are handed to the main thread.
class PulseSourceOutputWatch final : public HubCore::SoundServerConnection::Client {
public:
    struct Snapshot {
        bool inUse = false;
        QStringList apps;
        friend bool operator==(const Snapshot&, const Snapshot&) = default;
    };

    // The callbacks run on the main thread, never after destruction.
    PulseSourceOutputWatch(HubCore::SoundServerConnection& connection, std::function<void()> onChange,
                           std::function<void()> onReady, std::function<void()> onLost)
        : m_connection(connection)
        , m_onChange(std::move(onChange))
        , m_onReady(std::move(onReady))
        , m_onLost(std::move(onLost))
    {
        const auto mask = static_cast<pa_subscription_mask_t>(
            PA_SUBSCRIPTION_MASK_SOURCE_OUTPUT | PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SERVER);
        // Attaching waits for the constructor body, when every member is initialised, because
        // callbacks may come from here on. A refused attach takes the same route as a later loss,
        // so the owner has one case to handle.
        if (!m_connection.attach(*this, mask))
            reportLost();
    }

    // Detaches in the body, before any member is destroyed, because the callbacks use the mutex
    // and the lists.
    ~PulseSourceOutputWatch() override { m_connection.detach(*this); }

    PulseSourceOutputWatch(const PulseSourceOutputWatch&) = delete;
    PulseSourceOutputWatch& operator=(const PulseSourceOutputWatch&) = delete;

    Snapshot snapshot() const
    {
        std::lock_guard lock(m_mutex);
        return m_snapshot;
    }

private:
    struct Output {
        std::uint32_t source = PA_INVALID_INDEX;
        bool corked = false;
        QString name;
        bool isOwn = false;
    };

    // Runs on the main thread unless this watch is gone by then.
    void toMainThread(const std::function<void()>& call)
    {
        // Queued even when called on the main thread: a loss reported by the constructor then
        // reaches the owner after the new watch is stored in its member, not in the middle of
        // make_unique.
        QMetaObject::invokeMethod(&m_guard, call, Qt::QueuedConnection);
    }

    // The first round starts here. onReady puts the owner's reconnect delay back to its first
    // value, so only attempts in a row that do not get ready lengthen the wait.
    void ready(pa_context*) override
    {
        if (m_isLost)
            return;
        query();
        toMainThread([this] { m_onReady(); });
    }

    void lost() override { reportLost(); }

    // Which object changed does not matter: both lists are read anew, so no partial state has to
    // be kept in step with the server.
    void changed(pa_subscription_event_type_t, std::uint32_t) override { query(); }

    // Once per watch; the snapshot counts as no microphone from here on.
    void reportLost()
    {
        if (std::exchange(m_isLost, true))
            return;
        {
            std::lock_guard lock(m_mutex);
            m_snapshot = Snapshot();
        }
        toMainThread([this] { m_onLost(); });
    }

    // Loop thread. A request during a round runs one more round after it.
    void query()
    {
        if (m_isLost)
            return;
        if (m_pendingLists > 0) {
            // The lists in hand may predate this change. Many requests during a round set the same
            // flag and cost one extra round.
            m_queryAgain = true;
            return;
        }
        // Counted as two before either request goes out, so a first request that fails leaves one
        // and cannot end the round ahead of the second.
        m_pendingLists = 2;
        m_nonMonitorSources.clear();
        m_outputs.clear();
        const HubCore::PulseLibrary& pulse = HubCore::libpulse();
        pa_context* context = m_connection.context();
        pa_operation* sources = pulse.pa_context_get_source_info_list(context, &PulseSourceOutputWatch::sourceListed,
                                                                      this);
        if (sources)
            m_connection.track(*this, sources);
        else
            --m_pendingLists;
        pa_operation* outputs = pulse.pa_context_get_source_output_info_list(
            context, &PulseSourceOutputWatch::outputListed, this);
        if (outputs)
            m_connection.track(*this, outputs);
        else
            --m_pendingLists;
        // Both requests failed, so no callback will come; the round ends here with empty lists,
        // which reads as no microphone.
        if (m_pendingLists == 0)
            finishRound();
    }

    // Called with eol zero for each source, then with a nonzero eol for the end or an error.
    // Either finishes the list, so a failed query still lets the round complete with what has
    // arrived.
    static void sourceListed(pa_context*, const pa_source_info* info, int eol, void* data)
    {
        auto* self = static_cast<PulseSourceOutputWatch*>(data);
        if (eol == 0 && info) {
            // A monitor source only replays what a sink plays; recording from it is no microphone.
            if (info->monitor_of_sink == PA_INVALID_INDEX)
                self->m_nonMonitorSources.insert(info->index);
            return;
        }
        self->listFinished();
    }

    static void outputListed(pa_context*, const pa_source_output_info* info, int eol, void* data)
    {
        auto* self = static_cast<PulseSourceOutputWatch*>(data);
        if (eol == 0 && info) {
            Output output;
            output.source = info->source;
            output.corked = info->corked != 0;
            output.name = QString::fromUtf8(boundedProperty(info->proplist, PA_PROP_APPLICATION_NAME, nameByteLimit));
            bool isNumber = false;
            const qlonglong pid =
                boundedProperty(info->proplist, PA_PROP_APPLICATION_PROCESS_ID, numberByteLimit).toLongLong(&isNumber);
            output.isOwn = isNumber && pid == static_cast<qlonglong>(::getpid());
            self->m_outputs.push_back(std::move(output));
            return;
        }
        self->listFinished();
    }

    void listFinished()
    {
        if (--m_pendingLists == 0)
            finishRound();
    }

    // Joins the two lists. Take a corked stream A and a running stream B on microphone 1, and a
    // running stream C on monitor 2: only source 1 is in the set, A is skipped for being corked
    // and C for its source, so the snapshot says in use by B.
    void finishRound()
    {
        Snapshot next;
        for (const Output& output : m_outputs) {
            if (output.corked || !m_nonMonitorSources.contains(output.source))
                continue;
            // This process's own recording counts as use, but its name stays out of the list, as
            // do empty and repeated names.
            next.inUse = true;
            if (!output.isOwn && !output.name.isEmpty() && !next.apps.contains(output.name))
                next.apps.append(output.name);
        }
        bool changed = false;
        {
            std::lock_guard lock(m_mutex);
            changed = m_snapshot != next;
            m_snapshot = std::move(next);
        }
        if (changed)
            toMainThread([this] { m_onChange(); });
        if (std::exchange(m_queryAgain, false))
            query();
    }

    HubCore::SoundServerConnection& m_connection;
    std::function<void()> m_onChange;
    std::function<void()> m_onReady;
    std::function<void()> m_onLost;
    // Lives on the main thread; calls queued to it die with it.
    QObject m_guard;

    mutable std::mutex m_mutex;
    Snapshot m_snapshot;

    // Loop thread only.
    bool m_isLost = false;
    // Lists still awaited in the running round, from 2 down to 0; 0 means no round is running.
    int m_pendingLists = 0;
    bool m_queryAgain = false;
    QSet<std::uint32_t> m_nonMonitorSources;
    std::vector<Output> m_outputs;
};

// The clock is declared first because the scheduler is built from it and must be destroyed before
// it.
struct LinuxDeviceUsageSource::OwnScheduler {
    HubCore::SystemClock clock;
    HubCore::QtScheduler scheduler{clock};
};

LinuxDeviceUsageSource::LinuxDeviceUsageSource()
    : m_ownScheduler(std::make_unique<OwnScheduler>())
    , m_scheduler(m_ownScheduler->scheduler)
    , m_ownSoundConnection(std::make_unique<HubCore::SoundServerConnection>())
    , m_soundConnection(m_ownSoundConnection.get())
{
}

LinuxDeviceUsageSource::LinuxDeviceUsageSource(HubCore::Scheduler& scheduler)
    : LinuxDeviceUsageSource(scheduler, Options())
{
}

// The parameter is already moved from when the connection is made, so the later initialisers read
// m_options, which is declared before them. A connection is created only when the options bring
// none.
LinuxDeviceUsageSource::LinuxDeviceUsageSource(HubCore::Scheduler& scheduler, Options options)
    : m_scheduler(scheduler)
    , m_options(std::move(options))
    , m_ownSoundConnection(
          m_options.soundConnection ? nullptr : std::make_unique<HubCore::SoundServerConnection>(m_options.soundServer))
    , m_soundConnection(m_options.soundConnection ? m_options.soundConnection : m_ownSoundConnection.get())
{
}

LinuxDeviceUsageSource::~LinuxDeviceUsageSource() { stop(); }

// The first report is made inside this call. Its microphone part holds whatever the new watch
// knows by then; a round that finds a recording later brings a refresh.
void LinuxDeviceUsageSource::start(Handler handler)
{
    stop();
    m_handler = std::move(handler);
    relisten();
    connectSoundServer();
    publish();
}

void LinuxDeviceUsageSource::stop()
{
    closeInotify();
    m_cameraNodes.clear();
    m_microphone.reset();
    m_retiredMicrophone.reset();
    m_refreshTask.reset();
    m_reconnectTask.reset();
    m_reconnectDelay = 0;
    m_nextReconnectDelay = firstReconnectDelay;
    m_handler = nullptr;
}

double LinuxDeviceUsageSource::pendingReconnectDelay() const
{
    return m_reconnectTask.isPending() ? m_reconnectDelay : 0;
}

void LinuxDeviceUsageSource::relisten()
{
    closeInotify();
    m_cameraNodes.clear();
    const QString devRoot = QDir::cleanPath(m_options.devRoot);
    const QDir classFolder(QDir::cleanPath(m_options.sysRoot) + QStringLiteral("/class/video4linux"));
    const QStringList names = classFolder.entryList({QStringLiteral("video*")},
                                                    QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        const QString node = devRoot + QLatin1Char('/') + name;
        if (QFileInfo::exists(node))
            m_cameraNodes.append(node);
    }

    // Without inotify the node list stays, so each report still checks the cameras, but no camera
    // event asks for one.
    m_inotifyFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_inotifyFd < 0)
        return;
    m_devWatch = ::inotify_add_watch(m_inotifyFd, QFile::encodeName(devRoot).constData(), IN_CREATE | IN_DELETE);
    for (const QString& node : std::as_const(m_cameraNodes))
        ::inotify_add_watch(m_inotifyFd, QFile::encodeName(node).constData(), IN_OPEN | IN_CLOSE);
    m_inotifyNotifier = std::make_unique<QSocketNotifier>(m_inotifyFd, QSocketNotifier::Read);
    QObject::connect(m_inotifyNotifier.get(), &QSocketNotifier::activated, m_inotifyNotifier.get(),
                     [this] { onInotifyReadable(); });
}

void LinuxDeviceUsageSource::closeInotify()
{
    // The notifier goes before its descriptor is closed, so it does not listen on a number the
    // system may give to another file.
    m_inotifyNotifier.reset();
    if (m_inotifyFd >= 0)
        ::close(m_inotifyFd);
    m_inotifyFd = -1;
    m_devWatch = -1;
}

void LinuxDeviceUsageSource::onInotifyReadable()
{
    alignas(inotify_event) std::array<char, 4096> buffer;
    bool triggered = false;
    bool wantsRelisten = false;
    for (;;) {
        // The descriptor is non-blocking, so the read that finds the queue empty fails and ends
        // the loop instead of stalling the main thread.
        const ssize_t length = ::read(m_inotifyFd, buffer.data(), buffer.size());
        if (length <= 0)
            break;
        for (ssize_t offset = 0; offset + static_cast<ssize_t>(sizeof(inotify_event)) <= length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + offset);
            // The kernel pads names, so len exceeds the name's length: video0 comes with len 16,
            // and the step is 16 + 16 = 32 bytes.
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            // Tested first because an overflow carries descriptor -1, which is also m_devWatch
            // when the folder could not be watched. The lost events may include nodes coming or
            // going, hence the full rebuild.
            if (event->mask & IN_Q_OVERFLOW) {
                triggered = wantsRelisten = true;
            } else if (event->wd == m_devWatch) {
                if (event->len > 0 && std::strncmp(event->name, "video", 5) == 0)
                    triggered = wantsRelisten = true;
            } else if (event->mask & (IN_OPEN | IN_CLOSE)) {
                triggered = true;
            } else if (event->mask & IN_IGNORED) {
                // The node went away under its watch.
                triggered = wantsRelisten = true;
            }
        }
    }
    if (triggered)
        scheduleRefresh(wantsRelisten);
}

void LinuxDeviceUsageSource::scheduleRefresh(bool relisten)
{
    m_refreshTask = m_scheduler.after(refreshGathering, [this, relisten] {
        // The parameter hides the method of the same name, so the call needs the explicit this. It
        // runs before publish, which then judges the new node list.
        if (relisten)
            this->relisten();
        publish();
    });
}

// Compares each process's fd links with the node paths and stops at the first match. This process
// is not left out, so a camera opened here counts as well. An unreadable process table counts as
// no camera.
bool LinuxDeviceUsageSource::isCameraInUse() const
{
    if (m_cameraNodes.isEmpty())
        return false;
    std::set<QByteArray> nodes;
    for (const QString& node : m_cameraNodes)
        nodes.insert(QFile::encodeName(node));

    const QByteArray procRoot = QFile::encodeName(QDir::cleanPath(m_options.procRoot));
    DIR* processes = ::opendir(procRoot.constData());
    if (!processes)
        return false;
    bool inUse = false;
    while (!inUse) {
        const dirent* process = ::readdir(processes);
        if (!process)
            break;
        const char* pid = process->d_name;
        if (*pid == '\0' || !std::all_of(pid, pid + std::strlen(pid), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const QByteArray fdPath = procRoot + '/' + pid + "/fd";
        // Processes we may not look into, and ones that ended meanwhile, are skipped.
        const int fdFolder = ::open(fdPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fdFolder < 0)
            continue;
        // fdopendir takes over fdFolder on success, and closedir then closes it; only the failure
        // path closes it by hand.
        DIR* handles = ::fdopendir(fdFolder);
        if (!handles) {
            ::close(fdFolder);
            continue;
        }
        std::array<char, 4096> target;
        while (const dirent* handle = ::readdir(handles)) {
            if (handle->d_name[0] == '.')
                continue;
            const ssize_t length = ::readlinkat(fdFolder, handle->d_name, target.data(), target.size());
            // readlinkat adds no NUL and cuts silently, so a target that fills the buffer may be
            // incomplete and is skipped.
            if (length <= 0 || length == static_cast<ssize_t>(target.size()))
                continue;
            if (nodes.contains(QByteArray(target.data(), length))) {
                inUse = true;
                break;
            }
        }
        ::closedir(handles);
    }
    ::closedir(processes);
    return inUse;
}

void LinuxDeviceUsageSource::publish()
{
    if (!m_handler)
        return;
    DeviceUsage usage;
    usage.cameraInUse = isCameraInUse();
    if (m_microphone) {
        const PulseSourceOutputWatch::Snapshot microphone = m_microphone->snapshot();
        usage.microphoneInUse = microphone.inUse;
        usage.microphoneApps = microphone.apps;
    }
    // The handler may stop this source.
    const Handler handler = m_handler;
    handler(usage);
}

void LinuxDeviceUsageSource::connectSoundServer()
{
    // A watch that lost its server is freed here, outside its own callbacks.
    m_retiredMicrophone.reset();
    m_microphone = std::make_unique<PulseSourceOutputWatch>(
        *m_soundConnection, [this] { scheduleRefresh(false); }, [this] { m_nextReconnectDelay = firstReconnectDelay; },
        [this] { onSoundServerLost(); });
}

void LinuxDeviceUsageSource::onSoundServerLost()
{
    // This runs inside a callback of m_microphone, which must not be destroyed while it executes,
    // so the watch is parked until the next attempt or stop.
    m_retiredMicrophone = std::move(m_microphone);
    m_reconnectDelay = m_nextReconnectDelay;
    // Failures in a row wait 1, 2, 4, 8, 16 and then 30 seconds: doubling 16 gives 32, which is
    // capped.
    m_nextReconnectDelay = std::min(m_nextReconnectDelay * 2, longestReconnectDelay);
    m_reconnectTask = m_scheduler.after(m_reconnectDelay, [this] { connectSoundServer(); });
    scheduleRefresh(false);
}

} // namespace NotchKit
