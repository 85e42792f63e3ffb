/*
 * Turns inotify events for one folder into a bare change callback and a record of files still
 * being written. make() starts the watch; its handler puts names into m_open on create or modify
 * and takes them out on close, move or delete. isSettled() just looks a name up there, so an
 * unknown name counts as settled.
 */
#include <ModuleScreenshots/Watching/FolderWatcher.h>

#include <NotchKit/SystemEvents/InotifyWatch.h>

#include <QFile>

#include <sys/inotify.h>

#include <algorithm>

namespace ModuleScreenshots {

namespace {

constexpr std::uint32_t changeEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE
                                       | IN_DELETE_SELF | IN_MOVE_SELF;

} // namespace

std::expected<std::unique_ptr<FolderWatcher>, FolderWatchError> FolderWatcher::make(const QString& folder,
                                                                                    std::function<void()> onChange)
{
    std::unique_ptr<FolderWatcher> watcher(new FolderWatcher(folder, std::move(onChange)));
    FolderWatcher* self = watcher.get();
    // IN_MODIFY is requested but kept out of changeEvents: writes must reach markOpen(), yet a
    // write alone must not call onChange.
    const int error = watcher->m_watch->start(
        folder, changeEvents | IN_MODIFY, [self](const QList<NotchKit::InotifyWatch::Event>& events) {
            bool changed = false;
            bool gone = false;
            for (const auto& event : events) {
                if (event.mask & IN_Q_OVERFLOW) {
                    // What was lost may include closes: nothing known stays known.
                    self->m_open.clear();
                    changed = true;
                    continue;
                }
                if (event.mask & (IN_CREATE | IN_MODIFY))
                    self->markOpen(event.name);
                // Checked after markOpen() and in event order, so a create and a close in one
                // batch leave the name settled.
                if (event.mask & (IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE))
                    self->m_open.erase(event.name);
                if (event.mask & changeEvents)
                    changed = true;
                if (event.mask & (IN_IGNORED | IN_UNMOUNT))
                    gone = true;
            }
            // Stopped only after the loop, so the rest of the batch still counts and a deleted
            // folder is still reported.
            if (gone)
                self->m_watch->stop();
            if (changed && self->m_onChange) {
                // The copy keeps the callable alive even if the callback destroys this watcher;
                // nothing of `self` is touched afterwards.
                const auto report = self->m_onChange;
                report();
            }
        });
    if (error != 0)
        return std::unexpected(FolderWatchError::cannotOpen);
    return watcher;
}

FolderWatcher::FolderWatcher(QString folder, std::function<void()> onChange)
    : m_folder(std::move(folder))
    , m_onChange(std::move(onChange))
    , m_watch(new NotchKit::InotifyWatch(this))
{
}

FolderWatcher::~FolderWatcher() { m_watch->stop(); }

bool FolderWatcher::isWatching() const { return m_watch->isWatching(); }

bool FolderWatcher::isSettled(const QString& fileName) const { return isSettled(QFile::encodeName(fileName)); }

bool FolderWatcher::isSettled(const QByteArray& fileName) const { return !m_open.contains(fileName); }

void FolderWatcher::markOpen(const QByteArray& name)
{
    if (name.isEmpty())
        return;
    // A known name keeps its first sequence number, so further writes do not make it younger for
    // the eviction below.
    if (auto found = m_open.find(name); found != m_open.end())
        return;
    if (m_open.size() >= maximumTrackedNames) {
        const auto oldest = std::min_element(m_open.begin(), m_open.end(),
                                             [](const auto& a, const auto& b) { return a.second < b.second; });
        m_open.erase(oldest);
    }
    m_open.emplace(name, ++m_sequence);
}

} // namespace ModuleScreenshots
