#pragma once

#include <QString>
#include <QUuid>

namespace NotchKit {

// What every island view draws. Derived by NotchStateMachine; never stored on its own.
class NotchState {
public:
    // Declared in rank order, idle < compact < peek < expanded, which animations follow.
    enum class Kind { idle, compact, peek, expanded };

    static NotchState idle() { return NotchState(Kind::idle, {}, {}); }
    static NotchState compact() { return NotchState(Kind::compact, {}, {}); }
    static NotchState peek(const QUuid& activityID) { return NotchState(Kind::peek, activityID, {}); }
    // `tab` is the module id of the open page; empty when no page is selected.
    static NotchState expanded(const QString& tab) { return NotchState(Kind::expanded, {}, tab); }

    Kind kind() const { return m_kind; }
    bool isExpanded() const { return m_kind == Kind::expanded; }
    bool isPeek() const { return m_kind == Kind::peek; }
    int rank() const { return static_cast<int>(m_kind); }
    // The peek's activity; null for every other state.
    const QUuid& activityID() const { return m_activityID; }
    // The expanded state's page; empty for every other state.
    const QString& tab() const { return m_tab; }

    friend bool operator==(const NotchState&, const NotchState&) = default;

private:
    NotchState(Kind kind, const QUuid& activityID, const QString& tab)
        : m_kind(kind)
        , m_activityID(activityID)
        , m_tab(tab)
    {
    }

    Kind m_kind;
    QUuid m_activityID;
    QString m_tab;
};

} // namespace NotchKit
