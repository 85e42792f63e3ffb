/*
 * Checks how permissions are read, requested and opened in the desktop's settings, with outside
 * services supplied through the hooks of PermissionCenter::Environment. Tests that pass an
 * environment begin with offlineEnvironment() and replace the hooks they are about.
 * waitForStatus() turns the asynchronous answer into a return value by running an event loop of
 * its own. An answer has to come after the call has returned and on the thread of the context
 * object, even where the reading is done on a worker. The X11 probe is checked by itself against a
 * private X server.
 */
#include <HubCore/Permissions/CalendarFolder.h>
#include <HubCore/Permissions/PermissionCenter.h>
#include <HubCore/Permissions/X11WindowManagerProbe.h>
#include <HubCore/Platform/InMemoryDefaults.h>

#include <TestSupport/PrivateBus.h>
#include <TestSupport/PrivateXServer.h>
#include <TestSupport/X11TestDisplay.h>

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <optional>

#include <xcb/xcb.h>

using HubCore::DesktopSettingsPage;
using HubCore::HubPermission;
using HubCore::PermissionStatus;
namespace PermissionCenter = HubCore::PermissionCenter;

namespace {

// Asks through status() or request() and runs an event loop until the answer comes; after 10
// seconds it gives up and returns nothing. The handler refers to locals of this function. The
// context is one of them and goes when the function returns, so an answer that comes too late is
// dropped with it.
std::optional<PermissionStatus> waitForStatus(HubPermission permission,
                                              const PermissionCenter::Environment& environment, bool viaRequest = false)
{
    std::optional<PermissionStatus> answer;
    QObject context;
    QEventLoop loop;
    auto done = [&](PermissionStatus status) {
        answer = status;
        loop.quit();
    };
    if (viaRequest)
        PermissionCenter::request(permission, &context, done, environment);
    else
        PermissionCenter::status(permission, &context, done, environment);
    // Has to be checked before the loop runs: quitting a loop that has not started does nothing,
    // so an answer inside the call would leave exec() waiting for the timer.
    EXPECT_FALSE(answer.has_value()) << "answered inside the call";
    // Only D-Bus replies are waited for here; the timer keeps a lost reply from hanging the suite.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    return answer;
}

// A starting point that leaves the real desktop alone: the window manager's presence is fixed, no
// desktop is named, and opening a page only reports failure. The other hooks keep their defaults,
// so a test that depends on one has to set it.
PermissionCenter::Environment offlineEnvironment(bool windowManager)
{
    PermissionCenter::Environment environment;
    environment.isWindowManagerReachable = [windowManager] { return windowManager; };
    environment.currentDesktops = [] { return QStringList{}; };
    environment.openPage = [](const DesktopSettingsPage&) { return false; };
    return environment;
}

} // namespace

TEST(PermissionStatus, needsExplanationOnlyWhileTheUserCanAct)
{
    for (HubPermission permission : HubCore::allHubPermissions) {
        SCOPED_TRACE(HubCore::toString(permission).toStdString());
        EXPECT_TRUE(needsExplanation(PermissionStatus::notDetermined, permission));
        // After a denial only accessibility still calls for an explanation; the other permissions
        // do so only while undetermined.
        EXPECT_EQ(needsExplanation(PermissionStatus::denied, permission), permission == HubPermission::accessibility);
        EXPECT_FALSE(needsExplanation(PermissionStatus::granted, permission));
        EXPECT_FALSE(needsExplanation(PermissionStatus::askedOnFirstUse, permission));
    }
}

