#pragma once

#include <App/Settings/SettingsRouter.h>

#include <NotchKit/App/AppServices.h>

#include <QWidget>

class QCheckBox;
class QLabel;

namespace HubCore {
class HubModule;
}

namespace HubDesign {
class ModuleIcon;
}

namespace Brimvale {

// A module's icon, name and summary beside its on/off switch. The switch follows the registry
// whoever changes it; turning it on may select the module's settings page when a permission
// still needs the user, and opens nothing. A module this system cannot run keeps its row
// greyed out, with the system it needs in place of the summary.
class ModuleToggleRow final : public QWidget {
    Q_OBJECT
public:
    // `services` must hold the registry and the permissions, and outlive the row.
    ModuleToggleRow(HubCore::HubModule& module, const NotchKit::AppServices& services, SettingsRouter& router,
                    QWidget* parent = nullptr);

    QCheckBox* toggle() const { return m_toggle; }
    HubDesign::ModuleIcon* icon() const { return m_icon; }
    QLabel* nameLabel() const { return m_name; }
    // The summary, or the note on the system the module needs.
    QLabel* detailLabel() const { return m_detail; }

private:
    HubDesign::ModuleIcon* m_icon;
    QLabel* m_name;
    QLabel* m_detail;
    QCheckBox* m_toggle;
};

} // namespace Brimvale
