#pragma once

#include <NotchKit/SystemEvents/FolderWatching.h>

#include <QObject>
#include <QString>

#include <memory>

namespace NotchKit {

class InotifyWatch;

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
    bool isWatching() const;

private:
    QString m_path;
    InotifyWatch* m_watch = nullptr;
};

} // namespace NotchKit
