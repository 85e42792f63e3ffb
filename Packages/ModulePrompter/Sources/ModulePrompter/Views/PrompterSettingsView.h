#pragma once

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QVBoxLayout;

namespace HubDesign {
class SettingsSection;
}

namespace ModulePrompter {

class PrompterPlayer;
class PrompterScriptStore;

// The prompter's settings: the list of scripts, the selected one's name and text, and the
// speed and text size. Every edit goes to the store as it is typed; when the store cuts a
// name or text to its limit the field shows the store's value with the cursor left in place.
class PrompterSettingsView final : public QWidget {
    Q_OBJECT
public:
    // The speed slider's steps per point per second, so it moves smoothly.
    static constexpr int sliderScale = 10;

    PrompterSettingsView(PrompterScriptStore& store, PrompterPlayer& player, QWidget* parent = nullptr);

    HubDesign::SettingsSection* scriptsSection() const { return m_scriptsSection; }
    HubDesign::SettingsSection* editorSection() const { return m_editorSection; }
    HubDesign::SettingsSection* playbackSection() const { return m_playbackSection; }
    QLabel* noScriptsLabel() const { return m_noScripts; }
    QPushButton* newScriptButton() const { return m_newScript; }
    // Per script, in order: the select button and the remove button.
    QList<QAbstractButton*> selectButtons() const;
    QList<QAbstractButton*> removeButtons() const;
    QLineEdit* nameField() const { return m_name; }
    QPlainTextEdit* textEditor() const { return m_text; }
    QSlider* speedSlider() const { return m_speed; }
    QButtonGroup* textSizePicker() const { return m_sizes; }

private:
    void follow();
    void rebuildRows();
    void followEditor();

    PrompterScriptStore& m_store;
    QPointer<PrompterPlayer> m_player;
    HubDesign::SettingsSection* m_scriptsSection = nullptr;
    QLabel* m_noScripts = nullptr;
    QWidget* m_rows = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    QPushButton* m_newScript = nullptr;
    HubDesign::SettingsSection* m_editorSection = nullptr;
    QLineEdit* m_name = nullptr;
    QPlainTextEdit* m_text = nullptr;
    std::optional<QUuid> m_editedID;
    HubDesign::SettingsSection* m_playbackSection = nullptr;
    QSlider* m_speed = nullptr;
    QButtonGroup* m_sizes = nullptr;
    QString m_rowsKey;
};

} // namespace ModulePrompter
