/*
 * Builds the tray menu over a registry of three fake modules and triggers its entries as a user
 * would. A triggered module entry goes to the registry, and a permission look-up may then select a
 * settings page and call the showSettings callback. That answer comes through the event loop, so
 * the tests drain it before reading the counters or the router. The last test puts the same menu
 * behind a tray icon and lets a tray host come and go on a private bus.
 */
#include <App/MenuBar/MenuBarContent.h>
#include <App/MenuBar/MenuBarExtra.h>

#include <TestSupport/ExpectedMessages.h>
#include <TestSupport/FakeModule.h>
#include <TestSupport/PrivateBus.h>

#include <HubCore/Module/ModuleRegistry.h>
#include <HubCore/Platform/InMemoryDefaults.h>

#include <QAction>
#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using Brimvale::MenuBarContent;
using Brimvale::MenuBarExtra;
using Brimvale::SettingsPane;
using Brimvale::SettingsRouter;

namespace {

// Waits on bus traffic only; never a fixed delay.
constexpr int busTimeoutMilliseconds = 10'000;

// Three modules: "layouts" needs accessibility (refused here), "parcels" needs nothing, and
// "future" needs a newer system than this one.
struct MenuFixture {
    // The fakes are configured through raw pointers taken before ownership moves to the registry.
    // Moving a unique_ptr leaves the object where it is, so those pointers stay valid until the
    // registry is destroyed. Indexes in fakes follow the id list: 0 is layouts, 1 parcels, 2
    // future.
    MenuFixture()
    {
        std::vector<std::unique_ptr<HubCore::HubModule>> modules;
        for (const char* id : {"layouts", "parcels", "future"}) {
            auto module = std::make_unique<TestSupport::FakeModule>(QString::fromLatin1(id));
            module->finishesImmediately = true;
            fakes.push_back(module.get());
            modules.push_back(std::move(module));
        }
        fakes[0]->m_permissions = {HubCore::HubPermission::accessibility};
        // Version 99.0.0 lies above the hubMinimum version given to the registry as the running
        // system, so this module counts as unsupported and its entry is greyed out.
        fakes[2]->m_minimumOS = {99, 0, 0};
        // Stored before the registry is built, which makes parcels the one module that starts out
        // checked in the menu.
        defaults.setBool(HubCore::ModuleRegistry::defaultsKey("parcels"), true);
        registry = std::make_unique<HubCore::ModuleRegistry>(std::move(modules), defaults,
                                                             HubCore::OperatingSystemVersion::hubMinimum());
        permissions.currentDesktops = [] { return QStringList(); };
    }

    // The callbacks capture the fixture, and the content is given its registry, permissions and
    // router, so the fixture has to outlive any menu made from it. The tests call makeMenu on a
    // temporary content, so the menu must keep working once that content is gone.
    MenuBarContent content()
    {
        return MenuBarContent(*registry, permissions,
                              {.showSettings = [this] { ++settingsShown; }, .quit = [this] { ++quitRequests; }},
                              router);
    }

    // Finds an entry by its exact text and returns null when there is none. Several callers
    // trigger the result directly, so a renamed entry would crash them rather than fail an
    // expectation.
    static QAction* entry(QMenu& menu, const QString& text)
    {
        for (QAction* action : menu.actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }

    // Declared ahead of the registry, which was given these defaults. Members are destroyed in
    // reverse order, so the registry goes first.
    HubCore::InMemoryDefaults defaults;
    HubCore::PermissionCenter::Environment permissions;
    SettingsRouter router;
    std::vector<TestSupport::FakeModule*> fakes;
    std::unique_ptr<HubCore::ModuleRegistry> registry;
    int settingsShown = 0;
    int quitRequests = 0;
};

// Repeats the pass so that an answer which queues another one gets its turn too. The fixed count
// of eight keeps a test from looping without end, and also limits how long a chain of answers can
// be.
void drainAnswers()
{
    for (int round = 0; round < 8; ++round)
        QCoreApplication::processEvents();
}

} // namespace

TEST(MenuBarContent, listsTheModulesInRegistryOrderThenSettingsAndQuit)
{
    MenuFixture fixture;
    const std::unique_ptr<QMenu> menu = fixture.content().makeMenu();
    const QList<QAction*> actions = menu->actions();
    // Eight entries: the heading at 0, the modules at 1 to 3, a separator at 4, Settings at 5, a
    // second separator at 6 and Quit at 7.
    ASSERT_EQ(actions.size(), 8);

    // A heading that a tray host shows too, not a section it would turn into a bare separator.
    EXPECT_FALSE(actions[0]->isSeparator());
    EXPECT_FALSE(actions[0]->isEnabled());
    EXPECT_EQ(actions[0]->text(), "Modules");

    struct Row {
        QString text;
        bool checked;
        bool enabled;
    };
    // Layouts is off but can be switched on although its permission is refused: only an
    // unsupported system disables an entry, as future shows.
    const Row modules[] = {{"layouts", false, true}, {"parcels", true, true}, {"future", false, false}};
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(modules[index].text.toStdString());
        QAction* action = actions[index + 1];
        EXPECT_EQ(action->text(), modules[index].text);
        EXPECT_EQ(action->objectName(), modules[index].text);
        EXPECT_TRUE(action->isCheckable());
        EXPECT_EQ(action->isChecked(), modules[index].checked);
        EXPECT_EQ(action->isEnabled(), modules[index].enabled);
        EXPECT_FALSE(action->icon().isNull());
        EXPECT_TRUE(action->shortcut().isEmpty());
    }

