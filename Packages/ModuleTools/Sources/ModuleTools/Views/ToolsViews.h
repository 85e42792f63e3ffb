#pragma once

#include <HubCore/Platform/Scheduler.h>

#include <QWidget>

class QCheckBox;
class QLabel;

namespace ModuleTools {

class FocusCard;
class FocusTimer;
class KeepAwake;
class KeepAwakeCard;
class ToolsSettings;

// The tools module's island page: the focus card and the keep-awake card side by side.
class ToolsExpandedView : public QWidget {
    Q_OBJECT
public:
    ToolsExpandedView(KeepAwake& keepAwake, FocusTimer& focus, HubCore::Scheduler& scheduler, QWidget* parent = nullptr);

    FocusCard* focusCard() const { return m_focusCard; }
    KeepAwakeCard* keepAwakeCard() const { return m_keepAwakeCard; }

private:
    FocusCard* m_focusCard;
    KeepAwakeCard* m_keepAwakeCard;
};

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

// The tools module's sections of its settings page: the end sound and whether the display stays on.
class ToolsSettingsView : public QWidget {
    Q_OBJECT
public:
    ToolsSettingsView(ToolsSettings& settings, KeepAwake& keepAwake, QWidget* parent = nullptr);

    QCheckBox* soundSwitch() const { return m_sound; }
    QCheckBox* displaySwitch() const { return m_display; }

private:
    QCheckBox* m_sound;
    QCheckBox* m_display;
};

} // namespace ModuleTools
