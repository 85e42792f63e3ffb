/*
 * Builds the page for the island's display, visibility, announcements and top row, and ties its
 * controls to the shared island settings. Control runs in a loop: a user's action calls a setter,
 * and sync then writes the stored values back into the picker and switches. A change made
 * elsewhere reaches the same sync through the settings' changed signal. The behavior section and
 * the strip editor are given the same settings but are not touched by sync, so a new control
 * placed directly on this page must be added there.
 */
#include <App/Settings/NotchSettingsPage.h>

#include <App/Settings/IslandBehaviorSection.h>
#include <App/Settings/IslandPreviewStrip.h>
#include <App/Settings/IslandStripEditor.h>

#include <NotchKit/State/NotchSettings.h>
#include <NotchKit/SystemEvents/HttpConnectivityCheck.h>

#include <HubCore/Permissions/PermissionCenter.h>

#include <HubDesign/Tokens/HubStatus.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>
#include <functional>

namespace Brimvale {

namespace {

QString choiceText(NotchKit::NotchDisplayMode mode)
{
    // No default case, so a compiler that checks switches can point out a mode added without a
    // text. Each listed mode returns, and control must not reach the end: a value outside the list
    // would be undefined behaviour there.
    switch (mode) {
    case NotchKit::NotchDisplayMode::notchOnly:
        return QCoreApplication::translate("NotchSettingsPage", "Screen with a notch");
    case NotchKit::NotchDisplayMode::mainScreen: return QCoreApplication::translate("NotchSettingsPage", "Main screen");
    case NotchKit::NotchDisplayMode::allScreens: return QCoreApplication::translate("NotchSettingsPage", "All screens");
    }
    Q_UNREACHABLE();
}

// The host the internet check asks, read as the check itself reads it.
QString checkHost(const HubCore::UserDefaults* defaults)
{
    const QUrl origin = NotchKit::HttpConnectivityCheck::storedOrigin(defaults);
    // An origin that parses without a host is shown whole, so the sentence that names it does not
    // get a blank from the missing host.
    return origin.host().isEmpty() ? origin.toString() : origin.host();
}

} // namespace

NotchSettingsPage::NotchSettingsPage(const NotchKit::AppServices& services, StripEditorModel::Environment strip,
                                     QWidget* parent)
    : HubDesign::SettingsPage(QCoreApplication::translate("NotchSettingsPage", "Notch"), parent)
    , m_settings(*services.islandSettings)
{
    // Each switch stores what the user set and then shows the stored value again.
    const auto bind = [this](HubDesign::SettingsSwitch* block, void (NotchKit::NotchSettings::*store)(bool)) {
        // Listens to clicked, which only a user's action emits here, not setChecked. That is why
        // sync can set these boxes without storing anything.
        connect(block->toggle(), &QCheckBox::clicked, this, [this, store](bool on) {
            // Through std::invoke: GCC 12 with UBSan loses the object of a `.*` call here.
            std::invoke(store, m_settings, on);
            // Runs even when the setter changes nothing. The box has already flipped by itself, so
            // this is what brings it back if the stored value did not follow.
            sync();
        });
        // The check box is handed back so that the page can keep it for sync, which needs each
        // one.
        return block->toggle();
    };

    auto* display = new HubDesign::SettingsSection(
        std::nullopt,
        QCoreApplication::translate("NotchSettingsPage",
                                    "On a screen without a notch, a small pill appears at the top center instead."),
        this);
    m_previewStrip = new IslandPreviewStrip(services);
    display->setHeaderWidget(m_previewStrip);
    m_displayMode = new QComboBox;
    // Filled in the array's own order, so an item's index is also its mode's index. Storing a
    // choice and showing the stored one both rely on this; sorting the items or inserting one
    // would break them.
    for (const NotchKit::NotchDisplayMode mode : NotchKit::allNotchDisplayModes)
        m_displayMode->addItem(choiceText(mode));
    // As with the switches, activated comes only from the user, so setting the index in code does
    // not store a mode.
    connect(m_displayMode, &QComboBox::activated, this, [this](int index) {
        // The bounds are checked before the signed index is converted, since -1 would turn into a
        // huge unsigned position. With three modes, 0 to 2 are stored and anything else only leads
        // to sync.
        if (index >= 0 && index < int(NotchKit::allNotchDisplayModes.size()))
            m_settings.setDisplayMode(NotchKit::allNotchDisplayModes[std::size_t(index)]);
        sync();
    });
    display->addWidget(new HubDesign::SettingsRow(QCoreApplication::translate("NotchSettingsPage", "Show on"), {},
                                                  m_displayMode, display));
    addWidget(display);

    auto* visibility = new HubDesign::SettingsSection(std::nullopt, {}, this);
    auto* notificationOnly = new HubDesign::SettingsSwitch(
        QCoreApplication::translate("NotchSettingsPage", "Notifications only"),
        QCoreApplication::translate(
            "NotchSettingsPage",
            "Shows short notifications and nothing else. Use this next to another app at the top of the screen."),
        visibility);
    m_notificationOnly = bind(notificationOnly, &NotchKit::NotchSettings::setNotificationOnly);
    visibility->addWidget(notificationOnly);
    auto* hidesInFullscreen = new HubDesign::SettingsSwitch(
        QCoreApplication::translate("NotchSettingsPage", "Hide over full screen apps"),
        QCoreApplication::translate("NotchSettingsPage", "Critical alerts, such as a server going down, still appear."),
        visibility);
    m_hidesInFullscreen = bind(hidesInFullscreen, &NotchKit::NotchSettings::setHidesInFullscreen);
    visibility->addWidget(hidesInFullscreen);
    addWidget(visibility);

    // Shares this page's settings object, so a choice made in the section is announced by the same
    // changed signal that this page listens to.
    m_behavior = new IslandBehaviorSection(m_settings, this);
    addWidget(m_behavior);

    auto* announcements = new HubDesign::SettingsSection(
        QCoreApplication::translate("NotchSettingsPage", "Show in the Island"),
        QCoreApplication::translate("NotchSettingsPage",
                                    "The connection is followed through this computer's network links. Without the "
                                    "internet check, a router that loses the internet while Wi-Fi stays connected is "
                                    "not noticed."),
        this);
    auto* network = new HubDesign::SettingsSwitch(
        QCoreApplication::translate("NotchSettingsPage", "Internet connection"),
        QCoreApplication::translate("NotchSettingsPage", "When the connection drops and when it comes back."),
        announcements);
    m_network = bind(network, &NotchKit::NotchSettings::setAnnouncesNetworkChanges);
    announcements->addWidget(network);
    // The whole block is kept, not just its check box, because sync also enables and disables it
    // together with its texts. The host in the description is read once, when the page is built.
    m_internet = new HubDesign::SettingsSwitch(
        QCoreApplication::translate("NotchSettingsPage", "Also check the internet"),
        QCoreApplication::translate("NotchSettingsPage",
                                    "Every 30 seconds, asks the connectivity check page on %1 whether the internet "
                                    "answers. Nothing else is sent.")
            .arg(checkHost(services.defaults)),
        announcements);
    // The returned check box is not needed, as it can be reached through the block kept above.
    bind(m_internet, &NotchKit::NotchSettings::setChecksInternet);
    announcements->addWidget(m_internet);
    auto* power = new HubDesign::SettingsSwitch(
        QCoreApplication::translate("NotchSettingsPage", "Charger"),
        QCoreApplication::translate("NotchSettingsPage",
                                    "When the charger is plugged in or out, with the battery's charge."),
        announcements);
    m_power = bind(power, &NotchKit::NotchSettings::setAnnouncesPowerChanges);
    announcements->addWidget(power);
    auto* downloads = new HubDesign::SettingsSwitch(
        QCoreApplication::translate("NotchSettingsPage", "Downloads"),
        QCoreApplication::translate("NotchSettingsPage",
                                    "When a new file arrives in the Downloads folder; drag it straight out of the "
                                    "Island."),
        announcements);
    m_downloads = bind(downloads, &NotchKit::NotchSettings::setAnnouncesDownloads);
    announcements->addWidget(downloads);
    auto* deviceUsage = new HubDesign::SettingsSwitch(
        QCoreApplication::translate("NotchSettingsPage", "Camera and microphone"),
        QCoreApplication::translate("NotchSettingsPage",
                                    "When an app turns a camera or microphone on and off, and which app records, when "
                                    "the sound server says. Uses the same signal as the system's own indicators; "
                                    "nothing is recorded."),
        announcements);
    m_deviceUsage = bind(deviceUsage, &NotchKit::NotchSettings::setAnnouncesDeviceUsage);
    announcements->addWidget(deviceUsage);

    // A way out only where the desktop has a page for folder access: no button that does nothing.
    QPushButton* openSettings = nullptr;
    const HubCore::PermissionCenter::Environment* permissions = services.permissions;
    // Checked from left to right: the environment must exist, then its desktop query must be set,
    // and only then is that query called and the result looked up. If one step fails, the button
    // stays null.
    if (permissions && permissions->currentDesktops
        && HubCore::PermissionCenter::desktopSettingsPage(HubCore::HubPermission::folderAccess,
                                                          permissions->currentDesktops())) {
        openSettings = new QPushButton(QCoreApplication::translate("NotchSettingsPage", "Open Desktop Settings"));
        // The pointer is captured, not a copy of the environment, so the environment must live as
        // long as the button can be clicked.
        connect(openSettings, &QPushButton::clicked, this, [permissions] {
            HubCore::PermissionCenter::openSystemSettings(HubCore::HubPermission::folderAccess, *permissions);
        });
    }
    // Made whether or not there is a button, in which case the row carries only its texts. The row
    // is added to the section once and later just shown or hidden by sync.
    m_downloadsWarning = new HubDesign::SettingsRow(
        QCoreApplication::translate("NotchSettingsPage", "The Downloads folder cannot be read"),
        QCoreApplication::translate("NotchSettingsPage",
                                    "Check that Brimvale can read the folder, then turn this off and on again."),
        openSettings, announcements);
    m_downloadsWarning->setSymbol(QStringLiteral("exclamationmark.triangle.fill"),
                                  HubDesign::color(HubDesign::HubStatus::warning));
    announcements->addWidget(m_downloadsWarning);
    addWidget(announcements);

    // The page's scheduler is only a fallback: one supplied by the caller is kept. This has to
    // come before the environment is moved into the model below.
    if (!strip.scheduler)
        strip.scheduler = services.scheduler;
    // The editor takes over the model, while the model works on the registry and settings passed
    // by reference, so both of those must outlive this page.
    m_stripEditor = new IslandStripEditor(
        m_settings, std::make_unique<StripEditorModel>(*services.registry, m_settings, std::move(strip)), this);
    addWidget(m_stripEditor);

    connect(&m_settings, &NotchKit::NotchSettings::changed, this, &NotchSettingsPage::sync);
    // Comes last because sync uses the picker, the switches and the warning row, and those
    // pointers have no value until the code above has set them. It also gives the controls their
    // first state.
    sync();
}

void NotchSettingsPage::sync()
{
    {
        // The inner scope releases the picker's signals as soon as its index is set.
        const QSignalBlocker blocker(m_displayMode);
        // Turns the stored mode back into its place in the array, the reverse of the lookup made
        // when the user picks. A mode found in second place has a distance of 1 from the start,
        // which selects item 1.
        const auto found = std::ranges::find(NotchKit::allNotchDisplayModes, m_settings.displayMode());
        m_displayMode->setCurrentIndex(int(found - NotchKit::allNotchDisplayModes.begin()));
    }
    // Pairs each box with its stored value, read afresh on every call. Calling sync twice in a
    // row, as can happen when a setter also announces its change, therefore gives the same result.
    const std::pair<QCheckBox*, bool> switches[] = {
        {m_notificationOnly, m_settings.isNotificationOnly()}, {m_hidesInFullscreen, m_settings.hidesInFullscreen()},
        {m_network, m_settings.announcesNetworkChanges()},     {m_internet->toggle(), m_settings.checksInternet()},
        {m_power, m_settings.announcesPowerChanges()},         {m_downloads, m_settings.announcesDownloads()},
        {m_deviceUsage, m_settings.announcesDeviceUsage()},
    };
    for (const auto& [box, on] : switches) {
        // Each box is blocked only for its own update. This silences toggled for any listener,
        // while a changed box is still redrawn.
        const QSignalBlocker blocker(box);
        box->setChecked(on);
    }
    // The internet is checked only while the connection is followed; the choice is kept.
    m_internet->setEnabled(m_settings.announcesNetworkChanges());
    // Both conditions count: with download announcements turned off the warning stays hidden even
    // if the folder is marked unreadable, and turning them on shows it only while that mark
    // stands.
    m_downloadsWarning->setVisible(m_settings.announcesDownloads() && m_settings.downloadsFolderUnreadable());
}

} // namespace Brimvale
