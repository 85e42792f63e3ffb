/*
 * Lays out one module's settings and keeps its permission rows current while the page is visible.
 * Showing the page starts a numbered run that reads the permissions one by one, waits on the
 * scheduler and starts over; hiding the page ends it. Each answer goes through one store step,
 * which updates the matching card and signals only a real change. A press on a card's grant button
 * goes to the requester, whose completion triggers a single extra read outside the run.
 */
#include <App/Settings/ModuleSettingsPage.h>

#include <App/Settings/IslandPreviewStrip.h>
#include <App/Settings/ModuleToggleRow.h>
#include <App/Settings/PermissionCopy.h>
#include <App/Settings/PermissionRequester.h>

#include <NotchKit/State/NotchSettings.h>

#include <HubCore/Module/HubModule.h>

#include <HubDesign/Components/PermissionCard.h>
#include <HubDesign/Tokens/HubPermission.h>
#include <HubDesign/Tokens/HubSpacing.h>
#include <HubDesign/Tokens/HubTiming.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace Brimvale {

ModuleSettingsPage::ModuleSettingsPage(HubCore::HubModule& module, const NotchKit::AppServices& services,
                                       SettingsRouter& router, QWidget* parent)
    : HubDesign::SettingsPage(module.displayName(), parent)
    , m_moduleID(module.id())
    , m_required(module.requiredPermissions())
    , m_islandSettings(services.islandSettings)
    , m_defaults(services.defaults)
    , m_scheduler(services.scheduler)
    , m_permissions(*services.permissions)
    , m_previewStrip(new IslandPreviewStrip(services))
    , m_toggleRow(new ModuleToggleRow(module, services, router))
{
    auto* switches = new HubDesign::SettingsSection;
    switches->setHeaderWidget(m_previewStrip);
    switches->addWidget(m_toggleRow);
    auto* showsActivities = new HubDesign::SettingsSwitch(
        QCoreApplication::translate("ModuleSettingsPage", "Show notifications in the notch"));
    m_showsActivities = showsActivities->toggle();
    switches->addWidget(showsActivities);
    addWidget(switches);

    // The same function fills the switch now and after each settings change. The blocker keeps
    // that update from being announced as a toggle, and storing hangs on clicked, which setChecked
    // does not emit, so following the settings never writes to them.
    auto followShowsActivities = [this] {
        const QSignalBlocker quiet(m_showsActivities);
        m_showsActivities->setChecked(m_islandSettings->showsActivities(m_moduleID));
    };
    followShowsActivities();
    connect(m_islandSettings, &NotchKit::NotchSettings::changed, this, followShowsActivities);
    connect(m_showsActivities, &QCheckBox::clicked, this,
            [this](bool on) { m_islandSettings->setShowsActivities(on, m_moduleID); });

    if (!m_required.isEmpty()) {
        const QString allow = QCoreApplication::translate("ModuleSettingsPage", "Allow…");
        const QString allowed = QCoreApplication::translate("ModuleSettingsPage", "Allowed");
        m_permissionsSection = new HubDesign::SettingsSection(
            QCoreApplication::translate("ModuleSettingsPage", "Permissions"));
        // A permission listed twice gets one card, since the map holds one entry per permission.
        // The list itself keeps the repeat, so a refresh reads that permission twice and the
        // second equal answer changes nothing.
        for (const HubCore::HubPermission permission : std::as_const(m_required)) {
            if (m_cards.contains(permission))
                continue;
            const PermissionCopy copy = PermissionCopy::of(permission);
            // Nothing has been read at this point, so each card starts from the fallback in
            // shownStatus. The first answers arrive after the page is shown.
            auto* card = new HubDesign::PermissionCard(
                copy.systemImage, HubDesign::color(permission), HubDesign::PermissionCard::Style::row, copy.title,
                copy.reason, copy.promise, cardStatus(shownStatus(permission)), allow, allowed, copy.laterNote,
                [this, permission] { grant(permission); });
            m_cards.emplace(permission, card);
            m_permissionsSection->addWidget(card);
        }
        addWidget(m_permissionsSection);
    }

    // The module may return null here, and then the page simply ends with the sections above.
    m_moduleSettings = module.settingsView(nullptr);
    if (m_moduleSettings)
        addWidget(m_moduleSettings);
}

