#pragma once

#include <ModuleScreenshots/Models/SortingRule.h>

#include <HubDesign/Components/SettingsForm.h>

#include <QString>
#include <QStringList>

class QPushButton;
class QVBoxLayout;

namespace ModuleScreenshots {

class ScreenshotSettings;

// The "Folders" section: the sorting switch and, while it is on, one row per rule with its
// folder name and words, and "Add Rule". Every edit is written into the settings at once.
class ScreenshotSortingSection : public HubDesign::SettingsSection {
    Q_OBJECT
public:
    explicit ScreenshotSortingSection(ScreenshotSettings& settings, QWidget* parent = nullptr);

    HubDesign::SettingsSwitch* sortingSwitch() const { return m_switch; }
    QPushButton* addButton() const { return m_add; }
    // The rule rows shown now, in rule order.
    QList<QWidget*> ruleRows() const;

    // The words of a rule as the field shows them, and the words a typed text stores.
    static QString keywordsText(const QStringList& keywords);
    static QStringList keywordsFrom(const QString& text);

private:
    void rebuild();

    ScreenshotSettings& m_settings;
    HubDesign::SettingsSwitch* m_switch = nullptr;
    QWidget* m_rules = nullptr;
    QVBoxLayout* m_rulesLayout = nullptr;
    QPushButton* m_add = nullptr;
    QList<SortingRule> m_shownRules;
    bool m_built = false;
};

} // namespace ModuleScreenshots
