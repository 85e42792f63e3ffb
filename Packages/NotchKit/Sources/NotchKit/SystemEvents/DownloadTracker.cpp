/*
 * Works out which items of a folder have finished arriving by comparing each listing with the one
 * before. The constructor takes the baseline of names; every update() then puts new names into
 * m_pending, moves the finished ones out and replaces m_known with the names just seen. The caller
 * has to keep listing while wantsRecheck() holds, since a file needs a second listing to finish.
 */
#include <NotchKit/SystemEvents/DownloadTracker.h>

#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace NotchKit {

namespace {

bool isTemporary(const QString& name)
{
    return DownloadTracker::temporaryExtensions.contains(QFileInfo(name).suffix().toLower());
}

} // namespace

DownloadTracker::DownloadTracker(const std::vector<FolderEntry>& initial)
{
    for (const FolderEntry& entry : initial)
        m_known.insert(entry.name);
}

std::vector<FolderEntry> DownloadTracker::update(const std::vector<FolderEntry>& listing)
{
    QHash<QString, const FolderEntry*> byName;
    for (const FolderEntry& entry : listing)
        byName.insert(entry.name, &entry);

    for (const FolderEntry& entry : listing) {
        // Known means present in the previous listing only, so a name that vanished and came back
        // counts as new.
        if (!m_known.contains(entry.name) && !isTemporary(entry.name) && !m_pending.contains(entry.name))
            m_pending[entry.name] = Pending{entry.size, 0};
    }

    std::vector<FolderEntry> finished;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        const FolderEntry* entry = byName.value(it->first);
        if (!entry) {
            it = m_pending.erase(it);
            continue;
        }
        const bool hasTemporarySibling = std::any_of(
            temporaryExtensions.cbegin(), temporaryExtensions.cend(),
            [&](const QString& extension) { return byName.contains(entry->name + QLatin1Char('.') + extension); });
        const bool wasListed = m_known.contains(entry->name);
        // A file of 100 bytes at first sight, then 150, then 150 finishes on the third listing.
        // wasListed keeps it from finishing on the first, where its size would match the one just
        // stored.
        if (!hasTemporarySibling
            && (entry->isDirectory || (entry->size > 0 && entry->size == it->second.size && wasListed))) {
            finished.push_back(*entry);
            it = m_pending.erase(it);
            continue;
        }
        Pending& pending = it->second;
        // An item seen for the first time starts counting; only a size change resets it.
        if (wasListed && entry->size == pending.size)
            ++pending.unchangedListings;
        else
            pending.unchangedListings = 0;
        pending.size = entry->size;
        ++it;
    }

    // Only after the loop above, which needs the previous listing's names for wasListed.
    m_known.clear();
    for (const FolderEntry& entry : listing)
        m_known.insert(entry.name);
    std::sort(finished.begin(), finished.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return finished;
}

bool DownloadTracker::wantsRecheck() const
{
    // An empty file never finishes, but its count grows with each listing, so it stops asking at
    // recheckLimit.
    return std::any_of(m_pending.cbegin(), m_pending.cend(),
                       [](const auto& item) { return item.second.unchangedListings < recheckLimit; });
}

QStringList DownloadTracker::pendingNames() const
{
    QStringList names;
    for (const auto& item : m_pending)
        names.append(item.first);
    return names;
}

} // namespace NotchKit