HubDesign::PermissionCard* ModuleSettingsPage::permissionCard(HubCore::HubPermission permission) const
{
    const auto found = m_cards.find(permission);
    return found == m_cards.end() ? nullptr : found->second;
}

std::optional<HubCore::PermissionStatus> ModuleSettingsPage::status(HubCore::HubPermission permission) const
{
    const auto found = m_statuses.find(permission);
    if (found == m_statuses.end())
        return std::nullopt;
    return found->second;
}

HubCore::PermissionStatus ModuleSettingsPage::shownStatus(HubCore::HubPermission permission) const
{
    return status(permission).value_or(HubCore::PermissionStatus::askedOnFirstUse);
}

void ModuleSettingsPage::showEvent(QShowEvent* event)
{
    HubDesign::SettingsPage::showEvent(event);
    startRefresh();
}

void ModuleSettingsPage::hideEvent(QHideEvent* event)
{
    HubDesign::SettingsPage::hideEvent(event);
    stopRefresh();
}

void ModuleSettingsPage::startRefresh()
{
    // A run already going is kept, so a second show event cannot start a parallel chain of reads.
    // With no permissions there is nothing to read and no timer is ever set.
    if (m_run != 0 || m_required.isEmpty())
        return;
    // Numbers come from a counter that is not reset on hiding. Show, hide and show again gives
    // runs 1, 0 and 2, so a late answer from run 1 cannot pass for the current one and leave two
    // chains going.
    m_run = ++m_lastRun;
    readStatuses(0, m_run);
}

void ModuleSettingsPage::stopRefresh()
{
    // Both steps are needed: the zero stops an answer still on its way from continuing the chain,
    // and the reset drops a read that is waiting for its time.
    m_run = 0;
    m_nextRead.reset();
}

void ModuleSettingsPage::readStatuses(qsizetype index, std::uint64_t run)
{
    // The end of the list. With two permissions the indexes go 0, 1, 2, and at 2 the current run
    // schedules a fresh pass from 0, while a one-off read stops here. The wait begins only after
    // the last answer, so passes of one run never overlap.
    if (index >= m_required.size()) {
        if (run != 0 && run == m_run) {
            m_nextRead = m_scheduler->after(HubDesign::HubTiming::permissionStatusRefresh,
                                            [this, run] { readStatuses(0, run); });
        }
        return;
    }
    const HubCore::HubPermission permission = m_required.at(index);
    // The page is the context: an answer that comes after it is gone is dropped.
    HubCore::PermissionCenter::status(
        permission, this,
        [this, permission, index, run](HubCore::PermissionStatus status) {
            // Stored whichever run asked, because a late answer is still a reading. Only the
            // continuation depends on the run: a one-off read goes on to the end even while the
            // page is hidden.
            store(permission, status);
            if (run == 0 || run == m_run)
                readStatuses(index + 1, run);
        },
        m_permissions);
}

void ModuleSettingsPage::store(HubCore::HubPermission permission, HubCore::PermissionStatus status)
{
    // The first answer is always stored and signalled, even when it equals the fallback the card
    // already shows, because no entry exists yet. After that, equal answers end here, so the
    // repeated reads do not redraw the card.
    const auto found = m_statuses.find(permission);
    if (found != m_statuses.end() && found->second == status)
        return;
    // Stored before the signal goes out, so a slot that asks for the status already gets the new
    // value.
    m_statuses[permission] = status;
    if (HubDesign::PermissionCard* card = permissionCard(permission))
        card->setStatus(cardStatus(status));
    Q_EMIT statusChanged(permission);
}

// The requester is given the status the row shows, which is the fallback if no answer has come
// yet.
void ModuleSettingsPage::grant(HubCore::HubPermission permission)
{
    // Read again at once, so the row shows the outcome without waiting for the next refresh.
    PermissionRequester::request(permission, shownStatus(permission), *m_defaults, m_permissions, this,
                                 [this] { readStatuses(0, 0); });
}

} // namespace Brimvale
