#include <NotchKit/SystemEvents/InotifyFolderWatcher.h>

#include <QFile>
#include <QSocketNotifier>

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace NotchKit {

namespace {

constexpr uint32_t watchedEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE
    | IN_DELETE_SELF | IN_MOVE_SELF;

} // namespace

InotifyFolderWatcher::InotifyFolderWatcher(QString path, QObject* parent) : QObject(parent), m_path(std::move(path)) {}

InotifyFolderWatcher::~InotifyFolderWatcher() { stop(); }

bool InotifyFolderWatcher::start(std::function<void()> handler)
{
    stop();
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0)
        return false;
    if (::inotify_add_watch(fd, QFile::encodeName(m_path).constData(), watchedEvents | IN_ONLYDIR) < 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_handler = std::move(handler);
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &InotifyFolderWatcher::readEvents);
    return true;
}

void InotifyFolderWatcher::stop()
{
    if (m_fd < 0)
        return;
    // The handler may stop the watch from inside the notifier's own signal.
    m_notifier->setEnabled(false);
    m_notifier->deleteLater();
    m_notifier = nullptr;
    ::close(m_fd);
    m_fd = -1;
    m_handler = nullptr;
}

void InotifyFolderWatcher::readEvents()
{
    // Drain the queue (bounded per wake-up) and call the handler once for what it held.
    alignas(inotify_event) std::array<char, 4096> buffer;
    bool changed = false;
    for (int round = 0; round < 64 && m_fd >= 0; ++round) {
        const ssize_t length = ::read(m_fd, buffer.data(), buffer.size());
        if (length <= 0)
            break;
        for (ssize_t offset = 0; offset + ssize_t(sizeof(inotify_event)) <= length;) {
            inotify_event event;
            std::memcpy(&event, buffer.data() + offset, sizeof(event));
            if (event.mask & (watchedEvents | IN_Q_OVERFLOW))
                changed = true;
            offset += ssize_t(sizeof(inotify_event)) + event.len;
        }
    }
    if (changed && m_handler) {
        const std::function<void()> handler = m_handler;
        handler();
    }
}

} // namespace NotchKit
