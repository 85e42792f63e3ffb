/*
 * Keeps the choices in memory and mirrors them to stored settings. The constructor reads each
 * stored value once; later reads come from the members. The per-state settings sit in a vector
 * indexed by the state's enum value, so the filling order matters.
 */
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

namespace {
const QString logCategory = QStringLiteral("statusBoard");
} // namespace

StatusBoardSettings::StatusBoardSettings(HubCore::UserDefaults& defaults, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_acceptsStatusesSetting(defaults, acceptsStatusesKey(), logCategory, false)
{
    m_acceptsStatuses = m_acceptsStatusesSetting.read();
    m_peekSettings.reserve(allStatusStates.size());
    for (StatusUpdate::State state : allStatusStates) {
        // Appending in the order of allStatusStates, which is the enum's declaration order, puts
        // each setting at its state's value: failed is 3 and lands at index 3. setPeeks() relies
        // on this.
        HubCore::Setting<bool>& setting = m_peekSettings.emplace_back(defaults, peekKey(state), logCategory,
                                                                      defaultPeekStates().contains(state));
        if (setting.read())
            m_peekStates.insert(state);
    }
}

void StatusBoardSettings::setAcceptsStatuses(bool on)
{
    if (m_acceptsStatusesSetting.assign(m_acceptsStatuses, on))
        Q_EMIT acceptsStatusesChanged();
}

void StatusBoardSettings::setPeeks(bool on, StatusUpdate::State state)
{
    if (on)
        m_peekStates.insert(state);
    else
        m_peekStates.erase(state);
    // Observers run after the set has changed but before the stored value is written, so they
    // should read peekStates().
    Q_EMIT peekStatesChanged();
    m_peekSettings[std::size_t(state)].write(on);
}

} // namespace ModuleStatusBoard
