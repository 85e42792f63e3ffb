#pragma once

#include <NotchKit/SystemEvents/FolderEntry.h>

#include <QSet>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace NotchKit {

// Compares successive listings of a folder and tells which new items have finished arriving:
// a folder at once, a file once its non-zero size holds between two listings, and either only
// while no temporary sibling ("name.crdownload" and the like) is beside it. Items of the first
// listing are never reported.
class DownloadTracker {
public:
    static inline const QStringList temporaryExtensions = {
        QStringLiteral("download"), QStringLiteral("crdownload"), QStringLiteral("part"),
        QStringLiteral("partial"),  QStringLiteral("opdownload"), QStringLiteral("tmp"),
    };
    // Listings in a row without a change after which a pending item no longer asks for rechecks.
    static constexpr int recheckLimit = 30;

    explicit DownloadTracker(const std::vector<FolderEntry>& initial);

    // The entries that finished since the previous listing, sorted by name.
    std::vector<FolderEntry> update(const std::vector<FolderEntry>& listing);

    bool hasPending() const { return !m_pending.empty(); }
    // Some pending item is still changing, or has not yet stayed unchanged for the limit.
    bool wantsRecheck() const;
    QStringList pendingNames() const;

private:
    struct Pending {
        qint64 size = 0;
        int unchangedListings = 0;
    };

    QSet<QString> m_known;
    std::map<QString, Pending> m_pending;
};

} // namespace NotchKit
