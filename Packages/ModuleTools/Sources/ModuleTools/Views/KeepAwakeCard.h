#pragma once

#include <ModuleTools/Monitoring/KeepAwake.h>

#include <HubCore/Platform/Scheduler.h>

#include <HubDesign/Components/NotchCard.h>

#include <QList>

class QLabel;

namespace HubDesign {
class PillButton;
}

namespace ModuleTools {

class ToolCardTitle;
class ToolChip;

// The keep-awake card: whether the computer is kept awake and for how long, the four lengths as
// chips, and Turn Off while it is on. A timed keep-awake's time left is drawn again each time its
// seconds change, only while the card is on screen.
class KeepAwakeCard : public HubDesign::NotchCard {
    Q_OBJECT
public:
    // `keepAwake` and `scheduler` must outlive the card.
    KeepAwakeCard(KeepAwake& keepAwake, HubCore::Scheduler& scheduler, QWidget* parent = nullptr);

    // "30 min", "1 hr", "Until off".
    static QString title(const KeepAwake::Length& length);

    ToolCardTitle* titleView() const { return m_title; }
    // The status line: the sentence, or "Turns off in" before the time left.
    QLabel* statusLabel() const { return m_status; }
    // The time left of a timed keep-awake; hidden otherwise.
    QLabel* timeLabel() const { return m_time; }
    // One per choice, in their order.
    const QList<ToolChip*>& chips() const { return m_chips; }
    HubDesign::PillButton* turnOffButton() const { return m_turnOff; }
    bool isTicking() const { return m_tick.isPending(); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void sync();
    void redrawTime();

    KeepAwake& m_keepAwake;
    HubCore::Scheduler& m_scheduler;
    ToolCardTitle* m_title;
    QLabel* m_status;
    QLabel* m_time;
    QList<ToolChip*> m_chips;
    HubDesign::PillButton* m_turnOff;
    HubCore::ScheduledTask m_tick;
};

} // namespace ModuleTools
