#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

class QSocketNotifier;

namespace NotchKit {

// One inotify watch on one folder, read on the main thread as events arrive. The core of the
// folder watchers: each asks for its own event mask and decides what a change is.
class InotifyWatch final : public QObject {
    Q_OBJECT
public:
    struct Event {
        std::uint32_t mask = 0;
        // The entry's name in the folder, raw bytes; empty for events of the folder itself.
        QByteArray name;
    };
    // Every event read in one wake-up, in order. IN_Q_OVERFLOW, IN_IGNORED and IN_UNMOUNT come
    // whatever the mask.
    using Handler = std::function<void(const QList<Event>&)>;

    explicit InotifyWatch(QObject* parent = nullptr);
    ~InotifyWatch() override;

    // Replaces a running watch; `mask` gets IN_ONLYDIR added. On failure the errno of
    // inotify_init1 or inotify_add_watch, and nothing is watched.
    int start(const QString& path, std::uint32_t mask, Handler handler);
    void stop();
    bool isWatching() const { return m_fd >= 0; }

private:
    void readEvents();

    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
    Handler m_handler;
};

} // namespace NotchKit
