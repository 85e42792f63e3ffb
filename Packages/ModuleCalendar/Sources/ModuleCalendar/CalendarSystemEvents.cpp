#include <ModuleCalendar/CalendarSystemEvents.h>

#include <ModuleCalendar/Store/IcsCalendarTree.h>

#include <HubCore/Logging/HubLog.h>
#include <HubCore/Platform/SystemTimeNotices.h>

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>

#include <algorithm>

#include <sys/stat.h>

namespace ModuleCalendar {

namespace {
const QLoggingCategory& log() { return HubCore::HubLog::logger(QStringLiteral("calendar")); }
} // namespace

LinuxCalendarSystemEvents::LinuxCalendarSystemEvents(HubCore::TimeNotices& notices, HubCore::Scheduler& scheduler,
                                                     std::function<QString()> rootFolder, QObject* parent)
    : CalendarSystemEvents(parent), m_notices(notices), m_scheduler(scheduler), m_rootFolder(std::move(rootFolder))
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
    m_watcher = new QFileSystemWatcher(this);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &LinuxCalendarSystemEvents::onDirectoryChanged);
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
    delete m_watcher;
    m_watcher = nullptr;
}

QStringList LinuxCalendarSystemEvents::watchedFolders() const
{
    if (!m_watcher)
        return {};
    QStringList folders = m_watcher->directories();
    folders.sort();
    return folders;
}

LinuxCalendarSystemEvents::RootIdentity LinuxCalendarSystemEvents::identify(const QString& root)
{
    RootIdentity identity;
    identity.path = root;
    const QByteArray path = QFile::encodeName(root);
    struct stat link{};
    struct stat target{};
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
    QSet<QString> seen{QFileInfo(root).canonicalFilePath()};
    QList<std::pair<QString, int>> queue{{root, 0}};
    for (qsizetype next = 0; next < queue.size() && found.size() < folderLimit; ++next) {
        const auto [folder, depth] = queue[next];
        if (depth >= IcsCalendarTree::depthLimit)
            continue;
        const QStringList names = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& name : names) {
            if (name.startsWith(u'.'))
                continue;
            const QString child = folder + u'/' + name;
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

void LinuxCalendarSystemEvents::onDirectoryChanged(const QString& path)
{
    if (!m_started)
        return;
    if (path == m_parent && path != m_root.path) {
        // The parent holds other things too: only the root itself coming, going or being
        // swapped is news.
        if (identify(m_root.path) == m_root)
            return;
        if (rearm())
            Q_EMIT storeChanged();
        return;
    }
    Q_EMIT storeChanged();
    scheduleRearm();
}

void LinuxCalendarSystemEvents::scheduleRearm()
{
    // At most one walk of the tree per delay, however many files a sync tool rewrites.
    if (m_rearmTask.isPending())
        return;
    m_rearmTask = m_scheduler.after(rearmDelay, [this] {
        if (m_started && rearm())
            Q_EMIT storeChanged();
    });
}

void LinuxCalendarSystemEvents::onRetryNotice()
{
    rearm();
}

bool LinuxCalendarSystemEvents::rearm()
{
    const QString root = QDir::cleanPath(m_rootFolder ? m_rootFolder() : QString());
    const RootIdentity identity = identify(root);
    const QString parent = root.isEmpty() ? QString() : QFileInfo(root).absolutePath();

    QStringList wanted;
    bool truncated = false;
    if (!parent.isEmpty() && parent != root && QFileInfo(parent).isDir())
        wanted.append(parent);
    if (identity.exists) {
        wanted.append(root);
        const QStringList below = foldersBelow(root);
        truncated = below.size() >= folderLimit;
        wanted.append(below);
    }

    const QStringList current = m_watcher->directories();
    QStringList gone;
    for (const QString& folder : current)
        if (!wanted.contains(folder))
            gone.append(folder);
    if (!gone.isEmpty())
        m_watcher->removePaths(gone);
    QStringList added;
    for (const QString& folder : std::as_const(wanted))
        if (!current.contains(folder))
            added.append(folder);
    QStringList refused;
    if (!added.isEmpty()) {
        refused = m_watcher->addPaths(added);
        // A folder removed between the walk and the watch is no refusal.
        refused.erase(std::remove_if(refused.begin(), refused.end(),
                                     [](const QString& folder) { return !QFileInfo(folder).isDir(); }),
                      refused.end());
    }

    const bool complete = refused.isEmpty() && !truncated;
    if (complete != m_complete) {
        if (!complete)
            qCWarning(log()).nospace() << "Cannot watch " << refused.size() + (truncated ? 1 : 0)
                                       << " calendar folders (the system's watch limit or too many folders); "
                                          "their changes are read at the next day change or wake";
        else
            qCInfo(log()) << "Every calendar folder is watched again";
        m_complete = complete;
    }

    m_parent = wanted.contains(parent) ? parent : QString();
    const bool changed = identity != m_root;
    m_root = identity;
    return changed;
}

} // namespace ModuleCalendar