    EXPECT_TRUE(actions[4]->isSeparator());
    EXPECT_EQ(actions[5]->text(), QString::fromUtf8("Settings…"));
    EXPECT_EQ(actions[5]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    EXPECT_TRUE(actions[6]->isSeparator());
    EXPECT_EQ(actions[7]->text(), "Quit Brimvale");
    EXPECT_EQ(actions[7]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
}

TEST(MenuBarContent, switchesFollowTheRegistryAndRouteOnlyWhereAPermissionNeedsTheUser)
{
    MenuFixture fixture;
    const std::unique_ptr<QMenu> menu = fixture.content().makeMenu();
    QAction* layouts = MenuFixture::entry(*menu, "layouts");
    QAction* parcels = MenuFixture::entry(*menu, "parcels");
    ASSERT_TRUE(layouts && parcels);

    // Changed elsewhere, for instance in the settings window.
    fixture.registry->setEnabled(false, "parcels");
    // Read with no turn of the event loop in between, so the entry has to follow the registry
    // within the setEnabled call.
    EXPECT_FALSE(parcels->isChecked());

    // A module that needs nothing only checks its switch.
    parcels->trigger();
    drainAnswers();
    EXPECT_TRUE(fixture.registry->isEnabled("parcels"));
    EXPECT_EQ(fixture.settingsShown, 0);
    EXPECT_EQ(fixture.router.selection(), SettingsPane::general());

    // Accessibility refused: the settings come forward on the module's page, once.
    layouts->trigger();
    drainAnswers();
    EXPECT_TRUE(layouts->isChecked());
    EXPECT_EQ(fixture.settingsShown, 1);
    EXPECT_EQ(fixture.router.selection(), SettingsPane::module("layouts"));

    // Turning it off opens nothing.
    layouts->trigger();
    drainAnswers();
    EXPECT_FALSE(fixture.registry->isEnabled("layouts"));
    EXPECT_EQ(fixture.settingsShown, 1);
}

TEST(MenuBarContent, settingsKeepsTheSelectedPageAndQuitAsksOnce)
{
    MenuFixture fixture;
    const std::unique_ptr<QMenu> menu = fixture.content().makeMenu();
    fixture.router.setSelection(SettingsPane::about());
    MenuFixture::entry(*menu, QString::fromUtf8("Settings…"))->trigger();
    EXPECT_EQ(fixture.settingsShown, 1);
    // The about page was selected beforehand because it is not the router's starting page; an
    // entry that reset the selection to general would be caught here.
    EXPECT_EQ(fixture.router.selection(), SettingsPane::about());
    EXPECT_EQ(fixture.quitRequests, 0);
    MenuFixture::entry(*menu, "Quit Brimvale")->trigger();
    EXPECT_EQ(fixture.quitRequests, 1);
}

TEST(MenuBarContent, menuOutlivingItsRegistryIsHarmless)
{
    MenuFixture fixture;
    const std::unique_ptr<QMenu> menu = fixture.content().makeMenu();
    // This destroys the modules along with the registry, so the pointers in fakes dangle from here
    // on. The menu's entries are still connected and must notice that their registry is gone.
    fixture.registry.reset();
    MenuFixture::entry(*menu, "layouts")->trigger();
    drainAnswers();
    EXPECT_EQ(fixture.settingsShown, 0);
}

TEST(MenuBarExtra, showsWhileWantedAndATrayHostRuns)
{
    TestSupport::PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    MenuFixture fixture;
    // Without a real tray, Qt's own fallback icon looks for a platform signal the offscreen
    // platform lacks.
    TestSupport::ExpectedMessages expected;
    expected.allowWarning(QRegularExpression(QStringLiteral("systemTrayWindowChanged")));
    QDBusConnection session = bus.connection();
    MenuBarExtra::Environment environment;
    environment.sessionBus = session;
    // The connection is captured by value, as a QDBusConnection copy shares the underlying
    // connection. The check asks the bus each time it is called, so it reflects a host that has
    // just appeared or left.
    environment.isTrayAvailable = [session] {
        return session.interface()->isServiceRegistered(MenuBarExtra::watcherService).value();
    };

    MenuBarExtra extra(fixture.content(), fixture.defaults, environment);
    // Nothing is stored under showsIconKey yet, and the icon later appears without it, so a
    // missing key means wanted. Here only the missing host keeps the icon hidden.
    EXPECT_FALSE(extra.isIconShown());
    EXPECT_EQ(extra.trayIcon().toolTip(), "Brimvale");
    EXPECT_FALSE(extra.trayIcon().icon().isNull());
    EXPECT_EQ(extra.trayIcon().contextMenu(), &extra.menu());
    EXPECT_EQ(extra.menu().actions().size(), 8);

    // A host comes up while the application runs, and goes again.
    QDBusConnection host = bus.newConnection(QStringLiteral("tray-host"));
    // The host gets a connection of its own, apart from the one MenuBarExtra uses, as a real tray
    // host would.
    ASSERT_TRUE(host.registerService(MenuBarExtra::watcherService));
    EXPECT_TRUE(QTest::qWaitFor([&] { return extra.isIconShown(); }, busTimeoutMilliseconds));

    // A stored setting takes effect within the call and needs no wait, while the host's coming and
    // going reaches the icon through bus traffic.
    fixture.defaults.setBool(MenuBarExtra::showsIconKey, false);
    EXPECT_FALSE(extra.isIconShown());
    fixture.defaults.setBool(MenuBarExtra::showsIconKey, true);
    EXPECT_TRUE(extra.isIconShown());

    ASSERT_TRUE(host.unregisterService(MenuBarExtra::watcherService));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !extra.isIconShown(); }, busTimeoutMilliseconds));
}
