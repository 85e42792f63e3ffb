/*
 * Keeps callbacks until a step finishes, then runs them in the order they were added. waitInOrder
 * chains such steps through waitFrom, which moves to the next index from inside the current step's
 * waiter.
 */
#include <HubCore/Platform/Completion.h>

namespace HubCore {

void Completion::whenFinished(std::function<void()> waiter)
{
    if (m_finished) {
        waiter();
        return;
    }
    m_waiters.push_back(std::move(waiter));
}

void Completion::finish()
{
    if (m_finished)
        return;
    // Set before the waiters run, so a waiter that calls whenFinished on this step is run at once.
    m_finished = true;
    auto waiters = std::move(m_waiters);
    m_waiters.clear();
    for (auto& waiter : waiters)
        waiter();
}

namespace {

void waitFrom(std::shared_ptr<std::vector<TaskHandle>> handles, std::size_t index, std::function<void()> done)
{
    // Past the last handle; an empty list lands here straight away.
    if (index >= handles->size()) {
        if (done)
            done();
        return;
    }
    TaskHandle handle = (*handles)[index];
    handle->whenFinished([handles, index, done = std::move(done)]() mutable {
        waitFrom(std::move(handles), index + 1, std::move(done));
    });
}

} // namespace

void waitInOrder(std::vector<TaskHandle> handles, std::function<void()> done)
{
    waitFrom(std::make_shared<std::vector<TaskHandle>>(std::move(handles)), 0, std::move(done));
}

} // namespace HubCore
