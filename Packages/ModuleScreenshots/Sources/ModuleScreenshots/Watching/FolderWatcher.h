#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>

namespace NotchKit {
class InotifyWatch;
}

namespace ModuleScreenshots {

enum class FolderWatchError {
    cannotOpen,
};

// Reports changes of one folder through inotify: entries created, deleted, moved in or out or
// closed after writing, the folder itself deleted or moved, and a lost event queue (reported as
// a change, since any event may be among those lost). Writes are not changes, but the watcher
// remembers per name whether a file was closed after its last write, which is what tells a
// finished screenshot from one whose writer only paused.
//
// `onChange` may run on any thread; receivers hop to their own. Destroying the watcher removes
// the watch. After the folder is deleted the watch is gone: `isWatching()` turns false.
class FolderWatcher final : public QObject {
    Q_OBJECT
public:
    static std::expected<std::unique_ptr<FolderWatcher>, FolderWatchError> make(const QString& folder,
                                                                                std::function<void()> onChange);
    ~FolderWatcher() override;

    bool isWatching() const;
    const QString& folder() const { return m_folder; }
    // False while the file named `fileName` in the folder was written (or created) and not yet
    // closed; true once closed, when it arrived by a rename, or when its creation was never seen.
    bool isSettled(const QString& fileName) const;
    bool isSettled(const QByteArray& fileName) const;

    // Names followed at most; the oldest is forgotten first (and then counts as settled).
    static constexpr std::size_t maximumTrackedNames = 4096;

private:
    FolderWatcher(QString folder, std::function<void()> onChange);
    void markOpen(const QByteArray& name);

    QString m_folder;
    std::function<void()> m_onChange;
    NotchKit::InotifyWatch* m_watch = nullptr;
    // Files written and not yet closed, with the order in which they were first seen.
    std::map<QByteArray, std::uint64_t> m_open;
    std::uint64_t m_sequence = 0;
};

} // namespace ModuleScreenshots
