/*
 * Tests the path from a module switch to the settings page that may have to follow. Turning a
 * module on writes to the registry at once and starts a permission look-up, whose answer arrives
 * on a later turn of the event loop. Only a refused permission that the user must grant by hand
 * selects the module's page and calls the opener. By the time of the answer the module may be off
 * or the registry gone, and then nothing may happen. The binding tests run the same path from an
 * action and a check box that share one module.
 */
#include <App/ModuleActivation.h>

#include <TestSupport/FakeModule.h>

#include <HubCore/Module/ModuleRegistry.h>
#include <HubCore/Platform/InMemoryDefaults.h>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

using Brimvale::SettingsPane;
using Brimvale::SettingsRouter;
using HubCore::HubPermission;
namespace ModuleActivation = Brimvale::ModuleActivation;

namespace {

// Permission answers that come on the next turn of the event loop, with no thread and no bus:
// accessibility is refused (no window manager), notifications are refused (no bus).
HubCore::PermissionCenter::Environment refusingPermissions()
{
    HubCore::PermissionCenter::Environment environment;
    environment.currentDesktops = [] { return QStringList(); };
    // Reports that no settings page could be opened, which keeps the tests from bringing up a real
    // desktop settings window.
    environment.openPage = [](const HubCore::DesktopSettingsPage&) { return false; };
    return environment;
}

// Runs every queued answer, including those each answer queues next.
void drainAnswers()
{
    for (int round = 0; round < 8; ++round)
        QCoreApplication::processEvents();
}

struct ActivationFixture {
    // Makes one fake module for each inner list, with the ids m0, m1 and so on, and keeps raw
    // pointers to them in the same order. Those pointers are valid only as long as the registry,
    // which owns the modules. With finishesImmediately false, starts and stops stay pending until
    // the test finishes them.
    explicit ActivationFixture(const QList<QList<HubPermission>>& permissionsPerModule, bool finishesImmediately = true)
    {
        std::vector<std::unique_ptr<HubCore::HubModule>> modules;
        int index = 0;
        for (const auto& needed : permissionsPerModule) {
            auto module = std::make_unique<TestSupport::FakeModule>(QStringLiteral("m%1").arg(index++));
            module->m_permissions = needed;
            module->finishesImmediately = finishesImmediately;
            fakes.push_back(module.get());
            modules.push_back(std::move(module));
        }
        registry = std::make_unique<HubCore::ModuleRegistry>(std::move(modules), defaults,
                                                             HubCore::OperatingSystemVersion::hubMinimum());
    }

    // Supplies the fixture's registry, permissions and router to the function under test. The
    // opener only counts its calls, so settingsOpened tells how often the settings would have come
    // forward.
    void setEnabled(bool on, const QString& id)
    {
        ModuleActivation::setEnabled(
            on, id, *registry, [this] { ++settingsOpened; }, permissions, router);
    }

    HubCore::InMemoryDefaults defaults;
    HubCore::PermissionCenter::Environment permissions = refusingPermissions();
    SettingsRouter router;
    std::vector<TestSupport::FakeModule*> fakes;
    std::unique_ptr<HubCore::ModuleRegistry> registry;
    int settingsOpened = 0;
};

} // namespace

