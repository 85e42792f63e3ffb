#pragma once

#include <HubCore/Platform/Scheduler.h>

#include <QString>
#include <QWidget>

namespace ModuleStatusBoard {

class StatusCodeExample;

// How to send a status: the command for a terminal or a script, the Shortcuts action, and a
// hook configuration for the Claude Code agent, each command naming `executable`.
class StatusSendExamples : public QWidget {
    Q_OBJECT
public:
    StatusSendExamples(HubCore::Scheduler& scheduler, const QString& executable, QWidget* parent = nullptr);

    // This program as it runs now, so the examples work wherever it was installed or built.
    static QString runningExecutable();
    // One word for a POSIX shell: single quotes, an embedded one written as '\''.
    static QString shellQuoted(const QString& text);

    static QString terminalCommand(const QString& executable);
    // What the agent's hooks run when it finishes and when it waits for the user.
    static QString stopCommand(const QString& executable);
    static QString waitingCommand(const QString& executable);
    // The hooks as JSON text: two spaces per level, members in their fixed order, ASCII only.
    static QString hookConfiguration(const QString& executable);

    StatusCodeExample* terminalExample() const { return m_terminal; }
    StatusCodeExample* hookExample() const { return m_hook; }
    QWidget* shortcutsBlock() const { return m_shortcuts; }

private:
    StatusCodeExample* m_terminal;
    StatusCodeExample* m_hook;
    QWidget* m_shortcuts;
};

} // namespace ModuleStatusBoard
