#pragma once

#include <QHash>
#include <QList>
#include <QUuid>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace HubDesign {
class SettingsSection;
class SettingsSwitch;
} // namespace HubDesign

namespace ModuleWindowLayouts {

class LayoutManager;
class LayoutSettingsRow;

// The window layouts' settings: the switch for restoring on display changes, every saved
// layout of every setup with its row, and a field to save the windows now under a name. It
// keeps no data of its own; while shown it keeps the trust flag current.
class LayoutSettingsView : public QWidget {
    Q_OBJECT
public:
    // The manager must outlive the view.
    explicit LayoutSettingsView(LayoutManager& manager, QWidget* parent = nullptr);

    HubDesign::SettingsSwitch* restoreSwitch() const { return m_switch; }
    HubDesign::SettingsSection* savedSection() const { return m_saved; }
    // In stored order.
    QList<LayoutSettingsRow*> rows() const;
    QLineEdit* newNameField() const { return m_newName; }
    QPushButton* saveButton() const { return m_save; }

    // Takes the typed name as it is, empties the field at once and asks the manager to save.
    void save();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void syncRows();
    void refresh();

    LayoutManager& m_manager;
    HubDesign::SettingsSwitch* m_switch;
    HubDesign::SettingsSection* m_saved;
    QVBoxLayout* m_rowsLayout;
    QHash<QUuid, LayoutSettingsRow*> m_rows;
    QList<QUuid> m_order;
    QLineEdit* m_newName;
    QPushButton* m_save;
};

} // namespace ModuleWindowLayouts
