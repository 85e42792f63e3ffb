#pragma once

#include <ModuleStatusBoard/Models/StatusUpdate.h>

#include <HubCore/Platform/Setting.h>
#include <HubCore/Platform/UserDefaults.h>

#include <QObject>
#include <QString>

#include <set>
#include <vector>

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
    HubCore::UserDefaults& m_defaults;
    HubCore::Setting<bool> m_acceptsStatusesSetting;
    // One a state, in the order of allStatusStates.
    std::vector<HubCore::Setting<bool>> m_peekSettings;
    bool m_acceptsStatuses = false;
    StateSet m_peekStates;
};

} // namespace ModuleStatusBoard
