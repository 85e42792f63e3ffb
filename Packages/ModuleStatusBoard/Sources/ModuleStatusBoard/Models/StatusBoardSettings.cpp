#include <ModuleStatusBoard/Models/StatusBoardSettings.h>

namespace ModuleStatusBoard {

QString StatusBoardSettings::acceptsStatusesKey() { return QStringLiteral("statusBoard.acceptsStatuses"); }

QString StatusBoardSettings::peekKey(StatusUpdate::State state)
{
    return QStringLiteral("statusBoard.peek.") + toString(state);
}

const StatusBoardSettings::StateSet& StatusBoardSettings::defaultPeekStates()
{
    static const StateSet states{StatusUpdate::State::waiting, StatusUpdate::State::done, StatusUpdate::State::failed};
    return states;
}

StatusBoardSettings::StatusBoardSettings(HubCore::UserDefaults& defaults, QObject* parent)
    : QObject(parent), m_defaults(defaults)
{
    const auto read = [this](const QString& key) {
        const auto value = m_defaults.boolValue(key);
        if (!value && m_defaults.contains(key))
            m_unreadableKeys.insert(key);
        return value;
    };
    m_acceptsStatuses = read(acceptsStatusesKey()).value_or(false);
    for (StatusUpdate::State state : allStatusStates) {
        if (read(peekKey(state)).value_or(defaultPeekStates().contains(state)))
            m_peekStates.insert(state);
    }
}

void StatusBoardSettings::setAcceptsStatuses(bool on)
{
    const bool changed = m_acceptsStatuses != on;
    m_acceptsStatuses = on;
    store(acceptsStatusesKey(), on);
    if (changed)
        Q_EMIT acceptsStatusesChanged();
}

void StatusBoardSettings::setPeeks(bool on, StatusUpdate::State state)
{
    if (on)
        m_peekStates.insert(state);
    else
        m_peekStates.erase(state);
    Q_EMIT peekStatesChanged();
    store(peekKey(state), on);
}

void StatusBoardSettings::store(const QString& key, bool value)
{
    if (m_unreadableKeys.remove(key))
        m_defaults.preserveUnreadable(key, QStringLiteral("statusBoard"));
    m_defaults.setBool(key, value);
}

} // namespace ModuleStatusBoard
