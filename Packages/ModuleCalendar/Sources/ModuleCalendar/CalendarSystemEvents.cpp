/*
 * Turns the kernel's notices about the calendar folder tree into store change signals, and passes
 * the system's time notices on beside them. rearm() compares the tree on disk with the watches
 * held, takes off stale ones and adds missing ones. onReadable() drains the kernel's events,
 * records what changed and has the watches laid again when folders came or went. Changes are
 * recorded before storeChanged() goes out, so a listener that reads at once finds them noted. The
 * maps from folder to watch and back have to be kept in step.
 */
#include <ModuleCalendar/CalendarSystemEvents.h>

#include <ModuleCalendar/Store/CalendarChanges.h>
#include <ModuleCalendar/Store/IcsCalendarTree.h>

#include <HubCore/Logging/HubLog.h>
#include <HubCore/Platform/SystemTimeNotices.h>

#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ModuleCalendar {

namespace {
const QLoggingCategory& log() { return HubCore::HubLog::logger(QStringLiteral("calendar")); }

// A file written and closed, created, renamed in or out, removed or given other rights; the
// folder itself going away. Not IN_MODIFY: a writer's every write would count, not its close.
constexpr uint32_t watchMask = IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB
                               | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
} // namespace

LinuxCalendarSystemEvents::LinuxCalendarSystemEvents(HubCore::TimeNotices& notices, HubCore::Scheduler& scheduler,
                                                     std::function<QString()> rootFolder,
                                                     std::shared_ptr<CalendarChanges> changes, QObject* parent)
    : CalendarSystemEvents(parent)
    , m_notices(notices)
    , m_scheduler(scheduler)
    , m_rootFolder(std::move(rootFolder))
    , m_changes(std::move(changes))
{
}

LinuxCalendarSystemEvents::~LinuxCalendarSystemEvents() { stop(); }

void LinuxCalendarSystemEvents::start()
{
    if (m_started)
        return;
    m_started = true;
    m_connections = {
        connect(&m_notices, &HubCore::TimeNotices::didWake, this, &CalendarSystemEvents::didWake),
        connect(&m_notices, &HubCore::TimeNotices::clockSet, this, &CalendarSystemEvents::clockSet),
        connect(&m_notices, &HubCore::TimeNotices::timeZoneChanged, this, &CalendarSystemEvents::timeZoneChanged),
        connect(&m_notices, &HubCore::TimeNotices::dayChanged, this, &CalendarSystemEvents::dayChanged),
        // Watches refused for the limit, or lost with a folder nobody saw come back, are tried again.
        connect(&m_notices, &HubCore::TimeNotices::didWake, this, &LinuxCalendarSystemEvents::onRetryNotice),
        connect(&m_notices, &HubCore::TimeNotices::dayChanged, this, &LinuxCalendarSystemEvents::onRetryNotice),
    };
    // Non-blocking, because onReadable() reads until nothing is left; a blocking descriptor would
    // hang the main thread on that last read.
    m_inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_inotify < 0) {
        qCWarning(log()) << "Cannot watch the calendar folder:" << ::strerror(errno);
    } else {
        m_notifier = new QSocketNotifier(m_inotify, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &LinuxCalendarSystemEvents::onReadable);
    }
    // Starts from an empty root and a complete state, so a first pass that cannot watch every
    // folder logs its warning while a complete one logs nothing. The result of rearm() is not
    // needed here, as nothing was watched before.
    m_root = {};
    m_parent.clear();
    m_complete = true;
    rearm();
}

