#pragma once

#include <NotchKit/App/AppServices.h>

#include <HubCore/Module/HubPermission.h>
#include <HubCore/Permissions/PermissionCenter.h>
#include <HubCore/Permissions/PermissionStatus.h>
#include <HubCore/Platform/Scheduler.h>

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <map>

namespace HubDesign {
class PermissionCard;
}

namespace Brimvale {

class OnboardingHeading;
class OnboardingModel;

// One card per permission the chosen modules need, each with a button that asks for it. It
// asks for nothing by itself: while shown it reads the statuses again every second, so a
// change made in the desktop's settings shows within about a second.
class OnboardingPermissionsStep final : public QWidget {
    Q_OBJECT
public:
    // `services` must hold the scheduler, the defaults and the permissions, and outlive the step.
    OnboardingPermissionsStep(OnboardingModel& model, const NotchKit::AppServices& services, QWidget* parent = nullptr);

    OnboardingHeading* heading() const { return m_heading; }
    // None for a permission that is not needed.
    HubDesign::PermissionCard* card(HubCore::HubPermission permission) const;
    // In the order shown.
    QList<HubDesign::PermissionCard*> cards() const;
    bool isPolling() const { return m_run != 0; }

    // How a status read (or none yet) shows on a card.
    static HubCore::PermissionStatus shownStatus(const OnboardingModel& model, HubCore::HubPermission permission);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void poll(std::uint64_t run);
    void followStatuses();
    void grant(HubCore::HubPermission permission);

    QPointer<OnboardingModel> m_model;
    HubCore::UserDefaults* m_defaults;
    HubCore::Scheduler* m_scheduler;
    HubCore::PermissionCenter::Environment m_permissions;
    OnboardingHeading* m_heading;
    std::map<HubCore::HubPermission, HubDesign::PermissionCard*> m_cards;
    QList<HubDesign::PermissionCard*> m_order;
    // The polling run now going, 0 while hidden; a read of an older run goes no further.
    std::uint64_t m_run = 0;
    std::uint64_t m_lastRun = 0;
    HubCore::ScheduledTask m_nextRead;
};

} // namespace Brimvale
