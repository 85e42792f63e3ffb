/*
 * Narrows a general inotify watch down to one signal that a folder's contents changed. start()
 * passes the path and event mask to InotifyWatch, turns its error number into a bool, and filters
 * each batch before calling the handler.
 */
#include <NotchKit/SystemEvents/InotifyFolderWatcher.h>

#include <NotchKit/SystemEvents/InotifyWatch.h>

#include <sys/inotify.h>

namespace NotchKit {

namespace {

constexpr uint32_t watchedEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE_SELF
                                   | IN_MOVE_SELF;

} // namespace

InotifyFolderWatcher::InotifyFolderWatcher(QString path, QObject* parent)
    : QObject(parent)
    , m_path(std::move(path))
    , m_watch(new InotifyWatch(this))
{
}

InotifyFolderWatcher::~InotifyFolderWatcher() { stop(); }

bool InotifyFolderWatcher::start(std::function<void()> handler)
{
    return m_watch->start(m_path, watchedEvents,
                          [handler = std::move(handler)](const QList<InotifyWatch::Event>& events) {
                              for (const InotifyWatch::Event& event : events) {
                                  // One match is enough for the whole batch, so ten created files
                                  // read together give one call. The overflow bit is reported
                                  // without being asked for and means events were lost.
                                  if (event.mask & (watchedEvents | IN_Q_OVERFLOW)) {
                                      handler();
                                      return;
                                  }
                              }
                          })
           == 0;
}

void InotifyFolderWatcher::stop() { m_watch->stop(); }

bool InotifyFolderWatcher::isWatching() const { return m_watch->isWatching(); }

} // namespace NotchKit
