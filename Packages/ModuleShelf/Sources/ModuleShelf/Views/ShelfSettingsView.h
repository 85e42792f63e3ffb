#pragma once

#include <QWidget>

class QCheckBox;
class QPushButton;

namespace HubDesign {
class SettingsSection;
}

namespace ModuleShelf {

class ShelfStore;

// The shelf's settings: keeping the list across launches, the count beside the camera, and
// forgetting every entry (the files stay where they are).
class ShelfSettingsView final : public QWidget {
    Q_OBJECT
public:
    explicit ShelfSettingsView(ShelfStore& store, QWidget* parent = nullptr);

    QCheckBox* keepsItemsSwitch() const { return m_keeps; }
    QCheckBox* showsCountSwitch() const { return m_count; }
    QPushButton* clearButton() const { return m_clear; }
    HubDesign::SettingsSection* section() const { return m_section; }

private:
    void sync();

    ShelfStore& m_store;
    HubDesign::SettingsSection* m_section;
    QCheckBox* m_keeps;
    QCheckBox* m_count;
    QPushButton* m_clear;
};

} // namespace ModuleShelf
