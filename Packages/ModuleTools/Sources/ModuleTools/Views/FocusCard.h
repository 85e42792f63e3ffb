#pragma once

#include <HubCore/Platform/Scheduler.h>

#include <HubDesign/Components/NotchCard.h>

#include <QList>

class QHBoxLayout;
class QLabel;

namespace HubDesign {
class PillButton;
}

namespace ModuleTools {

class FocusTimer;
class ToolCardTitle;
class ToolChip;
class ToolProgressBar;

// The focus timer's card: the time left or the length to start, the length chips while idle or
// the countdown's bar, and Start, Pause, Resume and Stop. While a countdown runs and the card is
// on screen it is drawn again each time the seconds change, through one pending delay.
class FocusCard : public HubDesign::NotchCard {
    Q_OBJECT
public:
    // `focus` and `scheduler` must outlive the card.
    FocusCard(FocusTimer& focus, HubCore::Scheduler& scheduler, QWidget* parent = nullptr);

    ToolCardTitle* titleView() const { return m_title; }
    QLabel* timeLabel() const { return m_time; }
    // While idle; empty otherwise.
    const QList<ToolChip*>& chips() const { return m_chips; }
    // While running or paused; none otherwise.
    ToolProgressBar* progressBar() const { return m_bar; }
    // Left to right.
    const QList<HubDesign::PillButton*>& buttons() const { return m_buttons; }
    bool isTicking() const { return m_tick.isPending(); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rebuild();
    void redraw();
    void scheduleTick(double secondsLeft);
    void applyColors();
    double secondsLeft() const;

    FocusTimer& m_focus;
    HubCore::Scheduler& m_scheduler;
    ToolCardTitle* m_title;
    QLabel* m_time;
    QHBoxLayout* m_progressLayout;
    QHBoxLayout* m_controlsLayout;
    QWidget* m_progressArea = nullptr;
    QList<ToolChip*> m_chips;
    ToolProgressBar* m_bar = nullptr;
    QWidget* m_controls = nullptr;
    QList<HubDesign::PillButton*> m_buttons;
    HubCore::ScheduledTask m_tick;
};

} // namespace ModuleTools
