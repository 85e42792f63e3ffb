#pragma once

#include <ModuleStatusBoard/Models/StatusUpdate.h>

#include <HubCore/Platform/UserDefaults.h>

#include <QObject>
#include <QSet>
#include <QString>

#include <set>

namespace ModuleStatusBoard {

// The status board's two stored choices: whether outside statuses are taken at all, and which
// states pop up in the island. Read once at creation; every assignment writes through.
class StatusBoardSettings : public QObject {
    Q_OBJECT
public:
    using StateSet = std::set<StatusUpdate::State>;

    static QString acceptsStatusesKey();
    // "statusBoard.peek." and the state's stored name.
    static QString peekKey(StatusUpdate::State state);
    // Waiting, done and failed.
    static const StateSet& defaultPeekStates();

    explicit StatusBoardSettings(HubCore::UserDefaults& defaults, QObject* parent = nullptr);

    bool acceptsStatuses() const { return m_acceptsStatuses; }
    // Writes on every call; tells observers only when the value changed.
    void setAcceptsStatuses(bool on);

    const StateSet& peekStates() const { return m_peekStates; }
    // Writes the state's key and tells observers, also when the set already was so.
    void setPeeks(bool on, StatusUpdate::State state);

    HubCore::UserDefaults& defaults() const { return m_defaults; }

Q_SIGNALS:
    void acceptsStatusesChanged();
    void peekStatesChanged();

private:
    void store(const QString& key, bool value);

    HubCore::UserDefaults& m_defaults;
    bool m_acceptsStatuses = false;
    StateSet m_peekStates;
    // Keys holding something that is no Boolean: kept aside before the first write over them.
    QSet<QString> m_unreadableKeys;
};

} // namespace ModuleStatusBoard
