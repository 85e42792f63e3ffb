#pragma once

#include <ModuleScreenshots/Naming/LanguageModelStatus.h>

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace HubDesign {
class OneLineText;
class SettingsRow;
class SettingsSwitch;
} // namespace HubDesign

namespace ModuleScreenshots {

class ScreenshotAssistant;
class ScreenshotSortingSection;

// The screenshots module's settings page: the folder, the peek switch, naming, the sorting
// rules, and reading and clearing the search index. The controls write straight into the
// settings; the operations it starts belong to the assistant.
class ScreenshotSettingsView : public QWidget {
    Q_OBJECT
public:
    struct Dialogs {
        // The folder the user picked, starting at `start`; none when cancelled.
        std::function<std::optional<QString>(QWidget* parent, const QString& start)> chooseFolder;
        // Whether the user confirmed clearing the index.
        std::function<bool(QWidget* parent)> confirmClear;
        static Dialogs live();
    };

    ScreenshotSettingsView(ScreenshotAssistant& assistant, Dialogs dialogs, QWidget* parent = nullptr);

    // The folder watched now: the bookmark's while it resolves to a folder, else the system's.
    QString currentFolder() const;
    static QString noteFor(LanguageModelStatus::Kind status);

    HubDesign::OneLineText* folderValue() const { return m_folderValue; }
    QPushButton* chooseButton() const { return m_choose; }
    QPushButton* systemFolderButton() const { return m_systemFolder; }
    HubDesign::SettingsRow* folderWarning() const { return m_warning; }
    HubDesign::SettingsSwitch* peekSwitch() const { return m_peek; }
    HubDesign::SettingsSwitch* renameSwitch() const { return m_rename; }
    HubDesign::SettingsSwitch* modelSwitch() const { return m_model; }
    ScreenshotSortingSection* sortingSection() const { return m_sorting; }
    QLabel* countValue() const { return m_count; }
    QWidget* indexButtons() const { return m_indexButtons; }
    QPushButton* readButton() const { return m_read; }
    QPushButton* clearButton() const { return m_clear; }
    QWidget* progressRow() const { return m_progressRow; }
    QProgressBar* progressBar() const { return m_progress; }
    QLabel* progressLabel() const { return m_progressLabel; }
    QPushButton* stopButton() const { return m_stop; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void update();

    ScreenshotAssistant& m_assistant;
    Dialogs m_dialogs;
    LanguageModelStatus::Kind m_modelStatus;
    HubDesign::OneLineText* m_folderValue = nullptr;
    QPushButton* m_choose = nullptr;
    QPushButton* m_systemFolder = nullptr;
    HubDesign::SettingsRow* m_warning = nullptr;
    HubDesign::SettingsSwitch* m_peek = nullptr;
    HubDesign::SettingsSwitch* m_rename = nullptr;
    HubDesign::SettingsSwitch* m_model = nullptr;
    ScreenshotSortingSection* m_sorting = nullptr;
    QLabel* m_count = nullptr;
    QWidget* m_indexButtons = nullptr;
    QPushButton* m_read = nullptr;
    QPushButton* m_clear = nullptr;
    QWidget* m_progressRow = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_progressLabel = nullptr;
    QPushButton* m_stop = nullptr;
};

} // namespace ModuleScreenshots
