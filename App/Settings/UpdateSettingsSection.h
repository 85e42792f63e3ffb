#pragma once

#include <HubDesign/Components/SettingsForm.h>

#include <QPointer>

class QLabel;
class QProgressBar;
class QPushButton;

namespace Brimvale {

class UpdateChecker;

// The "Updates" section of the About page: the switch of the daily check, the status of the
// latest check with the time of the last successful one, and one action. Keeps no state of its
// own: it redraws whenever the checker changes. A build that names no repository or whose
// version does not parse shows a note instead.
class UpdateSettingsSection final : public HubDesign::SettingsSection {
    Q_OBJECT
public:
    // `checker` must outlive the section.
    explicit UpdateSettingsSection(UpdateChecker& checker, QWidget* parent = nullptr);

    // The status line for the checker's status now.
    QString statusText() const;
    // "Last checked " with the last successful check as a relative time; empty without one.
    QString lastCheckedText() const;

    // None in a build without a source; then only the note shows.
    HubDesign::SettingsSwitch* enabledSwitch() const { return m_switch; }
    HubDesign::SettingsRow* statusRow() const { return m_statusRow; }
    QPushButton* downloadButton() const { return m_download; }
    QPushButton* checkNowButton() const { return m_checkNow; }
    QProgressBar* busyIndicator() const { return m_busy; }
    QLabel* noteLabel() const { return m_note; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyTexts();
    void follow();

    UpdateChecker& m_checker;
    HubDesign::SettingsSwitch* m_switch = nullptr;
    HubDesign::SettingsRow* m_statusRow = nullptr;
    QPushButton* m_download = nullptr;
    QPushButton* m_checkNow = nullptr;
    QProgressBar* m_busy = nullptr;
    QLabel* m_note = nullptr;
};

} // namespace Brimvale
