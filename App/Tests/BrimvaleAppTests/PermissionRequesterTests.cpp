/*
 * Drives PermissionRequester against an in-memory settings store and a fake permission environment
 * whose counters tell which way a request went. A request either asks for the permission and
 * records an asked flag in the store, or opens the desktop's settings and leaves that flag alone.
 * The status shown to the user, the flag and the kind of permission decide between the two.
 * Answers come through the event loop, so the tests call request, then settlePermissions, and
 * check the counters after that.
 */
#include <App/Settings/PermissionRequester.h>

#include "FakePermissionEnvironment.h"

#include <HubCore/Platform/InMemoryDefaults.h>

#include <QObject>

#include <gtest/gtest.h>

#include <memory>

namespace Brimvale {
namespace {

using HubCore::HubPermission;
using HubCore::PermissionStatus;

// Must spell the key as the requester does: rows that start without a flag expect to find one here
// after the request, so a differing key fails them.
QString askedKey(HubPermission permission)
{
    return QStringLiteral("permissions.asked.") + HubCore::toString(permission);
}

TEST(PermissionRequester, asksOnceThenSendsADeniedPermissionToTheDesktopSettings)
{
    struct Row {
        HubPermission permission;
        PermissionStatus shown;
        bool askedBefore;
        bool opensSettings;
    };
    // The rule in the rows: notDetermined asks, flag or no flag. Denied opens the settings for
    // notifications and calendars at once, but for accessibility, audioCapture and folderAccess
    // only when the flag is set; without it the request still asks.
    const Row rows[] = {
        {HubPermission::accessibility, PermissionStatus::notDetermined, false, false},
        {HubPermission::accessibility, PermissionStatus::notDetermined, true, false},
        {HubPermission::notifications, PermissionStatus::notDetermined, false, false},
        {HubPermission::calendars, PermissionStatus::notDetermined, true, false},
        // The system never asks twice for these, so there is nothing to ask even the first time.
        {HubPermission::notifications, PermissionStatus::denied, false, true},
        {HubPermission::notifications, PermissionStatus::denied, true, true},
        {HubPermission::calendars, PermissionStatus::denied, false, true},
        {HubPermission::accessibility, PermissionStatus::denied, false, false},
        {HubPermission::audioCapture, PermissionStatus::denied, false, false},
        {HubPermission::folderAccess, PermissionStatus::denied, false, false},
        {HubPermission::accessibility, PermissionStatus::denied, true, true},
        {HubPermission::audioCapture, PermissionStatus::denied, true, true},
        {HubPermission::folderAccess, PermissionStatus::denied, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << HubCore::toString(row.permission).toStdString() << " shown "
                                        << static_cast<int>(row.shown) << " asked " << row.askedBefore);
        HubCore::InMemoryDefaults defaults;
        if (row.askedBefore)
            defaults.setBool(askedKey(row.permission), true);
        Testing::FakePermissionEnvironment fake;
        // Asking for calendars and opening their settings both are the choice of their folder.
        HubCore::PermissionCenter::Environment environment = fake.environment();
        int folderChoices = 0;
        environment.chooseCalendarFolder = [&folderChoices](QObject*, HubCore::PermissionCenter::StatusHandler answer) {
            ++folderChoices;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [answer] { answer(HubCore::PermissionStatus::granted); },
                Qt::QueuedConnection);
        };
        // The callback refers to this local, so the pending turns have to run before the loop
        // moves on to the next row.
        int done = 0;
        PermissionRequester::request(row.permission, row.shown, defaults, environment, nullptr, [&done] { ++done; });
        EXPECT_EQ(done, 0) << "answers on a later turn";
        Testing::settlePermissions();

        EXPECT_EQ(done, 1);
        const bool calendars = row.permission == HubPermission::calendars;
        EXPECT_EQ(folderChoices, calendars ? 1 : 0);
        // Calendars never count as a desktop read, since their settings are the folder choice
        // counted above. Denied notifications give true here, denied calendars false.
        EXPECT_EQ(fake.state->desktopReads > 0, row.opensSettings && !calendars);
        if (row.opensSettings) {
            // Opening settings neither sets nor clears the flag: denied calendars without a flag
            // still have none afterwards.
            EXPECT_EQ(defaults.contains(askedKey(row.permission)), row.askedBefore) << "the flag is left as it was";
            EXPECT_EQ(fake.state->windowManagerProbes, 0);
            EXPECT_EQ(fake.state->busReads, 0);
        } else {
            // Asking leaves the flag set whether or not it was there before, which is what sends a
            // later denied request to the settings.
            EXPECT_EQ(defaults.boolValue(askedKey(row.permission)), true);
        }
        // Asking reads the permission from where it stands.
        if (!row.opensSettings && row.permission == HubPermission::accessibility) {
            EXPECT_EQ(fake.state->windowManagerProbes, 1);
        }
        if (!row.opensSettings && row.permission == HubPermission::notifications) {
            EXPECT_EQ(fake.state->busReads, 1);
        }
    }
}

TEST(PermissionRequester, opensTheDesktopsPageWhereOneIsKnown)
{
    HubCore::InMemoryDefaults defaults;
    // Without this flag a denied audioCapture would be asked for instead of opening a page.
    // Notifications need no flag.
    defaults.setBool(askedKey(HubPermission::audioCapture), true);
    Testing::FakePermissionEnvironment fake;
    PermissionRequester::request(HubPermission::notifications, PermissionStatus::denied, defaults, fake.environment(),
                                 nullptr);
    PermissionRequester::request(HubPermission::audioCapture, PermissionStatus::denied, defaults, fake.environment(),
                                 nullptr);
    // Accessibility is the kind of session: no page to open, and no dead end either.
    defaults.setBool(askedKey(HubPermission::accessibility), true);
    PermissionRequester::request(HubPermission::accessibility, PermissionStatus::denied, defaults, fake.environment(),
                                 nullptr);
    Testing::settlePermissions();

    // The comparison is sensitive to order, so the pages must come in the order of the requests.
    const QList<HubCore::DesktopSettingsPage> expected{
        {QStringLiteral("gnome-control-center"), {QStringLiteral("notifications")}},
        {QStringLiteral("gnome-control-center"), {QStringLiteral("sound")}},
    };
    EXPECT_EQ(fake.state->openedPages, expected);
    // Three reads against two pages: the accessibility request looked at the desktop too but had
    // no page to open.
    EXPECT_EQ(fake.state->desktopReads, 3);
}

TEST(PermissionRequester, dropsItsAnswerWhenTheAskerIsGone)
{
    // One row for each way a request can go: the first asks, the second opens settings.
    const struct {
        HubPermission permission;
        PermissionStatus shown;
    } rows[] = {
        {HubPermission::calendars, PermissionStatus::notDetermined},
        {HubPermission::notifications, PermissionStatus::denied},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(HubCore::toString(row.permission).toStdString());
        HubCore::InMemoryDefaults defaults;
        Testing::FakePermissionEnvironment fake;
        auto context = std::make_unique<QObject>();
        bool called = false;
        PermissionRequester::request(row.permission, row.shown, defaults, fake.environment(), context.get(),
                                     [&called] { called = true; });
        // The context dies after the request is made but before the event loop delivers its
        // answer, which is the moment under test.
        context.reset();
        Testing::settlePermissions();
        EXPECT_FALSE(called);
    }
}

} // namespace
} // namespace Brimvale
