/*
 * Supplies the fixed wording and the card state that the interface uses for a permission. of()
 * turns a permission into its title, symbol name, reason, promise and later note, and cardStatus()
 * turns a status read from the system into one of the three looks a permission card has. The two
 * do not depend on each other and keep no state, so a caller can use them in any order. Texts are
 * looked up at each call, so they come out in the language installed at that moment.
 */
#include <App/Settings/PermissionCopy.h>

#include <QCoreApplication>

namespace Brimvale {

// Each return fills the struct by position: title, systemImage, reason, promise, laterNote. All
// five are QString, so swapped entries would still compile and show up under the wrong heading.
PermissionCopy PermissionCopy::of(HubCore::HubPermission permission)
{
    using HubCore::HubPermission;
    // There is no default branch, which lets compilers that check enum switches warn when a new
    // permission has no text here.
    switch (permission) {
    case HubPermission::accessibility:
        return {QCoreApplication::translate("PermissionCopy", "Accessibility"), QStringLiteral("accessibility"),
                QCoreApplication::translate(
                    "PermissionCopy", "Window Layouts uses it to read where your windows are and to move them back."),
                QCoreApplication::translate("PermissionCopy", "Window contents and what you type are never read."),
                QCoreApplication::translate("PermissionCopy",
                                            "Linux does not ask; it is used when your windows are first read.")};
    case HubPermission::audioCapture:
        return {
            QCoreApplication::translate("PermissionCopy", "System Audio"), QStringLiteral("waveform"),
            QCoreApplication::translate("PermissionCopy", "Audio Mixer plays an app's sound back louder or quieter."),
            QCoreApplication::translate("PermissionCopy", "Audio is never recorded, stored or sent anywhere."),
            QCoreApplication::translate("PermissionCopy",
                                        "Linux does not ask; it is used when you first change a level.")};
    case HubPermission::notifications:
        return {QCoreApplication::translate("PermissionCopy", "Notifications"), QStringLiteral("bell.badge"),
                QCoreApplication::translate("PermissionCopy",
                                            "Server Monitor sends a system notification when a server goes down."),
                QCoreApplication::translate("PermissionCopy",
                                            "No marketing and no reminders. Only the alerts you asked for."),
                QCoreApplication::translate("PermissionCopy",
                                            "Linux does not ask; it is used when the first alert is sent.")};
    case HubPermission::folderAccess:
        return {QCoreApplication::translate("PermissionCopy", "Screenshot Folder"), QStringLiteral("folder"),
                QCoreApplication::translate(
                    "PermissionCopy",
                    "Screenshots reads new screenshots in the folder you choose to find the text in them."),
                QCoreApplication::translate("PermissionCopy", "No other folder is touched, and nothing is uploaded."),
                QCoreApplication::translate("PermissionCopy",
                                            "Linux does not ask; it is used when the folder is first read.")};
    case HubPermission::calendars:
        return {QCoreApplication::translate("PermissionCopy", "Calendars"), QStringLiteral("calendar"),
                QCoreApplication::translate("PermissionCopy",
                                            "Calendar shows your next event and its meeting link in the island."),
                QCoreApplication::translate(
                    "PermissionCopy", "Events are only read on this computer. Nothing is changed or sent anywhere."),
                QCoreApplication::translate("PermissionCopy",
                                            "Linux does not ask; it is used when your calendars are first read.")};
    }
    // Reached only for a value that matches no case above; the caller then gets a copy whose texts
    // are all empty.
    return {};
}

// Four statuses become three looks. A refused permission and one not yet decided both give
// `needed`, so the card alone does not tell them apart; code that must do so has to keep the
// original status.
HubDesign::PermissionCard::Status cardStatus(HubCore::PermissionStatus status)
{
    switch (status) {
    case HubCore::PermissionStatus::granted: return HubDesign::PermissionCard::Status::granted;
    case HubCore::PermissionStatus::denied:
    case HubCore::PermissionStatus::notDetermined: return HubDesign::PermissionCard::Status::needed;
    case HubCore::PermissionStatus::askedOnFirstUse: return HubDesign::PermissionCard::Status::askedLater;
    }
    // A value outside the enum falls back to `needed`, not to `granted`.
    return HubDesign::PermissionCard::Status::needed;
}

} // namespace Brimvale
