/*
 * Finds out where each permission stands and opens the settings for it, reaching the system
 * through the functions of an Environment that callers can replace. status takes one of three
 * routes: a fixed answer posted to the event loop, a probe on the thread pool, or a chain of
 * asynchronous D-Bus calls. On each route the handler runs on a later turn, not inside the call.
 * request falls back to status unless the calendar chooser takes over, and openSystemSettings
 * picks a page by desktop before starting its program.
 */
#include <HubCore/Permissions/PermissionCenter.h>

#include <HubCore/Permissions/X11WindowManagerProbe.h>
#include <HubCore/Platform/DBus/MessageBus.h>
#include <HubCore/Platform/DBus/Notifications.h>

#include <QCoreApplication>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QMetaObject>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QThreadPool>

namespace HubCore::PermissionCenter {

namespace {

// Without a context the application object receives the answer, so a QCoreApplication must exist
// before a status is asked for.
QObject* receiver(QObject* context) { return context ? context : QCoreApplication::instance(); }

// Posts even an answer that is already known, so callers can rely on the handler not running
// before their own call returns. Qt drops the posted call when the receiver is destroyed first.
void answerLater(QObject* context, StatusHandler done, PermissionStatus status)
{
    QMetaObject::invokeMethod(
        receiver(context), [done = std::move(done), status] { done(status); }, Qt::QueuedConnection);
}

// Runs `probe` on a worker thread, which it may block, and answers on `context`'s thread. The
// carrier lives on that thread and is freed only by the answer, so the worker can always post
// to it; the context may be gone by then.
void answerFromWorker(QObject* context, std::function<PermissionStatus()> probe, StatusHandler done)
{
    QObject* target = receiver(context);
    auto* carrier = new QObject;
    // Qt lets an object be moved only from the thread it lives in, and the carrier was just made
    // on this one. Without the move the answer would run on the caller's thread instead of the
    // target's.
    if (carrier->thread() != target->thread())
        carrier->moveToThread(target->thread());
    // A null guard alone could mean that no context was given or that it has been destroyed.
    // hadContext tells the two apart: the handler still runs in the first case and is dropped in
    // the second.
    QThreadPool::globalInstance()->start([carrier, guard = QPointer<QObject>(context), hadContext = context != nullptr,
                                          probe = std::move(probe), done = std::move(done)]() mutable {
        const PermissionStatus status = probe();
        QMetaObject::invokeMethod(
            carrier,
            [carrier, guard, hadContext, done = std::move(done), status] {
                // This runs on the context's own thread, so a context destroyed there, as Qt
                // expects, cannot vanish between the test below and the handler's call.
                carrier->deleteLater();
                if (!hadContext || guard)
                    done(status);
            },
            Qt::QueuedConnection);
    });
}

// A running server takes notifications; so does one the bus starts on the first of them.
void readNotificationStatus(QObject* context, StatusHandler done, QDBusConnection bus)
{
    if (!bus.isConnected()) {
        answerLater(context, std::move(done), PermissionStatus::denied);
        return;
    }
    // The watcher is a child of the receiver, so a context destroyed during the wait takes the
    // watcher and the stored handler with it, and no answer is given.
    auto* ownerWatcher = new QDBusPendingCallWatcher(MessageBus::Daemon(bus).nameHasOwner(Notifications::service),
                                                     receiver(context));
    QObject::connect(ownerWatcher, &QDBusPendingCallWatcher::finished, ownerWatcher,
                     [done = std::move(done), bus](QDBusPendingCallWatcher* finished) mutable {
                         finished->deleteLater();
                         const QDBusPendingReply<bool> owned = *finished;
                         // An error reply is not valid and counts as no owner, so the activatable
                         // names are still asked for.
                         if (owned.isValid() && owned.value()) {
                             done(PermissionStatus::granted);
                             return;
                         }
                         // Parented to the first watcher's parent, not to the first watcher, which
                         // is already due for deletion and would take this one with it.
                         auto* listWatcher = new QDBusPendingCallWatcher(MessageBus::Daemon(bus).listActivatableNames(),
                                                                         finished->parent());
                         QObject::connect(listWatcher, &QDBusPendingCallWatcher::finished, listWatcher,
                                          [done = std::move(done)](QDBusPendingCallWatcher* listed) {
                                              listed->deleteLater();
                                              const QDBusPendingReply<QStringList> names = *listed;
                                              // A failed listing also ends as denied, so the
                                              // handler gets an answer whichever way the calls go.
                                              const bool activatable = names.isValid()
                                                                       && names.value().contains(
                                                                           Notifications::service);
                                              done(activatable ? PermissionStatus::granted : PermissionStatus::denied);
                                          });
                     });
}

bool desktopIs(const QString& entry, const char* name)
{
    return entry.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

} // namespace

// Sets the functions that reach the real system and leaves the calendar members unset: calendars
// are then read from the default folder, and a request for them runs no chooser.
Environment Environment::live()
{
    Environment environment;
    environment.isWindowManagerReachable = [] { return X11WindowManagerProbe::isReachable(); };
    environment.sessionBus = [] { return QDBusConnection::sessionBus(); };
    environment.currentDesktops = [] {
        // "ubuntu:GNOME" gives the entries ubuntu and GNOME; an unset variable gives an empty
        // list, for which no page is found.
        return qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    };
    environment.openPage = [](const DesktopSettingsPage& page) {
        const QString program = QStandardPaths::findExecutable(page.program);
        if (program.isEmpty())
            return false;
        QProcess process;
        process.setProgram(program);
        process.setArguments(page.arguments);
        // The program may outlive this process, so it is not given this process's input and output
        // streams.
        process.setStandardInputFile(QProcess::nullDevice());
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        // A detached program keeps running when the local QProcess is destroyed on return; a plain
        // start would end it there.
        return process.startDetached();
    };
    return environment;
}

void status(HubPermission permission, QObject* context, StatusHandler done, const Environment& environment)
{
    switch (permission) {
    case HubPermission::accessibility: {
        // Calling an empty std::function throws, so an unset probe is answered as denied instead.
        if (!environment.isWindowManagerReachable) {
            answerLater(context, std::move(done), PermissionStatus::denied);
            return;
        }
        // Connecting to a display can hang on a server that does not answer; never here.
        answerFromWorker(
            context,
            [probe = environment.isWindowManagerReachable] {
                return probe() ? PermissionStatus::granted : PermissionStatus::denied;
            },
            std::move(done));
        return;
    }
    case HubPermission::notifications:
        if (!environment.sessionBus) {
            answerLater(context, std::move(done), PermissionStatus::denied);
            return;
        }
        readNotificationStatus(context, std::move(done), environment.sessionBus());
        return;
    case HubPermission::calendars: {
        // The setting is read here, on the caller's thread; the folder on a worker, as a slow
        // or hung file system must not hold up the caller.
        const QString path = CalendarFolder::location(environment.defaults).path;
        // The worker gets its own copies of the path and the reader, because `environment` may be
        // a temporary that ends with the caller's statement.
        answerFromWorker(
            context,
            [path, read = environment.readFolder] {
                return CalendarFolder::status(read ? read(path) : CalendarFolder::readability(path));
            },
            std::move(done));
        return;
    }
    case HubPermission::audioCapture:
    case HubPermission::folderAccess: answerLater(context, std::move(done), PermissionStatus::askedOnFirstUse); return;
    }
}

void request(HubPermission permission, QObject* context, StatusHandler done, const Environment& environment)
{
    // The chooser takes over the handler, so status must not run as well or the caller would be
    // answered twice.
    if (permission == HubPermission::calendars && environment.chooseCalendarFolder) {
        environment.chooseCalendarFolder(context, std::move(done));
        return;
    }
    status(permission, context, std::move(done), environment);
}

std::optional<QUrl> settingsURL(HubPermission permission)
{
    QString text;
    switch (permission) {
    case HubPermission::accessibility:
        text = QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility");
        break;
    case HubPermission::audioCapture:
        text = QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_AudioCapture");
        break;
    case HubPermission::notifications:
        text = QStringLiteral("x-apple.systempreferences:com.apple.Notifications-Settings.extension");
        break;
    case HubPermission::folderAccess:
        text = QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_FilesAndFolders");
        break;
    case HubPermission::calendars:
        text = QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Calendars");
        break;
    }
    // Strict mode rejects malformed text rather than repairing it. Text is empty only for a value
    // that is none of the enumerators, and that gives none too.
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid())
        return std::nullopt;
    return url;
}

// The first known desktop decides, even when it has no page for the permission: with ubuntu,
// GNOME, KDE the first is skipped, GNOME is matched, and KDE is not looked at.
std::optional<DesktopSettingsPage> desktopSettingsPage(HubPermission permission, const QStringList& desktops)
{
    // Accessibility is the kind of session, not a setting; folders and calendars have no guard.
    for (const QString& desktop : desktops) {
        if (desktopIs(desktop, "GNOME")) {
            if (permission == HubPermission::notifications)
                return DesktopSettingsPage{QStringLiteral("gnome-control-center"), {QStringLiteral("notifications")}};
            if (permission == HubPermission::audioCapture)
                return DesktopSettingsPage{QStringLiteral("gnome-control-center"), {QStringLiteral("sound")}};
            return std::nullopt;
        }
        if (desktopIs(desktop, "KDE")) {
            if (permission == HubPermission::notifications)
                return DesktopSettingsPage{QStringLiteral("systemsettings"), {QStringLiteral("kcm_notifications")}};
            if (permission == HubPermission::audioCapture)
                return DesktopSettingsPage{QStringLiteral("systemsettings"), {QStringLiteral("kcm_pulseaudio")}};
            return std::nullopt;
        }
        if (desktopIs(desktop, "XFCE")) {
            if (permission == HubPermission::notifications)
                return DesktopSettingsPage{QStringLiteral("xfce4-notifyd-config"), {}};
            // Audio capture has no page here, unlike under GNOME and KDE.
            return std::nullopt;
        }
    }
    return std::nullopt;
}

void openSystemSettings(HubPermission permission, const Environment& environment)
{
    if (permission == HubPermission::calendars) {
        // Nobody waits for this answer, but the chooser may call its handler, so it gets one that
        // does nothing rather than an empty function that would throw.
        if (environment.chooseCalendarFolder)
            environment.chooseCalendarFolder(nullptr, [](PermissionStatus) {});
        return;
    }
    // The link is only tested for, not opened; what gets opened is the page chosen from the
    // desktop names.
    if (!settingsURL(permission) || !environment.currentDesktops || !environment.openPage)
        return;
    if (const auto page = desktopSettingsPage(permission, environment.currentDesktops()))
        environment.openPage(*page);
}

} // namespace HubCore::PermissionCenter
