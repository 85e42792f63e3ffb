#pragma once

// Header only: TestSupport does not link NotchKit, only the tests that include this do.
#include <NotchKit/Window/PointerEventSource.h>

#include <map>
#include <memory>
#include <vector>

namespace TestSupport {

// The desktop's pointer, moved and clicked by hand. `refuses` stands for a desktop that reports
// nothing outside the program's own windows.
class FakePointerEventSource final : public NotchKit::PointerEventSource {
public:
    QPointF location;
    bool refuses = false;

    std::unique_ptr<NotchKit::MoveMonitor> monitorMoves(std::function<void()> handler) override
    {
        return add(m_moves, std::move(handler));
    }
    std::unique_ptr<NotchKit::EventMonitor> monitorPresses(std::function<void()> handler) override
    {
        return add(m_presses, std::move(handler));
    }
    QPointF pointerLocation() override { return location; }

    // A move with no button held, reported to the move monitors that want every move.
    void moveTo(QPointF point)
    {
        location = point;
        deliver(m_moves, false);
    }
    // A move with the left button held, reported to every move monitor.
    void dragTo(QPointF point)
    {
        location = point;
        deliver(m_moves, true);
    }
    // A left or right click at the pointer.
    void press() { deliver(m_presses, true); }

    int moveMonitorCount() const { return int(m_moves->size()); }
    int pressMonitorCount() const { return int(m_presses->size()); }
    // Whether every move monitor wants drags only; false when there is none.
    bool watchesDragsOnly() const
    {
        bool any = false;
        for (const auto& entry : *m_moves) {
            if (!entry.second.dragsOnly)
                return false;
            any = true;
        }
        return any;
    }

private:
    struct Handler {
        std::function<void()> call;
        bool dragsOnly = false;
    };
    using Handlers = std::map<int, Handler>;

    class Monitor final : public NotchKit::MoveMonitor {
    public:
        Monitor(std::weak_ptr<Handlers> handlers, int id) : m_handlers(std::move(handlers)), m_id(id) {}
        ~Monitor() override
        {
            if (const auto handlers = m_handlers.lock())
                handlers->erase(m_id);
        }
        void setDragsOnly(bool dragsOnly) override
        {
            if (const auto handlers = m_handlers.lock(); handlers && handlers->count(m_id))
                handlers->at(m_id).dragsOnly = dragsOnly;
        }

    private:
        std::weak_ptr<Handlers> m_handlers;
        int m_id;
    };

    std::unique_ptr<Monitor> add(const std::shared_ptr<Handlers>& handlers, std::function<void()> handler)
    {
        if (refuses)
            return nullptr;
        const int id = m_nextID++;
        handlers->emplace(id, Handler{std::move(handler)});
        return std::make_unique<Monitor>(handlers, id);
    }

    static void deliver(const std::shared_ptr<Handlers>& handlers, bool buttonHeld)
    {
        // Handlers may remove monitors, their own included.
        std::vector<int> ids;
        for (const auto& entry : *handlers)
            ids.push_back(entry.first);
        for (const int id : ids) {
            const auto found = handlers->find(id);
            if (found == handlers->end() || (found->second.dragsOnly && !buttonHeld))
                continue;
            const auto call = found->second.call;
            call();
        }
    }

    std::shared_ptr<Handlers> m_moves = std::make_shared<Handlers>();
    std::shared_ptr<Handlers> m_presses = std::make_shared<Handlers>();
    int m_nextID = 1;
};

} // namespace TestSupport
