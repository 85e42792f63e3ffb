#pragma once

#include <ModuleShelf/Models/ShelfItem.h>

#include <HubCore/Platform/Setting.h>
#include <HubCore/Platform/UserDefaults.h>

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>

namespace ModuleShelf {

// The shelf, newest first and at most `capacity` entries, kept in the defaults under
// "shelf.items" while `keepsItems` is on. Entries are decoded one by one, so one bad entry is
// skipped (and the raw list kept aside before it is first written over) instead of emptying
// the shelf. Main thread only.
class ShelfStore : public QObject {
    Q_OBJECT
public:
    using FileExists = std::function<bool(const QByteArray& path)>;

    static constexpr qsizetype capacity = 30;
    static QString itemsKey() { return QStringLiteral("shelf.items"); }
    static QString keepsItemsKey() { return QStringLiteral("shelf.keepsItems"); }
    static QString showsCountKey() { return QStringLiteral("shelf.showsCount"); }

    // Loads at once and writes nothing. Without `fileExists`, the file system is asked; it is
    // called off the main thread. The defaults must outlive the store.
    explicit ShelfStore(HubCore::UserDefaults& defaults, FileExists fileExists = {}, QObject* parent = nullptr);

    const QList<ShelfItem>& items() const { return m_items; }
    // Saves also when the list is equal; notifies only when it differs.
    void setItems(QList<ShelfItem> items);
    bool keepsItems() const { return m_keepsItems; }
    void setKeepsItems(bool on);
    bool showsCount() const { return m_showsCount; }
    void setShowsCount(bool on);

    // Puts the file URLs among `urls` in front, in drop order, replacing earlier entries of the
    // same paths, and answers how many file URLs there were.
    int add(const QList<QUrl>& urls, const QDateTime& now);
    void remove(const QUuid& id);
    // Forgets entries whose file is gone from a folder that is still there; a file on a drive
    // that is not mounted stays remembered. The files are checked on the thread pool (a slow or
    // hung mount must not stall the island); the answer comes back on the main thread, where the
    // entries found gone are dropped from the list as it is then, and `finished` runs.
    void pruneMissing(std::function<void()> finished = {});

Q_SIGNALS:
    void itemsChanged();
    void settingsChanged();

private:
    void saveItems();

    HubCore::Setting<QByteArray> m_itemsSetting;
    HubCore::Setting<bool> m_keepsItemsSetting;
    HubCore::Setting<bool> m_showsCountSetting;
    FileExists m_fileExists;
    QList<ShelfItem> m_items;
    bool m_keepsItems = true;
    bool m_showsCount = true;
};

} // namespace ModuleShelf