void LinuxCalendarSystemEvents::stop()
{
    if (!m_started)
        return;
    m_started = false;
    for (const auto& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_rearmTask.reset();
    // The notifier goes before the descriptor is closed, so it never listens on a closed or reused
    // number.
    delete m_notifier;
    m_notifier = nullptr;
    if (m_inotify >= 0)
        ::close(m_inotify); // and every watch with it
    m_inotify = -1;
    m_folderOf.clear();
    m_watchOf.clear();
    // What changes from now on goes unseen.
    if (m_changes)
        m_changes->setWatching(false);
}

QStringList LinuxCalendarSystemEvents::watchedFolders() const
{
    QStringList folders = m_watchOf.keys();
    folders.sort();
    return folders;
}

LinuxCalendarSystemEvents::RootIdentity LinuxCalendarSystemEvents::identify(const QString& root)
{
    RootIdentity identity;
    identity.path = root;
    const QByteArray path = QFile::encodeName(root);
    // The path is looked at twice: `link` describes the entry itself, `target` what it leads to.
    // For a plain folder both inodes are equal. Pointing a link elsewhere changes the target's
    // inode or device, and replacing a folder by a link to it changes `linkInode`. A missing root,
    // a dangling link or a plain file leaves `exists` false and the numbers zero, so two looks at
    // the same missing path compare equal.
    struct stat link {};
    struct stat target {};
    if (::lstat(path.constData(), &link) != 0 || ::stat(path.constData(), &target) != 0 || !S_ISDIR(target.st_mode))
        return identity;
    identity.exists = true;
    identity.device = target.st_dev;
    identity.inode = target.st_ino;
    identity.linkInode = link.st_ino;
    return identity;
}

QStringList LinuxCalendarSystemEvents::foldersBelow(const QString& root)
{
    // Breadth first, as deep as the store reads, each real folder once (links may loop).
    QStringList found;
    // Seeded with the root's real path, so a link further down that leads back to the root is not
    // followed.
    QSet<QString> seen{QFileInfo(root).canonicalFilePath()};
    QList<std::pair<QString, int>> queue{{root, 0}};
    for (qsizetype next = 0; next < queue.size() && found.size() < folderLimit; ++next) {
        // A copy of the entry, not a reference: appending to the queue below may move its storage.
        // The root has depth 0 and its children 1; a folder at the depth limit is still listed but
        // not opened.
        const auto [folder, depth] = queue[next];
        if (depth >= IcsCalendarTree::depthLimit)
            continue;
        const QStringList names = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& name : names) {
            if (name.startsWith(u'.'))
                continue;
            const QString child = folder + u'/' + name;
            // The real path only serves to spot duplicates, and is empty for a dangling link. The
            // path kept is the one spelled from the root, so file names noted later start with the
            // root too.
            const QString canonical = QFileInfo(child).canonicalFilePath();
            if (canonical.isEmpty() || seen.contains(canonical))
                continue;
            seen.insert(canonical);
            found.append(child);
            queue.append({child, depth + 1});
            if (found.size() >= folderLimit)
                break;
        }
    }
    return found;
}

void LinuxCalendarSystemEvents::noteEverything()
{
    if (m_changes)
        m_changes->everythingChanged();
}

void LinuxCalendarSystemEvents::onReadable()
{
    if (!m_started || m_inotify < 0)
        return;
    bool changed = false;
    bool foldersChanged = false;
    bool rootTouched = false;
    const QString rootName = m_root.path.section(u'/', -1);
    alignas(struct inotify_event) char buffer[64 * 1024];
    while (true) {
        // One read returns whole events, as many as fit. A failed read with EINTR is tried again;
        // other failures, such as an empty queue, end the loop.
        const ssize_t got = ::read(m_inotify, buffer, sizeof buffer);
        if (got <= 0) {
            if (got < 0 && errno == EINTR)
                continue;
            break;
        }
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
            // Each event is a fixed header plus `len` bytes of padded name. With a 16 byte header
            // and a `len` of 16, the next event starts 32 bytes on.
            at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
            // Tested before the folder lookup, because an overflow carries watch -1, which is in
            // no map and would be skipped as unknown.
            if (event->mask & IN_Q_OVERFLOW) {
                // Events were lost: which files changed is not known.
                noteEverything();
                changed = foldersChanged = true;
                continue;
            }
            const auto folder = m_folderOf.constFind(event->wd);
            if (folder == m_folderOf.cend())
                continue; // a watch already taken off
            const QString name = event->len > 0 ? QFile::decodeName(event->name) : QString();
            if (event->mask & IN_IGNORED) {
                // The folder went, and its watch with it.
                unwatch(QString(*folder)); // a copy: the map it lives in changes
                foldersChanged = true;
                continue;
            }
            if (*folder == m_parent && *folder != m_root.path) {
                // The parent holds other things too: only the root itself coming, going or
                // being swapped is news.
                if (name == rootName)
                    rootTouched = true;
                continue;
            }
            // Events about a folder, or without a name, cannot be tied to one file. If a folder
            // `Work` is created, everything is noted and storeChanged() goes out now; 0.3 s later
            // the re-arm watches `Work`, notes everything again and signals once more, which
            // covers files written there before its watch was laid.
            if ((event->mask & (IN_ISDIR | IN_DELETE_SELF | IN_MOVE_SELF)) || name.isEmpty()) {
                noteEverything();
                changed = foldersChanged = true;
                continue;
            }
            if (m_changes)
                m_changes->fileChanged(*folder + u'/' + name);
            changed = true;
        }
    }
    // Decided once after the queue is drained, by comparing identities, so a mere change of rights
    // on the root does not lay the watches again. A real swap is handled at once instead of after
    // the delay.
    if (rootTouched && identify(m_root.path) != m_root && rearm()) {
        noteEverything();
        changed = true;
    }
    if (foldersChanged)
        scheduleRearm();
    // One signal for the whole batch, however many files it named.
    if (changed)
        Q_EMIT storeChanged();
}

