/*
 * Posts an activity at once or after a delay, and remembers its id so that end() can withdraw it.
 */
#include <NotchKit/State/HeldActivity.h>

namespace NotchKit {

HeldActivity::HeldActivity(ActivityPosting& center, double delay, HubCore::Scheduler& scheduler)
    : m_center(center)
    , m_delay(delay)
    , m_scheduler(scheduler)
{
}

void HeldActivity::show(const NotchActivity& activity)
{
    // Only one activity is held, so the former one is cancelled or dismissed first.
    end();
    m_shownID = activity.id();
    if (m_delay > 0) {
        // The handle is a member, so destroying the holder cancels the post.
        m_pending = m_scheduler.after(m_delay, [this, activity] {
            if (m_shownID != activity.id())
                return;
            m_pending = {};
            m_center.post(activity);
        });
        return;
    }
    m_center.post(activity);
}

void HeldActivity::end()
{
    // One ended during its delay is dismissed too, though never posted; ActivityCenter ignores
    // unknown ids.
    m_pending.reset();
    if (m_shownID) {
        const QUuid id = *m_shownID;
        m_shownID.reset();
        m_center.dismiss(id);
    }
}

} // namespace NotchKit
