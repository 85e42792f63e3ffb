#pragma once

// Header only: TestSupport does not link NotchKit, only the tests that include this do.
#include <NotchKit/Window/PointerEventSource.h>
#include <NotchKit/Window/PointerMonitorRules.h>

#include <memory>

namespace TestSupport {

// The desktop's pointer, moved and clicked by hand; who hears what follows the same rules as
// the X11 source. `refuses` stands for a desktop that reports nothing outside the program's own
// windows.
class FakePointerEventSource final : public NotchKit::PointerEventSource {
public:
    QPointF location;
    bool refuses = false;

    std::unique_ptr<NotchKit::MoveMonitor> monitorMoves(std::function<void()> handler) override
    {
        return add(Kind::move, std::move(handler));
    }
    std::unique_ptr<NotchKit::EventMonitor> monitorPresses(std::function<void()> handler) override
    {
        return add(Kind::press, std::move(handler));
    }
    QPointF pointerLocation() override { return location; }

    // A move with no button held, reported to the move monitors that want every move.
    void moveTo(QPointF point)
    {
        location = point;
        m_rules->moved();
        m_rules->settle();
    }
    // A move with the left button held, reported to every move monitor; the button stays up.
    void dragTo(QPointF point)
    {
        location = point;
        const auto rules = m_rules;
        rules->select({}, [] { return 1u << 1; });
        rules->moved();
        rules->settle();
        rules->select({}, [] { return 0u; });
    }
    // A left click at the pointer.
    void press()
    {
        const auto rules = m_rules;
        rules->pressed(1);
        rules->released(1);
        rules->settle();
    }

    int moveMonitorCount() const { return m_rules->count(Kind::move) + m_rules->count(Kind::drag); }
    int pressMonitorCount() const { return m_rules->count(Kind::press); }
    // Whether every move monitor wants drags only; false when there is none.
    bool watchesDragsOnly() const { return m_rules->count(Kind::move) == 0 && m_rules->count(Kind::drag) > 0; }

private:
    using Kind = NotchKit::PointerMonitorRules::Kind;
    using Rules = NotchKit::PointerMonitorRules;

    class Monitor final : public NotchKit::MoveMonitor {
    public:
        Monitor(std::weak_ptr<Rules> rules, quint64 id, bool isMove)
            : m_rules(std::move(rules))
            , m_id(id)
            , m_isMove(isMove)
        {
        }
        ~Monitor() override
        {
            if (const auto rules = m_rules.lock())
                rules->remove(m_id);
        }
        void setDragsOnly(bool dragsOnly) override
        {
            if (const auto rules = m_rules.lock(); rules && m_isMove)
                rules->setKind(m_id, dragsOnly ? Kind::drag : Kind::move);
        }

    private:
        std::weak_ptr<Rules> m_rules;
        quint64 m_id;
        bool m_isMove;
    };

    std::unique_ptr<Monitor> add(Kind kind, std::function<void()> handler)
    {
        if (refuses)
            return nullptr;
        return std::make_unique<Monitor>(m_rules, m_rules->add(kind, std::move(handler)), kind != Kind::press);
    }

    std::shared_ptr<Rules> m_rules = std::make_shared<Rules>();
};

} // namespace TestSupport
