#pragma once

#include <NotchKit/SystemEvents/FolderWatching.h>

#include <QObject>
#include <QString>

#include <memory>

class QSocketNotifier;

namespace NotchKit {

// Watches one folder through inotify: items created, deleted, moved in or out, or closed after
// writing, the folder itself deleted or moved, and a lost event queue. Not every written block,
// which would wake the island all through a download. Main thread.
class InotifyFolderWatcher final : public QObject, public FolderWatching {
    Q_OBJECT
public:
    explicit InotifyFolderWatcher(QString path, QObject* parent = nullptr);
    ~InotifyFolderWatcher() override;

    bool start(std::function<void()> handler) override;
    void stop() override;
    bool isWatching() const { return m_fd >= 0; }

private:
    void readEvents();

    QString m_path;
    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
    std::function<void()> m_handler;
};

} // namespace NotchKit
