#pragma once

#include <NotchKit/State/NotchState.h>

#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <variant>
#include <vector>

namespace NotchKit {

// The island's one decision-maker: a plain value that takes events, changes its own fields and
// answers the effects its owner must run, in order. It runs no timer and touches nothing else,
// so every rule can be checked without a window system.
class NotchStateMachine {
public:
    // The owner's latest snapshot of the outside world.
    struct Context {
        // The current activity, reduced to what the decisions need.
        struct Activity {
            QUuid id;
            QString moduleID;
            bool isCritical = false;
            bool hasAction = false;
            bool isRequested = false;

            friend bool operator==(const Activity&, const Activity&) = default;
        };

        std::optional<Activity> activity;
        // An enabled module shows an indicator, and a Focus filter does not hide indicators.
        bool hasCompactContent = false;
        // The screen shows a full-screen window and the user wants the island hidden then.
        bool isFullscreen = false;
        bool isNotificationOnly = false;
        bool opensOnHover = true;
        // Enabled module ids in registration order: the pages the island can open.
        QStringList tabs;

        friend bool operator==(const Context&, const Context&) = default;
    };

    class Event {
    public:
        struct HoverChanged {
            bool isHovering;
            friend bool operator==(const HoverChanged&, const HoverChanged&) = default;
        };
        struct OpenRequested {
            std::optional<QString> tab;
            friend bool operator==(const OpenRequested&, const OpenRequested&) = default;
        };
        struct TabSelected {
            QString tab;
            friend bool operator==(const TabSelected&, const TabSelected&) = default;
        };
        struct ContextChanged {
            Context context;
            friend bool operator==(const ContextChanged&, const ContextChanged&) = default;
        };
        enum class Signal {
            hoverOpenDelayElapsed,
            hoverCloseDelayElapsed,
            islandClicked,
            dismissRequested,
            toggleRequested
        };
        using Payload = std::variant<HoverChanged, OpenRequested, TabSelected, ContextChanged, Signal>;

        static Event hoverChanged(bool isHovering) { return Event(HoverChanged{isHovering}); }
        static Event openRequested(std::optional<QString> tab = std::nullopt)
        {
            return Event(OpenRequested{std::move(tab)});
        }
        static Event tabSelected(QString tab) { return Event(TabSelected{std::move(tab)}); }
        static Event contextChanged(Context context) { return Event(ContextChanged{std::move(context)}); }
        static Event hoverOpenDelayElapsed() { return Event(Signal::hoverOpenDelayElapsed); }
        static Event hoverCloseDelayElapsed() { return Event(Signal::hoverCloseDelayElapsed); }
        // A click on the island.
        static Event islandClicked() { return Event(Signal::islandClicked); }
        // A click outside, Escape in the island, or the settings opened from it.
        static Event dismissRequested() { return Event(Signal::dismissRequested); }
        static Event toggleRequested() { return Event(Signal::toggleRequested); }

        const Payload& payload() const { return m_payload; }
        friend bool operator==(const Event&, const Event&) = default;

    private:
        explicit Event(Payload payload) : m_payload(std::move(payload)) {}
        Payload m_payload;
    };

    class Effect {
    public:
        enum class Kind {
            performActivityAction,
            startHoverOpenTimer,
            cancelHoverOpenTimer,
            startHoverCloseTimer,
            cancelHoverCloseTimer,
            pauseActivityTimer,
            resumeActivityTimer,
        };

        static Effect performActivityAction(const QUuid& activityID)
        {
            return Effect(Kind::performActivityAction, activityID);
        }
        static Effect startHoverOpenTimer() { return Effect(Kind::startHoverOpenTimer); }
        static Effect cancelHoverOpenTimer() { return Effect(Kind::cancelHoverOpenTimer); }
        static Effect startHoverCloseTimer() { return Effect(Kind::startHoverCloseTimer); }
        static Effect cancelHoverCloseTimer() { return Effect(Kind::cancelHoverCloseTimer); }
        static Effect pauseActivityTimer() { return Effect(Kind::pauseActivityTimer); }
        static Effect resumeActivityTimer() { return Effect(Kind::resumeActivityTimer); }

        Kind kind() const { return m_kind; }
        // Set for performActivityAction only.
        const QUuid& activityID() const { return m_activityID; }
        friend bool operator==(const Effect&, const Effect&) = default;

    private:
        explicit Effect(Kind kind, const QUuid& activityID = {}) : m_kind(kind), m_activityID(activityID) {}
        Kind m_kind;
        QUuid m_activityID;
    };

    using Effects = std::vector<Effect>;

    Context context;
    bool isExpanded = false;
    bool isHovering = false;
    std::optional<QString> selectedTab;

    [[nodiscard]] Effects handle(const Event& event);

    NotchState state() const;
    // An idle island still draws its bare shape, except in notification-only mode and full screen.
    bool isVisible() const;

    friend bool operator==(const NotchStateMachine&, const NotchStateMachine&) = default;

private:
    // The activity that would show as a peek now: in full screen only critical and requested ones do.
    std::optional<Context::Activity> visiblePeek() const;
    bool canExpandByHover() const;
    void expand(const std::optional<QString>& preferring);
    void repairTab();

    Effects hoverChanged(bool hovering);
    Effects contextChanged(const Context& newContext);
    Effects signal(Event::Signal signal);
};

} // namespace NotchKit
