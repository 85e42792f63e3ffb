/*
 * Keeps a map in showing order and two hash indexes in step: each entry's key stands in the map,
 * under its module and under its id. enqueue() adds to all three, and removals go through erase(),
 * which clears all three.
 */
#include <NotchKit/State/ActivityQueue.h>

#include <algorithm>

namespace NotchKit {

namespace {

// Drops a list once it is empty; find() relies on this when it takes the smallest key without a
// check.
template <typename Index, typename Value, typename Matches>
void unlink(Index& index, const Value& value, Matches matches)
{
    const auto it = index.find(value);
    if (it == index.end())
        return;
    std::erase_if(*it, matches);
    if (it->empty())
        index.erase(it);
}

} // namespace

void ActivityQueue::enqueue(const NotchActivity& activity, double at, double mergeWindow)
{
    if (const auto it = m_arrivalsByModule.constFind(activity.moduleID()); it != m_arrivalsByModule.constEnd()) {
        // Keys are gathered first because erase() edits the list being walked.
        std::vector<Key> merged;
        for (const Arrival& arrival : *it) {
            // With a window of 2 and a new arrival at 12.5, an entry from 11.5 is dropped and one
            // from 10 stays.
            if (at - arrival.enqueuedAt <= mergeWindow)
                merged.push_back(arrival.key);
        }
        for (const Key& key : merged)
            erase(key);
    }
    // Every queued entry arrived earlier, so the new one lands behind all of equal or higher
    // priority and in front of all of lower priority.
    const Key key{-static_cast<int>(activity.priority()), m_nextSequence++};
    // The negated priority sorts the highest first: value 2 gives -2, ahead of value 1 at -1.
    m_entries.emplace(key, activity);
    m_arrivalsByModule[activity.moduleID()].push_back({key, at});
    m_keysByID[activity.id()].push_back(key);
}

void ActivityQueue::remove(const QUuid& id)
{
    // A copy, since erase() shrinks the indexed list and may remove it.
    const std::vector<Key> keys = m_keysByID.value(id);
    for (const Key& key : keys)
        erase(key);
}

void ActivityQueue::removeAll(const QString& moduleID)
{
    const std::vector<Arrival> arrivals = m_arrivalsByModule.value(moduleID);
    for (const Arrival& arrival : arrivals)
        erase(arrival.key);
}

QList<NotchActivity> ActivityQueue::activities() const
{
    QList<NotchActivity> list;
    list.reserve(static_cast<qsizetype>(m_entries.size()));
    for (const auto& [key, activity] : m_entries)
        list.append(activity);
    return list;
}

const NotchActivity* ActivityQueue::find(const QUuid& id) const
{
    const auto it = m_keysByID.constFind(id);
    if (it == m_keysByID.constEnd())
        return nullptr;
    // Posts further apart than the merge window can share an id; the smallest key is the one shown
    // first.
    return &m_entries.at(*std::min_element(it->begin(), it->end()));
}

void ActivityQueue::erase(const Key& key)
{
    const auto it = m_entries.find(key);
    if (it == m_entries.end())
        return;
    // The indexes go first, as the module and id are read from the entry itself.
    unlink(m_arrivalsByModule, it->second.moduleID(), [&](const Arrival& arrival) { return arrival.key == key; });
    unlink(m_keysByID, it->second.id(), [&](const Key& other) { return other == key; });
    m_entries.erase(it);
}

} // namespace NotchKit
