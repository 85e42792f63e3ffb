#pragma once

#include <HubCore/Platform/Scheduler.h>

#include <QWidget>

class QLabel;

namespace ModuleTools {

class FocusTimer;
class KeepAwake;

// The tools in the compact strip: a running or paused countdown, then a cup while keep-awake is
// on. A running countdown is drawn again as its seconds change, only while the strip shows it.
class ToolsCompactView : public QWidget {
    Q_OBJECT
public:
    ToolsCompactView(KeepAwake& keepAwake, FocusTimer& focus, HubCore::Scheduler& scheduler, QWidget* parent = nullptr);

    // Whether the module has anything to show in the strip.
    static bool hasContent(const KeepAwake& keepAwake, const FocusTimer& focus);

    // Hidden while the timer is idle.
    QLabel* timerSymbol() const { return m_timerSymbol; }
    QLabel* timerText() const { return m_timerText; }
    // Hidden while keep-awake is off.
    QLabel* cup() const { return m_cup; }
    bool isTicking() const { return m_tick.isPending(); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void sync();

    KeepAwake& m_keepAwake;
    FocusTimer& m_focus;
    HubCore::Scheduler& m_scheduler;
    QLabel* m_timerSymbol;
    QLabel* m_timerText;
    QLabel* m_cup;
    HubCore::ScheduledTask m_tick;
};

} // namespace ModuleTools
