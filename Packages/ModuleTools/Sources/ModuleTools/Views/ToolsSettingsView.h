#pragma once

#include <QWidget>

class QCheckBox;

namespace ModuleTools {

class KeepAwake;
class ToolsSettings;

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
