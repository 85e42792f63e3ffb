/*
 * Routes each posted activity to the queue, to the system notifier, to both or to neither, and
 * keeps m_current matched by id to the queue's head. Changes to the queue are followed by
 * synchronise(), which swaps the current activity, restarts its countdown and emits
 * currentChanged() only when the head's id differs. An expired countdown removes its entry and
 * synchronises again, so the next activity follows by the same path.
 */
#include <NotchKit/State/ActivityCenter.h>

namespace NotchKit {

ActivityCenter::ActivityCenter(HubCore::Scheduler& scheduler, double mergeWindow, QObject* parent)
    : QObject(parent)
    , m_scheduler(scheduler)
    , m_mergeWindow(mergeWindow)
    , m_referenceInstant(scheduler.clock().now())
{
}

ActivityCenter::~ActivityCenter() = default;

void ActivityCenter::post(const NotchActivity& activity)
{
    if (m_allowsDuringFocus && !m_allowsDuringFocus(activity))
        return;

    // With no filter set, the island takes everything. Requested and feedback activities skip the
    // filter.
    const bool forIsland = activity.isRequested() || activity.isFeedback() || !m_allowsNotchDelivery
                           || m_allowsNotchDelivery(activity.moduleID());
    // A critical activity notifies even when the island shows it too, unless it is feedback. One
    // of lower priority notifies only when the island refused it.
    const bool notifies = activity.priority() == NotchActivity::Priority::critical
                              ? !(forIsland && activity.isFeedback())
                              : !forIsland;

    if (notifies && m_systemNotifier) {
        // Delivered on a later turn: posting never waits for the system.
        m_pendingDeliveries.push_back(
            {m_systemNotifier, activity.title(), activity.message(), activity.identifierText()});
        // One task carries all deliveries gathered before it runs.
        if (!m_deliveryTask.isPending())
            m_deliveryTask = m_scheduler.after(0, [this] { deliverPending(); });
    }
    if (!forIsland)
        return;

    m_queue.enqueue(activity, secondsSinceReference(), m_mergeWindow);
    synchronise();
}

void ActivityCenter::dismiss(const QUuid& id)
{
    m_queue.remove(id);
    synchronise();
}

void ActivityCenter::dismissAll(const QString& moduleID)
{
    m_queue.removeAll(moduleID);
    synchronise();
}

bool ActivityCenter::renew(const QUuid& id)
{
    if (!m_queue.find(id))
        return false;
    // Renewing a waiting activity changes nothing, as its time has not begun.
    if (m_current && m_current->id() == id) {
        m_expiryTask.reset();
        m_remaining = m_current->duration();
        m_runningSince.reset();
        if (!m_isPaused)
            startCountdown();
    }
    return true;
}

void ActivityCenter::performAction(const QUuid& id)
{
    const NotchActivity* found = m_queue.find(id);
    if (!found)
        return;
    // Copied first, because `found` points into the entry that remove() destroys.
    const NotchActivity activity = *found;
    m_queue.remove(id);
    synchronise();
    activity.runAction();
}

void ActivityCenter::pauseCurrent()
{
    if (m_isPaused)
        return;
    m_isPaused = true;
    // With 5 s left at the start and 3 s elapsed, 2 s remain. An overdue countdown is held at 0
    // and expires right after resuming.
    if (m_runningSince && m_remaining) {
        const double elapsed = m_scheduler.clock().now() - *m_runningSince;
        const double left = *m_remaining - elapsed;
        m_remaining = left > 0 ? left : 0.0;
    }
    m_runningSince.reset();
    m_expiryTask.reset();
}

void ActivityCenter::resumeCurrent()
{
    if (!m_isPaused)
        return;
    m_isPaused = false;
    startCountdown();
}

void ActivityCenter::synchronise()
{
    const NotchActivity* head = m_queue.head();
    if (!head && !m_current)
        return;
    // Same id: the activity on screen stays as it is, even when the queue now holds a newer
    // copy of it, and its countdown goes on.
    if (head && m_current && head->id() == m_current->id())
        return;

    m_expiryTask.reset();
    if (head)
        m_current = *head;
    else
        m_current.reset();
    // An activity without a duration gets no countdown and stays until it is removed or outranked.
    m_remaining = m_current ? m_current->duration() : std::nullopt;
    m_runningSince.reset();
    // A pause outlasts a change of activity: the new one keeps its full time until
    // resumeCurrent().
    if (!m_isPaused)
        startCountdown();
    Q_EMIT currentChanged();
}

void ActivityCenter::startCountdown()
{
    if (!m_current || !m_remaining)
        return;
    m_runningSince = m_scheduler.clock().now();
    // The handle is a member, so a stale expiry can never outlive the center, and every change
    // of the current activity cancels it first.
    m_expiryTask = m_scheduler.after(*m_remaining, [this, id = m_current->id()] {
        m_queue.remove(id);
        synchronise();
    });
}

void ActivityCenter::deliverPending()
{
    // Swapped out first, so a post made during delivery cannot change the list being walked.
    std::vector<Delivery> deliveries;
    deliveries.swap(m_pendingDeliveries);
    for (const Delivery& delivery : deliveries)
        delivery.notifier->deliver(delivery.title, delivery.message, delivery.identifier);
}

double ActivityCenter::secondsSinceReference() const { return m_scheduler.clock().now() - m_referenceInstant; }

} // namespace NotchKit
