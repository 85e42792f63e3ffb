#pragma once

#include <ModuleWindowLayouts/Models/SavedLayout.h>

#include <HubDesign/Components/NotchRow.h>

namespace HubDesign {
class OneLineText;
class PillButton;
} // namespace HubDesign

namespace ModuleWindowLayouts {

class LayoutManager;
class LayoutSymbol;

// One saved layout of the current setup on the layouts page: its tile, name and contents, and
// a Restore that puts its windows back without a peek.
class LayoutRow : public HubDesign::NotchRow {
    Q_OBJECT
public:
    static constexpr double tileSize = 30;
    static constexpr double symbolSize = 14;

    LayoutRow(const SavedLayout& layout, LayoutManager& manager, QWidget* parent = nullptr);

    // The contents, and " · Automatic" while it is its setup's automatic layout and the switch is on.
    static QString detail(const SavedLayout& layout, bool restoresAutomatically);

    const QUuid& layoutID() const { return m_layout.id; }
    HubDesign::OneLineText* nameText() const { return m_name; }
    HubDesign::OneLineText* detailText() const { return m_detail; }
    HubDesign::PillButton* restoreButton() const { return m_restore; }
    LayoutSymbol* symbol() const { return m_symbol; }

    // Follows the manager's busy flag and the contrast setting.
    void refresh();

protected:
    void changeEvent(QEvent* event) override;

private:
    SavedLayout m_layout;
    LayoutManager& m_manager;
    LayoutSymbol* m_symbol;
    HubDesign::OneLineText* m_name;
    HubDesign::OneLineText* m_detail;
    HubDesign::PillButton* m_restore;
};

} // namespace ModuleWindowLayouts
