#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace HubCore {

// A step that finishes once and cannot fail; others can wait for it. Waiting on a finished
// step runs the waiter at once.
class Completion {
public:
    bool isFinished() const { return m_finished; }
    void whenFinished(std::function<void()> waiter);
    // Only the first call counts.
    void finish();

private:
    bool m_finished = false;
    std::vector<std::function<void()>> m_waiters;
};

using TaskHandle = std::shared_ptr<Completion>;

// Runs `done` once every handle has finished, waiting for them one after another in order.
void waitInOrder(std::vector<TaskHandle> handles, std::function<void()> done);

} // namespace HubCore