TEST(PermissionCenter, keepsTheSystemSettingsLinks)
{
    const std::pair<HubPermission, const char*> rows[] = {
        {HubPermission::accessibility, "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility"},
        {HubPermission::audioCapture, "x-apple.systempreferences:com.apple.preference.security?Privacy_AudioCapture"},
        {HubPermission::notifications, "x-apple.systempreferences:com.apple.Notifications-Settings.extension"},
        {HubPermission::folderAccess,
         "x-apple.systempreferences:com.apple.preference.security?Privacy_FilesAndFolders"},
        {HubPermission::calendars, "x-apple.systempreferences:com.apple.preference.security?Privacy_Calendars"},
    };
    for (const auto& [permission, link] : rows) {
        SCOPED_TRACE(link);
        const auto url = PermissionCenter::settingsURL(permission);
        ASSERT_TRUE(url.has_value());
        EXPECT_EQ(url->toString(), QString::fromLatin1(link));
        // The notifications link names a settings pane and has no part after a question mark,
        // unlike the other four.
        EXPECT_EQ(url->hasQuery(), permission != HubPermission::notifications);
    }
}

TEST(PermissionCenter, answersWithoutAskingAndRequestsChangeNothing)
{
    struct Row {
        HubPermission permission;
        bool windowManager;
        PermissionStatus expected;
    };
    const Row rows[] = {
        {HubPermission::accessibility, true, PermissionStatus::granted},
        {HubPermission::accessibility, false, PermissionStatus::denied},
        {HubPermission::audioCapture, false, PermissionStatus::askedOnFirstUse},
        {HubPermission::folderAccess, false, PermissionStatus::askedOnFirstUse},
        // No folder chosen and none at the default place.
        {HubPermission::calendars, false, PermissionStatus::notDetermined},
    };
    for (const Row& row : rows) {
        // Each row is asked twice, through status() and then through request(), and has to give
        // the same answer both times.
        for (const bool viaRequest : {false, true}) {
            SCOPED_TRACE(HubCore::toString(row.permission).toStdString() + (row.windowManager ? " with" : " without")
                         + " window manager" + (viaRequest ? ", requested" : ""));
            EXPECT_EQ(waitForStatus(row.permission, offlineEnvironment(row.windowManager), viaRequest), row.expected);
        }
    }
}

