#include <NotchKit/State/ActivityQueue.h>

#include <algorithm>

namespace NotchKit {

void ActivityQueue::enqueue(const NotchActivity& activity, double at, double mergeWindow)
{
    std::erase_if(m_entries, [&](const Entry& entry) {
        return entry.activity.moduleID() == activity.moduleID() && at - entry.enqueuedAt <= mergeWindow;
    });
    // The list is always ordered and every queued entry arrived earlier, so the new one goes in
    // front of the first entry of strictly lower priority.
    const auto place = std::partition_point(m_entries.begin(), m_entries.end(), [&](const Entry& entry) {
        return entry.activity.priority() >= activity.priority();
    });
    m_entries.insert(place, Entry{activity, at, m_nextSequence});
    ++m_nextSequence;
}

void ActivityQueue::remove(const QUuid& id)
{
    std::erase_if(m_entries, [&](const Entry& entry) { return entry.activity.id() == id; });
}

void ActivityQueue::removeAll(const QString& moduleID)
{
    std::erase_if(m_entries, [&](const Entry& entry) { return entry.activity.moduleID() == moduleID; });
}

QList<NotchActivity> ActivityQueue::activities() const
{
    QList<NotchActivity> list;
    list.reserve(static_cast<qsizetype>(m_entries.size()));
    for (const Entry& entry : m_entries)
        list.append(entry.activity);
    return list;
}

const NotchActivity* ActivityQueue::find(const QUuid& id) const
{
    const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                 [&](const Entry& entry) { return entry.activity.id() == id; });
    return it == m_entries.end() ? nullptr : &it->activity;
}

} // namespace NotchKit
