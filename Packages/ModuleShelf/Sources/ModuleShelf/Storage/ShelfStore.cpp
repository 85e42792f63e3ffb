/*
 * Keeps the list of shelf entries in memory and mirrors it to the defaults as a JSON array. The
 * constructor loads the list; later changes replace or edit it, notify listeners and then save, in
 * that order, so a listener sees the new list before it is stored. Looking for lost files is the
 * one job done on the thread pool: it works on copies and reports ids back to the store's own
 * thread, where the list is changed.
 */
#include <ModuleShelf/Storage/ShelfStore.h>

#include <HubCore/Logging/HubLog.h>
#include <HubCore/Platform/FileBookmark.h>

#include <QFile>
#include <QFutureWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <sys/stat.h>

namespace ModuleShelf {

namespace {

const QString logCategory = QStringLiteral("shelf");

const QLoggingCategory& log() { return HubCore::HubLog::logger(logCategory); }

// stat follows symbolic links, so a link whose target is gone counts as missing, as does a path
// that cannot be examined.
bool existsOnDisk(const QByteArray& path)
{
    struct stat info {};
    return !path.isEmpty() && ::stat(path.constData(), &info) == 0;
}

// Closing slashes are dropped first: "/a/b/" gives "/a". A path directly under the root, such as
// "/b", gives "/", and so does one without a slash.
QByteArray parentOf(const QByteArray& path)
{
    QByteArray trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith('/'))
        trimmed.chop(1);
    const qsizetype slash = trimmed.lastIndexOf('/');
    if (slash <= 0)
        return QByteArrayLiteral("/");
    return trimmed.left(slash);
}

} // namespace

ShelfStore::ShelfStore(HubCore::UserDefaults& defaults, FileExists fileExists, QObject* parent)
    : QObject(parent)
    , m_itemsSetting(defaults, itemsKey(), logCategory)
    , m_keepsItemsSetting(defaults, keepsItemsKey(), logCategory, true)
    , m_showsCountSetting(defaults, showsCountKey(), logCategory, true)
    , m_fileExists(fileExists ? std::move(fileExists) : FileExists(existsOnDisk))
{
    m_keepsItems = m_keepsItemsSetting.read();
    m_showsCount = m_showsCountSetting.read();
    // A key that was never stored is no error and must not reach the unreadable branch below.
    if (!m_keepsItems || !defaults.contains(itemsKey()))
        return;
    const std::optional<QByteArray> data = m_itemsSetting.stored();
    QJsonParseError error{};
    const QJsonDocument document = data ? QJsonDocument::fromJson(*data, &error) : QJsonDocument();
    if (!data || error.error != QJsonParseError::NoError || !document.isArray()) {
        m_itemsSetting.markUnreadable();
        qCWarning(log()) << "The stored shelf cannot be read; it starts empty and the stored value is kept aside.";
        return;
    }
    for (const QJsonValue& entry : document.array()) {
        // Entries past the capacity are still decoded, so a bad one there also marks the stored
        // value. With the newest first, it is the oldest that are left out.
        if (std::optional<ShelfItem> item = ShelfItem::fromJson(entry)) {
            if (m_items.size() < capacity)
                m_items.append(std::move(*item));
            continue;
        }
        m_itemsSetting.markUnreadable();
        qCWarning(log()) << "Skipped an unreadable shelf entry.";
    }
}

void ShelfStore::setItems(QList<ShelfItem> items)
{
    // Compared before the move, which replaces the old list.
    const bool changed = items != m_items;
    m_items = std::move(items);
    if (changed)
        Q_EMIT itemsChanged();
    saveItems();
}

void ShelfStore::setKeepsItems(bool on)
{
    if (m_keepsItemsSetting.assign(m_keepsItems, on))
        Q_EMIT settingsChanged();
    // Applies the switch at once: off deletes the stored list while the one in memory stays, and
    // on writes the current list again.
    saveItems();
}

void ShelfStore::setShowsCount(bool on)
{
    if (m_showsCountSetting.assign(m_showsCount, on))
        Q_EMIT settingsChanged();
}

int ShelfStore::add(const QList<QUrl>& urls, const QDateTime& now)
{
    QList<QUrl> files;
    for (const QUrl& url : urls)
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            files.append(url);
    if (files.isEmpty())
        return 0;

    // With B and C kept, dropping A and B gives A, B, C, where B is a new entry with a new id and
    // date.
    QSet<QString> paths;
    QList<ShelfItem> made;
    for (const QUrl& url : files) {
        ShelfItem item;
        item.id = QUuid::createUuid();
        item.path = url.toLocalFile();
        paths.insert(item.path);
        // The URL's own bytes, so a name that is no UTF-8 still names the file.
        const QByteArray raw = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        if (const auto bookmark = HubCore::FileBookmark::make(raw))
            item.bookmark = bookmark->data();
        item.addedAt = now;
        made.append(std::move(item));
    }
    for (const ShelfItem& kept : std::as_const(m_items))
        if (!paths.contains(kept.path))
            made.append(kept);
    // Cuts from the end, where the oldest are: 2 new files in front of 30 kept ones make 32, and
    // the last two go.
    if (made.size() > capacity)
        made.resize(capacity);
    setItems(std::move(made));
    // Counts the files in the drop, not those that fitted: 40 files answer 40 although 30 are
    // kept.
    return static_cast<int>(files.size());
}

void ShelfStore::remove(const QUuid& id)
{
    // An id that is not found removes nothing, yet listeners are still told and the list is saved.
    m_items.removeIf([&id](const ShelfItem& item) { return item.id == id; });
    Q_EMIT itemsChanged();
    saveItems();
}

void ShelfStore::pruneMissing(std::function<void()> finished)
{
    auto* watcher = new QFutureWatcher<QSet<QUuid>>(this);
    // Connected before the future is set, so a quick finish is not missed. With the store as
    // context, neither this nor `finished` runs once the store is destroyed.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, finished = std::move(finished)] {
        watcher->deleteLater();
        const QSet<QUuid> gone = watcher->result();
        QList<ShelfItem> kept;
        // Matches by id, not path: a file dropped again during the check has a new id and survives
        // the older answer.
        for (const ShelfItem& item : std::as_const(m_items))
            if (!gone.contains(item.id))
                kept.append(item);
        if (kept.size() != m_items.size())
            setItems(std::move(kept));
        if (finished)
            finished();
    });
    // Captures copies and not the store, because the work runs on another thread and may outlast
    // it.
    watcher->setFuture(QtConcurrent::run([items = m_items, fileExists = m_fileExists] {
        QSet<QUuid> gone;
        for (const ShelfItem& item : items) {
            const QByteArray path = item.resolvedPath();
            // Only a folder that is there can say its file is gone; an absent one may be unplugged.
            if (!fileExists(path) && HubCore::FileBookmark::isListableDirectory(parentOf(path)))
                gone.insert(item.id);
        }
        return gone;
    }));
}

void ShelfStore::saveItems()
{
    if (!m_keepsItems) {
        m_itemsSetting.remove();
        return;
    }
    QJsonArray array;
    for (const ShelfItem& item : std::as_const(m_items))
        array.append(item.toJson());
    // An empty shelf encodes as "[]", which is not empty data, so clearing the shelf is stored and
    // not taken for a failure.
    const QByteArray data = QJsonDocument(array).toJson(QJsonDocument::Compact);
    // A list that did not encode keeps what is stored rather than losing it.
    if (data.isEmpty()) {
        qCWarning(log()) << "The shelf could not be encoded; the stored list is kept.";
        return;
    }
    m_itemsSetting.write(data);
}

} // namespace ModuleShelf
