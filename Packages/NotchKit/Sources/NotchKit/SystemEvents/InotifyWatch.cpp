/*
 * Runs one inotify watch on the Qt event loop. start() opens the descriptor and a notifier for it,
 * readEvents() gathers what is queued into one batch for the handler, and stop() releases both.
 * m_fd is the state that counts: -1 means no watch, and the notifier exists only while it is set.
 */
#include <NotchKit/SystemEvents/InotifyWatch.h>

#include <QFile>
#include <QSocketNotifier>

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace NotchKit {

InotifyWatch::InotifyWatch(QObject* parent) : QObject(parent) {}

InotifyWatch::~InotifyWatch() { stop(); }

int InotifyWatch::start(const QString& path, std::uint32_t mask, Handler handler)
{
    // A failed start therefore also leaves the earlier watch ended.
    stop();
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0)
        return errno;
    if (::inotify_add_watch(fd, QFile::encodeName(path).constData(), mask | IN_ONLYDIR) < 0) {
        // Saved first, because close() may change errno.
        const int error = errno;
        ::close(fd);
        return error;
    }
    m_fd = fd;
    m_handler = std::move(handler);
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &InotifyWatch::readEvents);
    return 0;
}

void InotifyWatch::stop()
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

void InotifyWatch::readEvents()
{
    // Drain the queue, bounded per wake-up, and hand over what it held at once.
    alignas(inotify_event) std::array<char, 4096> buffer;
    QList<Event> events;
    // At most 64 reads of 4096 bytes, 256 KiB, so a busy folder cannot hold up the event loop; the
    // notifier fires again for the rest.
    for (int round = 0; round < 64 && m_fd >= 0; ++round) {
        const ssize_t length = ::read(m_fd, buffer.data(), buffer.size());
        if (length <= 0)
            break;
        for (ssize_t offset = 0; offset + ssize_t(sizeof(inotify_event)) <= length;) {
            inotify_event event;
            std::memcpy(&event, buffer.data() + offset, sizeof(event));
            const ssize_t nameStart = offset + ssize_t(sizeof(inotify_event));
            QByteArray name;
            // The length includes null padding: "a.txt" may come with len 16, so the name is cut
            // at the first null while the offset moves on by all 16.
            if (event.len > 0 && nameStart + ssize_t(event.len) <= length)
                name = QByteArray(buffer.data() + nameStart, qstrnlen(buffer.data() + nameStart, event.len));
            events.append(Event{event.mask, name});
            offset = nameStart + event.len;
        }
    }
    if (!events.isEmpty() && m_handler) {
        // A copy, since the handler may call stop(), which clears m_handler while it is still
        // running.
        const Handler handler = m_handler;
        handler(events);
    }
}

} // namespace NotchKit
