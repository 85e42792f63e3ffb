#pragma once

#include <ModuleWindowLayouts/Models/SavedLayout.h>

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;

class QPushButton;
class QToolButton;

namespace ModuleWindowLayouts {

class LayoutManager;

// One saved layout on the settings page: rename (on Return only), replace with the windows now
// (connected setup only), delete after a confirmation, and the automatic mark of its setup.
class LayoutSettingsRow : public QWidget {
    Q_OBJECT
public:
    LayoutSettingsRow(const SavedLayout& layout, LayoutManager& manager, QWidget* parent = nullptr);

    // The row's copy of the stored layout, given anew on every change of the list.
    void setLayout(const SavedLayout& layout);
    const SavedLayout& layout() const { return m_layout; }
    // Follows the manager's setup, trust and busy flag.
    void refresh();

    // Day, short month, hour and minute in the locale's way; no year, no seconds.
    static QString savedAtText(const QDateTime& savedAt, const QLocale& locale);

    QLineEdit* nameField() const { return m_name; }
    // Shown only on rows of the connected setup.
    QPushButton* updateButton() const { return m_update; }
    QToolButton* deleteButton() const { return m_delete; }
    QLabel* captionLabel() const { return m_caption; }
    QLabel* dateLabel() const { return m_date; }
    QCheckBox* automaticBox() const { return m_automatic; }
    // The delete confirmation while it is open, else nullptr.
    QMessageBox* deleteConfirmation() const { return m_confirmation; }

private:
    void confirmDelete();

    SavedLayout m_layout;
    LayoutManager& m_manager;
    QLineEdit* m_name;
    QPushButton* m_update;
    QToolButton* m_delete;
    QLabel* m_caption;
    QLabel* m_date;
    QCheckBox* m_automatic;
    QPointer<QMessageBox> m_confirmation;
};

} // namespace ModuleWindowLayouts
