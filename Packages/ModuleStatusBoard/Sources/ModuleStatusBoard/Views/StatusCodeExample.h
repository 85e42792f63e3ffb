#pragma once

#include <HubCore/Platform/Scheduler.h>

#include <QString>
#include <QWidget>

class QLabel;
class QToolButton;

namespace ModuleStatusBoard {

// A code text to select or copy, with a Copy button that shows a check mark for a moment after
// each copy. The check mark's time runs on `scheduler`.
class StatusCodeExample : public QWidget {
    Q_OBJECT
public:
    StatusCodeExample(QString code, HubCore::Scheduler& scheduler, QWidget* parent = nullptr);

    const QString& code() const { return m_code; }
    bool justCopied() const { return m_justCopied; }
    // "doc.on.doc", or "checkmark" right after a copy.
    QString buttonSymbol() const;

    // Replaces the clipboard with exactly the code, as plain text.
    void copy();

    QLabel* codeLabel() const { return m_label; }
    QToolButton* copyButton() const { return m_button; }

protected:
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setJustCopied(bool on);
    void updateIcon();

    QString m_code;
    HubCore::Scheduler& m_scheduler;
    bool m_justCopied = false;
    QLabel* m_label;
    QToolButton* m_button;
    HubCore::ScheduledTask m_feedback;
};

} // namespace ModuleStatusBoard
