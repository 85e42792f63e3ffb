#pragma once

#include <ModuleStatusBoard/Models/StatusUpdate.h>

#include <HubCore/Platform/Scheduler.h>

#include <QMap>
#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;

namespace ModuleStatusBoard {

class StatusBoardSettings;
class StatusSendExamples;

// The status board's own part of its settings page: the switch that lets senders in, which
// states pop up in the island, and how to send a status.
class StatusBoardSettingsView : public QWidget {
    Q_OBJECT
public:
    // Takes the accept switch's new value; the module's also forgets everything when it is off.
    using SetAccepting = std::function<void(bool on)>;

    // The states offered for peeks, in the order shown.
    static constexpr std::array<StatusUpdate::State, 5> offeredPeekStates{
        StatusUpdate::State::waiting, StatusUpdate::State::failed, StatusUpdate::State::done,
        StatusUpdate::State::running, StatusUpdate::State::info};

    StatusBoardSettingsView(StatusBoardSettings& settings, SetAccepting setAccepting, HubCore::Scheduler& scheduler,
                            const QString& executable, QWidget* parent = nullptr);

    QCheckBox* acceptSwitch() const { return m_acceptSwitch; }
    QLabel* acceptDescription() const { return m_acceptDescription; }
    QCheckBox* peekSwitch(StatusUpdate::State state) const { return m_peekSwitches.value(state); }
    StatusSendExamples* sendExamples() const { return m_examples; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void syncAccepting();
    void syncPeeks();
    void updateIcons();

    StatusBoardSettings& m_settings;
    SetAccepting m_setAccepting;
    QCheckBox* m_acceptSwitch = nullptr;
    QLabel* m_acceptDescription = nullptr;
    QMap<StatusUpdate::State, QCheckBox*> m_peekSwitches;
    StatusSendExamples* m_examples;
};

} // namespace ModuleStatusBoard