TEST(ModuleActivation, routesOnlyWhereAPermissionStillNeedsTheUser)
{
    struct Row {
        const char* name;
        QList<HubPermission> permissions;
        bool routes;
    };
    // The fourth row guards against stopping at the first refusal: notifications are refused but
    // do not route, and the look-up has to go on to accessibility, which does. Permissions asked
    // on first use do not route either, as nothing has been refused yet.
    const Row rows[] = {
        {"accessibility refused", {HubPermission::accessibility}, true},
        {"no permissions", {}, false},
        {"notifications refused only", {HubPermission::notifications}, false},
        {"read on past a refused notification", {HubPermission::notifications, HubPermission::accessibility}, true},
        {"asked on first use", {HubPermission::audioCapture, HubPermission::folderAccess}, false},
        {"calendars granted", {HubPermission::calendars}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ActivationFixture fixture(QList<QList<HubPermission>>{row.permissions});
        // A page that is neither the router's default nor the module's own, so both a reset to
        // general and an unwanted route would show.
        fixture.router.setSelection(SettingsPane::notch());
        fixture.setEnabled(true, "m0");
        EXPECT_TRUE(fixture.registry->isEnabled("m0"));
        // The choice is stored before any permission answer, so a refusal does not undo it.
        EXPECT_EQ(fixture.defaults.boolValue(HubCore::ModuleRegistry::defaultsKey("m0")), true);
        // The look-up never answers before setEnabled returns.
        EXPECT_EQ(fixture.router.selection(), SettingsPane::notch());
        drainAnswers();
        EXPECT_EQ(fixture.router.selection(), row.routes ? SettingsPane::module("m0") : SettingsPane::notch());
        EXPECT_EQ(fixture.settingsOpened, row.routes ? 1 : 0);
    }
}

TEST(ModuleActivation, neverRoutesForAModuleTurnedOff)
{
    ActivationFixture fixture({{HubPermission::accessibility}});
    // Switched on through the registry itself, which starts no look-up. Any routing seen
    // afterwards could only come from the call that turns the module off.
    fixture.registry->setEnabled(true, "m0");
    fixture.setEnabled(false, "m0");
    drainAnswers();
    EXPECT_FALSE(fixture.registry->isEnabled("m0"));
    EXPECT_EQ(fixture.router.selection(), SettingsPane::general());
    EXPECT_EQ(fixture.settingsOpened, 0);
}

TEST(ModuleActivation, lookUpAnsweredAfterTheModuleWentOffRoutesNowhere)
{
    ActivationFixture fixture({{HubPermission::accessibility}});
    fixture.setEnabled(true, "m0");
    // Comes before the event loop has run, so the look-up begun by the previous call is still
    // open. Its answer must check the module's present state, not the state at the time of asking.
    fixture.setEnabled(false, "m0");
    drainAnswers();
    EXPECT_EQ(fixture.router.selection(), SettingsPane::general());
    EXPECT_EQ(fixture.settingsOpened, 0);
}

TEST(ModuleActivation, quickOnAndOffKeepsTheLastValue)
{
    ActivationFixture fixture(QList<QList<HubPermission>>{QList<HubPermission>{}}, /*finishesImmediately=*/false);
    // Six changes arrive while the fake holds back its first completion. The last one is false, so
    // both the registry and the stored value must end up off.
    for (bool on : {true, false, true, false, true, false})
        fixture.setEnabled(on, "m0");
    EXPECT_FALSE(fixture.registry->isEnabled("m0"));
    EXPECT_EQ(fixture.defaults.boolValue(HubCore::ModuleRegistry::defaultsKey("m0")), false);
    // Goes on until finishPending reports nothing left, as completing one transition may let the
    // next begin. Afterwards the module itself must agree with the registry.
    while (fixture.fakes[0]->finishPending()) {
    }
    drainAnswers();
    EXPECT_FALSE(fixture.registry->isEnabled("m0"));
    EXPECT_FALSE(fixture.fakes[0]->isEnabled());
}

TEST(ModuleActivation, refusedOrUnknownModulesChangeNothingAndRouteNowhere)
{
    ActivationFixture fixture({{HubPermission::accessibility}});
    // Minimum version 99.0.0 makes the registry refuse m0, while the id nothing belongs to no
    // module. The two calls below cover both reasons for a change to be turned down.
    fixture.fakes[0]->m_minimumOS = {99, 0, 0};
    fixture.setEnabled(true, "m0");
    fixture.setEnabled(true, "nothing");
    drainAnswers();
    EXPECT_FALSE(fixture.registry->isEnabled("m0"));
    // An unknown id must not leave a key behind in the user's defaults.
    EXPECT_FALSE(fixture.defaults.contains(HubCore::ModuleRegistry::defaultsKey("nothing")));
    EXPECT_EQ(fixture.settingsOpened, 0);
    EXPECT_EQ(fixture.router.selection(), SettingsPane::general());
}

TEST(ModuleActivation, answerAfterTheRegistryIsGoneDoesNothing)
{
    ActivationFixture fixture({{HubPermission::notifications, HubPermission::accessibility}});
    fixture.setEnabled(true, "m0");
    // The look-up is still waiting when its registry goes. Two permissions are needed, so the
    // answers would have to pass the refused notification before reaching the one that routes.
    fixture.registry.reset();
    drainAnswers();
    EXPECT_EQ(fixture.router.selection(), SettingsPane::general());
    EXPECT_EQ(fixture.settingsOpened, 0);
}

TEST(ModuleSwitchBinding, followsTheRegistryFromAnySourceAndWritesThrough)
{
    ActivationFixture fixture({{HubPermission::accessibility}, {}});
    QAction action;
    QCheckBox box;
    ModuleActivation::bindSwitch(
        &action, "m0", *fixture.registry, [&] { ++fixture.settingsOpened; }, fixture.permissions, fixture.router);
    // The same module gets a second switch, this time with an empty opener. Each switch keeps its
    // own, which is what the counts further down tell apart.
    ModuleActivation::bindSwitch(&box, "m0", *fixture.registry, {}, fixture.permissions, fixture.router);
    EXPECT_TRUE(action.isCheckable());
    EXPECT_FALSE(action.isChecked());

    // Changed elsewhere: both follow, and nothing is written back or routed.
    fixture.registry->setEnabled(true, "m0");
    EXPECT_TRUE(action.isChecked());
    EXPECT_TRUE(box.isChecked());
    drainAnswers();
    // A change made straight in the registry moves both switches. If that movement were taken for
    // a user's choice, the refused accessibility would have routed here.
    EXPECT_EQ(fixture.settingsOpened, 0);

    // Chosen in the menu: off, then on again, which routes once with the action's opener.
    action.trigger();
    EXPECT_FALSE(fixture.registry->isEnabled("m0"));
    EXPECT_FALSE(box.isChecked());
    action.trigger();
    EXPECT_TRUE(fixture.registry->isEnabled("m0"));
    drainAnswers();
    EXPECT_EQ(fixture.settingsOpened, 1);
    EXPECT_EQ(fixture.router.selection(), SettingsPane::module("m0"));

    // Clicked on the switch with no opener: the page is selected, nothing is opened.
    fixture.router.setSelection(SettingsPane::general());
    // Two clicks turn the module off and on again, and only the second calls for a look-up. The
    // router was put back to general first, as otherwise the module's page would still be selected
    // from the step before.
    box.click();
    box.click();
    drainAnswers();
    EXPECT_TRUE(action.isChecked());
    EXPECT_EQ(fixture.router.selection(), SettingsPane::module("m0"));
    EXPECT_EQ(fixture.settingsOpened, 1);
}

TEST(ModuleSwitchBinding, showsARefusedChangeAsStoredAndOutlivesTheRegistry)
{
    ActivationFixture fixture(QList<QList<HubPermission>>{QList<HubPermission>{}});
    fixture.fakes[0]->m_minimumOS = {99, 0, 0};
    QAction action;
    ModuleActivation::bindSwitch(&action, "m0", *fixture.registry, {}, fixture.permissions, fixture.router);
    action.trigger();
    // Triggering a checkable action flips it to checked before the registry refuses, so the
    // binding has to put the old state back.
    EXPECT_FALSE(action.isChecked());
    // Its registry gone, the action is a plain one again.
    fixture.registry.reset();
    // Nothing is asserted afterwards: the test passes if the trigger does not reach into the
    // destroyed registry.
    action.trigger();
}