TEST(PermissionCenter, grantsCalendarsWhenTheirFolderCanBeRead)
{
    using HubCore::CalendarFolder::Readability;
    QTemporaryDir home;
    ASSERT_TRUE(QDir().mkpath(home.filePath("chosen")));
    QFile file(home.filePath("file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    HubCore::InMemoryDefaults defaults;
    PermissionCenter::Environment environment = offlineEnvironment(false);
    environment.defaults = &defaults;
    // No value removes the setting, while an empty string stores an empty one. The two are
    // separate cases, though both must end as no folder chosen.
    const auto statusWith = [&](std::optional<QString> folder) {
        if (folder)
            defaults.setString(HubCore::CalendarFolder::settingKey(), *folder);
        else
            defaults.remove(HubCore::CalendarFolder::settingKey());
        return waitForStatus(HubPermission::calendars, environment);
    };

    EXPECT_EQ(statusWith(std::nullopt), PermissionStatus::notDetermined) << "no default folder";
    EXPECT_EQ(statusWith(home.filePath("chosen")), PermissionStatus::granted);
    EXPECT_EQ(statusWith(home.filePath("gone")), PermissionStatus::notDetermined);
    // Something is there but it is not a folder, so the answer is denied; the missing path above
    // is only not determined.
    EXPECT_EQ(statusWith(home.filePath("file")), PermissionStatus::denied);
    EXPECT_EQ(statusWith(QString()), PermissionStatus::notDetermined) << "an empty setting is no choice";
    // Made for one check and removed right after it, as other checks in this suite count on there
    // being no default folder.
    ASSERT_TRUE(QDir().mkpath(HubCore::CalendarFolder::defaultPath()));
    EXPECT_EQ(statusWith(std::nullopt), PermissionStatus::granted) << "the default folder exists";
    QDir(HubCore::CalendarFolder::defaultPath()).removeRecursively();

    SCOPED_TRACE("refused: injected, as root reads any folder");
    QString probed;
    QThread* probedOn = nullptr;
    // Runs on another thread and fills plain locals. They are read only after the answer has
    // arrived through the event loop, by which time this hook is done with them.
    environment.readFolder = [&](const QString& path) {
        probed = path;
        probedOn = QThread::currentThread();
        return Readability::refused;
    };
    EXPECT_EQ(statusWith(home.filePath("chosen")), PermissionStatus::denied);
    EXPECT_EQ(probed, home.filePath("chosen"));
    EXPECT_NE(probedOn, QThread::currentThread()) << "a hung file system must not hold the caller";
}

TEST(PermissionCenter, asksForCalendarsThroughTheFolderChooser)
{
    PermissionCenter::Environment environment = offlineEnvironment(false);
    int chooserRuns = 0;
    environment.chooseCalendarFolder = [&](QObject* context, PermissionCenter::StatusHandler done) {
        ++chooserRuns;
        // Queued, because waitForStatus() fails on an answer that comes inside the call.
        // openSystemSettings() below is given no context, so there is a fallback object to post
        // to.
        QMetaObject::invokeMethod(
            context ? context : QCoreApplication::instance(), [done] { done(PermissionStatus::granted); },
            Qt::QueuedConnection);
    };
    EXPECT_EQ(waitForStatus(HubPermission::calendars, environment, /*viaRequest=*/true), PermissionStatus::granted);
    EXPECT_EQ(chooserRuns, 1);
    PermissionCenter::openSystemSettings(HubPermission::calendars, environment);
    // Calendars have no desktop settings page, so opening their settings runs the chooser as well.
    EXPECT_EQ(chooserRuns, 2);
    EXPECT_EQ(waitForStatus(HubPermission::calendars, environment), PermissionStatus::notDetermined)
        << "reading never asks";
    EXPECT_EQ(chooserRuns, 2);
}

TEST(PermissionCenter, answersNothingOnceTheContextIsGone)
{
    bool answered = false;
    {
        // Destroyed at the end of this block, before any event is processed, so an answer already
        // on its way to it must be dropped.
        QObject context;
        PermissionCenter::status(
            HubPermission::audioCapture, &context, [&](PermissionStatus) { answered = true; },
            offlineEnvironment(false));
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(answered);
}

TEST(PermissionCenter, readsAccessibilityOnAWorkerAndAnswersOnTheCallersThread)
{
    SCOPED_TRACE("a probe that hangs does not hold up the caller");
    {
        struct Probe {
            QSemaphore release;
            std::atomic<QThread*> thread{nullptr};
        };
        // Shared with the hook, so that it stays alive for a worker that is still inside the probe
        // when this block ends.
        auto probe = std::make_shared<Probe>();
        PermissionCenter::Environment environment = offlineEnvironment(true);
        environment.isWindowManagerReachable = [probe] {
            probe->thread = QThread::currentThread();
            // Holds the worker until the test releases it. The limit of 5 seconds frees the thread
            // even if that never happens.
            probe->release.tryAcquire(1, 5000);
            return true;
        };
        std::optional<PermissionStatus> answer;
        QThread* answeredOn = nullptr;
        QObject context;
        QEventLoop loop;
        QElapsedTimer clock;
        clock.start();
        PermissionCenter::status(
            HubPermission::accessibility, &context,
            [&](PermissionStatus status) {
                answer = status;
                answeredOn = QThread::currentThread();
                loop.quit();
            },
            environment);
        // Run inside the call, the probe would block for the full 5 seconds, so staying under one
        // second tells the two apart.
        EXPECT_LT(clock.elapsed(), 1000) << "the call waited for the probe";
        EXPECT_FALSE(answer.has_value());
        // Released only after the checks above, so the answer cannot have come before them.
        probe->release.release();
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        EXPECT_EQ(answer, PermissionStatus::granted);
        EXPECT_EQ(answeredOn, context.thread());
        EXPECT_NE(probe->thread.load(), nullptr);
        EXPECT_NE(probe->thread.load(), context.thread());
    }

    SCOPED_TRACE("no X server at the display, asked from a thread of its own");
    {
        const QByteArray savedDisplay = qgetenv("DISPLAY");
        // Kept apart from the value, so that a variable that was not set is removed again and not
        // left behind empty.
        const bool hadDisplay = qEnvironmentVariableIsSet("DISPLAY");
        // The variable belongs to the whole process, so it is put back once the caller's thread
        // has ended.
        qputenv("DISPLAY", ":987");
        QThread caller;
        caller.start();
        // Has no parent, as an object with a parent cannot be moved to another thread. It is
        // deleted by hand after wait(), when that thread no longer handles events for it.
        auto* context = new QObject;
        context->moveToThread(&caller);
        std::atomic<bool> returned{false};
        std::atomic<bool> answeredInsideTheCall{false};
        std::atomic<QThread*> answeredOn{nullptr};
        std::optional<PermissionStatus> answer;
        QEventLoop loop;
        QMetaObject::invokeMethod(context, [&, context] {
            // No environment is passed, so the default one applies and meets the display set
            // above.
            PermissionCenter::status(HubPermission::accessibility, context, [&](PermissionStatus status) {
                // returned is set on this same thread right after status() comes back. If it is
                // still false here, the handler was run from inside the call.
                answeredInsideTheCall = !returned;
                answer = status;
                answeredOn = QThread::currentThread();
                // The loop belongs to the test's thread, so the call is queued there. It can only
                // run once exec() is handling events, so the quit is not lost by coming too early.
                QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); });
            });
            returned = true;
        });
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        caller.quit();
        // Once the thread has ended, the plain optional it wrote can be read here without a race.
        caller.wait();
        delete context;
        if (hadDisplay)
            qputenv("DISPLAY", savedDisplay);
        else
            qunsetenv("DISPLAY");
        EXPECT_TRUE(returned);
        EXPECT_FALSE(answeredInsideTheCall);
        EXPECT_EQ(answer, PermissionStatus::denied);
        EXPECT_EQ(answeredOn.load(), &caller);
    }
}