// Takes a folder out of both maps; it must be one that is watched, since `take` would give 0 for
// an unknown path.
void LinuxCalendarSystemEvents::unwatch(const QString& folder)
{
    const int watch = m_watchOf.take(folder);
    // Two paths to one folder share its watch.
    bool shared = false;
    for (auto it = m_watchOf.cbegin(); it != m_watchOf.cend(); ++it) {
        if (it.value() == watch) {
            m_folderOf.insert(watch, it.key());
            shared = true;
            break;
        }
    }
    if (!shared) {
        m_folderOf.remove(watch);
        // Removing a watch makes the kernel queue a last IN_IGNORED for it. The map entry is
        // already gone by then, so onReadable() skips that event.
        if (m_inotify >= 0)
            ::inotify_rm_watch(m_inotify, watch);
    }
}

void LinuxCalendarSystemEvents::scheduleRearm()
{
    // At most one walk of the tree per delay, however many files a sync tool rewrites.
    if (m_rearmTask.isPending())
        return;
    // A pending walk is not pushed back by later events: changes at 0, 0.1 and 0.2 s share the
    // walk at 0.3 s, so a steady stream cannot postpone it forever.
    m_rearmTask = m_scheduler.after(rearmDelay, [this] {
        if (m_started && rearm()) {
            noteEverything();
            Q_EMIT storeChanged();
        }
    });
}

void LinuxCalendarSystemEvents::onRetryNotice()
{
    // The day change or wake reloads anyway; it must read what the new watches missed.
    if (rearm())
        noteEverything();
}

bool LinuxCalendarSystemEvents::rearm()
{
    const QString root = QDir::cleanPath(m_rootFolder ? m_rootFolder() : QString());
    const RootIdentity identity = identify(root);
    const QString parent = root.isEmpty() ? QString() : QFileInfo(root).absolutePath();

    QStringList wanted;
    bool truncated = false;
    // The parent is wanted even while the root is missing, since that is how the root's creation
    // is noticed. For `/` the parent equals the root and is left out; with no folder set nothing
    // is wanted and the loop below takes off every watch.
    if (!parent.isEmpty() && parent != root && QFileInfo(parent).isDir())
        wanted.append(parent);
    if (identity.exists) {
        wanted.append(root);
        const QStringList below = foldersBelow(root);
        // The walk stops at the limit and cannot tell whether more folders follow, so reaching
        // 1024 already counts as truncated.
        truncated = below.size() >= folderLimit;
        wanted.append(below);
    }

    const QStringList current = m_watchOf.keys();
    for (const QString& folder : current)
        if (!wanted.contains(folder))
            unwatch(folder);
    QStringList refused;
    bool added = false;
    for (const QString& folder : std::as_const(wanted)) {
        if (m_watchOf.contains(folder) || m_inotify < 0)
            continue;
        const int watch = ::inotify_add_watch(m_inotify, QFile::encodeName(folder).constData(), watchMask);
        if (watch < 0) {
            // A folder removed between the walk and the watch is no refusal.
            if (errno != ENOENT && errno != ENOTDIR)
                refused.append(folder);
            continue;
        }
        m_watchOf.insert(folder, watch);
        // The kernel gives the same watch number for a folder reached by two paths. The first path
        // stays the one its events are reported under, and unwatch() hands the number on when that
        // path goes.
        if (!m_folderOf.contains(watch))
            m_folderOf.insert(watch, folder);
        added = true;
    }
    // Without inotify every wanted folder counts as refused, so the state below becomes incomplete
    // as soon as there is something to watch.
    if (m_inotify < 0)
        refused = wanted;

    const bool complete = refused.isEmpty() && !truncated;
    // Logged only when the state flips, so a limit that stays exceeded does not repeat the warning
    // at every wake or folder change.
    if (complete != m_complete) {
        if (!complete)
            qCWarning(log()).nospace() << "Cannot watch " << refused.size() + (truncated ? 1 : 0)
                                       << " calendar folders (the system's watch limit or too many folders); "
                                          "their changes are read at the next day change or wake";
        else
            qCInfo(log()) << "Every calendar folder is watched again";
        m_complete = complete;
    }

    // Watching is reported only for an existing root with no folder refused or left out; one gap
    // is enough to report false.
    if (m_changes)
        m_changes->setWatching(complete && identity.exists, root);
    m_parent = wanted.contains(parent) ? parent : QString();
    // Compared before `m_root` is overwritten. A subfolder that merely disappeared gives false
    // here, because no new files can have been missed.
    const bool changed = identity != m_root;
    m_root = identity;
    return changed || added;
}

} // namespace ModuleCalendar
