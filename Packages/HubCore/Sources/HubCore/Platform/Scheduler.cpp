/*
 * Cancels a delay that is still pending and lets go of the state shared with its scheduler.
 */
#include <HubCore/Platform/Scheduler.h>

namespace HubCore {

void ScheduledTask::reset()
{
    if (!m_state)
        return;
    // Empties the handle first; the local copy keeps onCancel alive while it runs, even as the
    // scheduler drops its own reference.
    auto state = std::move(m_state);
    if (!state->cancelled && !state->fired) {
        state->cancelled = true;
        if (state->onCancel)
            state->onCancel();
    }
}

} // namespace HubCore
