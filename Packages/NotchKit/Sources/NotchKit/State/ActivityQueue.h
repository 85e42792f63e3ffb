#pragma once

#include <NotchKit/State/NotchActivity.h>

#include <QHash>
#include <QList>

#include <cstdint>
#include <map>
#include <vector>

namespace NotchKit {

// The activities the island is to show, in showing order: by priority, highest first, then by
// arrival. The head is the activity that should be current, so the one on screen stays in the
// queue until it ends. Times are seconds on the caller's clock; the queue keeps none itself.
class ActivityQueue {
public:
    // Drops every activity of the same module that arrived no more than `mergeWindow` seconds
    // before (boundary included, on screen or not), then places the new one behind everything
    // of equal or higher priority.
    void enqueue(const NotchActivity& activity, double at, double mergeWindow);
    void remove(const QUuid& id);
    void removeAll(const QString& moduleID);

    QList<NotchActivity> activities() const;
    const NotchActivity* head() const { return m_entries.empty() ? nullptr : &m_entries.begin()->second; }
    const NotchActivity* find(const QUuid& id) const;
    std::size_t count() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.empty(); }
    std::int64_t nextSequence() const { return m_nextSequence; }

private:
    // Showing order: highest priority first, then the arrival sequence.
    using Key = std::pair<int, std::int64_t>;
    struct Arrival {
        Key key;
        double enqueuedAt;
    };
    void erase(const Key& key);

    std::map<Key, NotchActivity> m_entries;
    // Keys by module and by id, so merging, removing and renewing never walk the whole queue.
    QHash<QString, std::vector<Arrival>> m_arrivalsByModule;
    QHash<QUuid, std::vector<Key>> m_keysByID;
    std::int64_t m_nextSequence = 0;
};

} // namespace NotchKit
