#pragma once

#include <HubCore/Platform/Scheduler.h>

#include <QWidget>

namespace ModuleTools {

class FocusCard;
class FocusTimer;
class KeepAwake;
class KeepAwakeCard;

// The tools module's island page: the focus card and the keep-awake card side by side.
class ToolsExpandedView : public QWidget {
    Q_OBJECT
public:
    ToolsExpandedView(KeepAwake& keepAwake, FocusTimer& focus, HubCore::Scheduler& scheduler,
                      QWidget* parent = nullptr);

    FocusCard* focusCard() const { return m_focusCard; }
    KeepAwakeCard* keepAwakeCard() const { return m_keepAwakeCard; }

private:
    FocusCard* m_focusCard;
    KeepAwakeCard* m_keepAwakeCard;
};

} // namespace ModuleTools