TEST(PermissionCenterOnDBus, grantsNotificationsWhenAServerCanTakeThem)
{
    const QString notifications = QStringLiteral("org.freedesktop.Notifications");
    struct Row {
        const char* name;
        bool running;
        bool activatable;
        PermissionStatus expected;
    };
    const Row rows[] = {
        {"no server", false, false, PermissionStatus::denied},
        {"a running server", true, false, PermissionStatus::granted},
        {"a server the bus starts on demand", false, true, PermissionStatus::granted},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets its own bus, so a name registered for one row cannot be seen by the next.
        TestSupport::PrivateBus bus(row.activatable ? QStringList{notifications} : QStringList{});
        ASSERT_TRUE(bus.isValid());
        // A name on the bus goes away with the connection that holds it, so this one has to stay
        // open while the row is asked.
        QDBusConnection server = bus.newConnection(QStringLiteral("server"));
        if (row.running) {
            ASSERT_TRUE(server.registerService(notifications));
        }
        PermissionCenter::Environment environment = offlineEnvironment(false);
        environment.sessionBus = [&bus] { return bus.connection(); };
        for (const bool viaRequest : {false, true})
            EXPECT_EQ(waitForStatus(HubPermission::notifications, environment, viaRequest), row.expected);
    }
}

TEST(PermissionCenter, opensTheNearestDesktopSettingsPage)
{
    using Page = std::optional<DesktopSettingsPage>;
    const DesktopSettingsPage gnomeNotifications{"gnome-control-center", {"notifications"}};
    struct Row {
        HubPermission permission;
        QStringList desktops;
        Page expected;
    };
    // Desktop names match in any case and at any place in the list: {"ubuntu", "GNOME"} and
    // {"gnome"} find the same page. A permission without a page on that desktop, an unknown
    // desktop and an empty list all give none.
    const Row rows[] = {
        {HubPermission::notifications, {"ubuntu", "GNOME"}, gnomeNotifications},
        {HubPermission::notifications, {"gnome"}, gnomeNotifications},
        {HubPermission::audioCapture, {"GNOME"}, DesktopSettingsPage{"gnome-control-center", {"sound"}}},
        {HubPermission::notifications, {"KDE"}, DesktopSettingsPage{"systemsettings", {"kcm_notifications"}}},
        {HubPermission::audioCapture, {"KDE"}, DesktopSettingsPage{"systemsettings", {"kcm_pulseaudio"}}},
        {HubPermission::notifications, {"XFCE"}, DesktopSettingsPage{"xfce4-notifyd-config", {}}},
        {HubPermission::accessibility, {"GNOME"}, std::nullopt},
        {HubPermission::folderAccess, {"KDE"}, std::nullopt},
        {HubPermission::calendars, {"GNOME"}, std::nullopt},
        {HubPermission::audioCapture, {"XFCE"}, std::nullopt},
        {HubPermission::notifications, {"Hyprland"}, std::nullopt},
        {HubPermission::notifications, {}, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE((HubCore::toString(row.permission) + " on " + row.desktops.join(':')).toStdString());
        EXPECT_EQ(PermissionCenter::desktopSettingsPage(row.permission, row.desktops), row.expected);

        // Checks the same row through openSystemSettings(). It stays empty if the hook is never
        // called, which is what the rows without a page expect.
        std::optional<DesktopSettingsPage> opened;
        PermissionCenter::Environment environment = offlineEnvironment(false);
        environment.currentDesktops = [&row] { return row.desktops; };
        environment.openPage = [&](const DesktopSettingsPage& page) {
            opened = page;
            return true;
        };
        PermissionCenter::openSystemSettings(row.permission, environment);
        EXPECT_EQ(opened, row.expected);
    }
}

// A running manager is recognised by two properties: the root window names a check window, and
// that window names itself. The cases break this chain one link at a time: nothing set, a window
// that is gone, a window naming another, and last the whole chain.
TEST(X11WindowManagerProbe, findsOnlyARunningEwmhWindowManager)
{
    TestSupport::PrivateXServer server;
    ASSERT_TRUE(server.isValid());
    // The test plays the window manager.
    TestSupport::X11TestDisplay manager(server.display());
    ASSERT_TRUE(manager.isConnected());
    const xcb_atom_t check = manager.atom("_NET_SUPPORTING_WM_CHECK");
    // An on of 0 stands for the root window.
    const auto pointCheck = [&](xcb_window_t on, xcb_window_t to) {
        manager.setCardinals(on == 0 ? manager.root() : on, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW, {to});
    };
    const TestSupport::X11TestDisplay::NewWindow hidden{.inputOnly = true, .mapped = false};
    ASSERT_NE(check, xcb_atom_t(XCB_ATOM_NONE));
    EXPECT_FALSE(HubCore::X11WindowManagerProbe::isReachable(server.display())) << "no window manager";

    const xcb_window_t stale = manager.createWindow(hidden);
    pointCheck(0, stale);
    // The window names itself before it is destroyed, so its absence is the only thing wrong: the
    // root still holds the id of a window that no longer exists.
    pointCheck(stale, stale);
    manager.destroyWindow(stale);
    // The probe is given only the display name and connects by itself, so the changes have to
    // reach the server before it looks.
    manager.sync();
    EXPECT_FALSE(HubCore::X11WindowManagerProbe::isReachable(server.display())) << "a manager that died";

    const xcb_window_t other = manager.createWindow(hidden);
    const xcb_window_t window = manager.createWindow(hidden);
    pointCheck(0, window);
    // The other window exists, so this fails because of the name it carries and not because of a
    // missing window.
    pointCheck(window, other);
    manager.sync();
    EXPECT_FALSE(HubCore::X11WindowManagerProbe::isReachable(server.display())) << "a window that does not name itself";

    // The only change from the case before: the window now names itself, and that alone turns the
    // answer to true.
    pointCheck(window, window);
    manager.sync();
    EXPECT_TRUE(HubCore::X11WindowManagerProbe::isReachable(server.display())) << "a running manager";

    EXPECT_FALSE(HubCore::X11WindowManagerProbe::isReachable(":999999")) << "no display there";
}
