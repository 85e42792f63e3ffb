#pragma once

#include <App/Settings/SettingsRouter.h>

#include <HubCore/Module/HubPermission.h>
#include <HubCore/Permissions/PermissionCenter.h>
#include <HubCore/Permissions/PermissionStatus.h>
#include <HubCore/Platform/Scheduler.h>

#include <HubDesign/Components/SettingsForm.h>

#include <NotchKit/App/AppServices.h>

#include <QList>

#include <cstdint>
#include <map>
#include <optional>

class QCheckBox;

namespace HubCore {
class HubModule;
}

namespace HubDesign {
class PermissionCard;
}

namespace Brimvale {

class IslandPreviewStrip;
class ModuleToggleRow;

// The settings page of one module: the live island strip, the module's switch, whether its
// activities show in the island, a row per permission it needs with a grant button, and then
// the module's own settings. It asks for nothing by itself; while shown it reads the permissions
// again every second, so a change made in the desktop's settings shows within about a second.
class ModuleSettingsPage final : public HubDesign::SettingsPage {
    Q_OBJECT
public:
    // `services` must hold the registry, the island settings, the scheduler and the permissions,
    // and outlive the page.
    ModuleSettingsPage(HubCore::HubModule& module, const NotchKit::AppServices& services, SettingsRouter& router,
                       QWidget* parent = nullptr);

    IslandPreviewStrip* previewStrip() const { return m_previewStrip; }
    ModuleToggleRow* toggleRow() const { return m_toggleRow; }
    QCheckBox* showsActivitiesSwitch() const { return m_showsActivities; }
    // None for a module that needs no permission.
    HubDesign::SettingsSection* permissionsSection() const { return m_permissionsSection; }
    // None for a permission the module does not need.
    HubDesign::PermissionCard* permissionCard(HubCore::HubPermission permission) const;
    // None when the module has no settings of its own.
    QWidget* moduleSettingsView() const { return m_moduleSettings; }
    // The last status read, none before the first answer.
    std::optional<HubCore::PermissionStatus> status(HubCore::HubPermission permission) const;

Q_SIGNALS:
    // A permission's status was read and differs from the one shown before.
    void statusChanged(HubCore::HubPermission permission);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The status a row shows: one not read yet counts as settled on first use.
    HubCore::PermissionStatus shownStatus(HubCore::HubPermission permission) const;
    void startRefresh();
    void stopRefresh();
    // Reads the permissions from `index` on, one after another. A refresh run (`run` not 0) then
    // waits and reads again while it is still the current run; a one-off read (0) just ends.
    void readStatuses(qsizetype index, std::uint64_t run);
    void store(HubCore::HubPermission permission, HubCore::PermissionStatus status);
    void grant(HubCore::HubPermission permission);

    QString m_moduleID;
    QList<HubCore::HubPermission> m_required;
    NotchKit::NotchSettings* m_islandSettings;
    HubCore::UserDefaults* m_defaults;
    HubCore::Scheduler* m_scheduler;
    HubCore::PermissionCenter::Environment m_permissions;

    IslandPreviewStrip* m_previewStrip;
    ModuleToggleRow* m_toggleRow;
    QCheckBox* m_showsActivities;
    HubDesign::SettingsSection* m_permissionsSection = nullptr;
    std::map<HubCore::HubPermission, HubDesign::PermissionCard*> m_cards;
    QWidget* m_moduleSettings = nullptr;

    std::map<HubCore::HubPermission, HubCore::PermissionStatus> m_statuses;
    // The refresh run now going, 0 while the page is hidden; answers of an older run go no further.
    std::uint64_t m_run = 0;
    std::uint64_t m_lastRun = 0;
    HubCore::ScheduledTask m_nextRead;
};

} // namespace Brimvale
