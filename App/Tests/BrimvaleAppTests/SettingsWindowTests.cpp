/*
 * Drives a SettingsWindow on fake services and checks what the user would see: the highlighted
 * sidebar row, the page beside it, the save warning and the accent tint. A selection travels from
 * the router, or from a sidebar click that writes to the router, to the view, which swaps its
 * page. The view exists once the window has been presented, and its pages are made anew after a
 * close, so tests fetch the page again afterwards. Replaced pages are deleted through posted
 * events, which the tests flush by hand because no event loop runs between their steps.
 */
#include <App/Settings/SettingsWindow.h>

#include "FakePermissionEnvironment.h"
#include "SettingsFixture.h"

#include <App/ModuleList.h>
#include <App/Settings/AboutSettingsPage.h>
#include <App/Settings/GeneralSettingsPage.h>
#include <App/Settings/ModuleSettingsPage.h>
#include <App/Settings/ModuleToggleRow.h>
#include <App/Settings/NotchSettingsPage.h>
#include <App/Settings/SettingsView.h>

#include <HubCore/Module/ModuleRegistry.h>

#include <HubDesign/Components/SettingsForm.h>
#include <HubDesign/Tokens/HubAccent.h>
#include <HubDesign/Tokens/HubColor.h>

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace Brimvale {
namespace {

using Kind = SettingsPane::Kind;

// Members are built from top to bottom and destroyed in reverse. The window is built from the
// services, the router and the controllers, so it has to stay last and goes first.
struct WindowFixture {
    SettingsFixture::Services services{SettingsFixture::fakeModules(
        {QStringLiteral("shipments"), QStringLiteral("calendar"), QStringLiteral("devices")})};
    SettingsRouter router;
    SettingsFixture::Controllers controllers{services.test};
    SettingsWindow window{services.test.services(), router, controllers.welcome, *controllers.updates};

    // Dereferences the window's view, which is null until the first present(), so call it after
    // that.
    SettingsView& view() { return *window.view(); }
    QWidget* page() { return view().page(); }
    // The module page shown, or none.
    QString modulePage()
    {
        // The cast yields null for a page of another class and for no page at all. Both come back
        // as an empty string, which equals the empty module of a table row.
        auto* page = qobject_cast<ModuleSettingsPage*>(this->page());
        return page ? page->titleLabel()->text() : QString();
    }
    // Qt holds deleteLater() calls back until control returns to an event loop. Sending the
    // DeferredDelete events by hand lets a test see at once which pages are really gone.
    void dropOldPages() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

// Reduces the highlighted pane to its kind, so a module row matches Kind::module whatever its ID;
// the ID needs a check of its own.
std::optional<Kind> highlightedKind(const SettingsView& view)
{
    const auto pane = view.highlightedPane();
    return pane ? std::optional(pane->kind) : std::nullopt;
}

TEST(SettingsWindow, opensOnGeneralAtItsFirstSizeNeverSmallerThanItsMinimum)
{
    WindowFixture f;
    EXPECT_EQ(f.window.view(), nullptr) << "nothing is built before the window first shows";
    f.window.present();
    // Stops here when no view was built, since view() and page() below would dereference null.
    ASSERT_NE(f.window.view(), nullptr);
    EXPECT_TRUE(f.window.isVisible());
    EXPECT_EQ(f.view().highlightedPane(), SettingsPane::general());
    EXPECT_NE(qobject_cast<GeneralSettingsPage*>(f.page()), nullptr);

    EXPECT_EQ(f.window.size(), QSize(940, 600));
    EXPECT_EQ(f.window.minimumSize(), QSize(860, 560));
    // Qt clamps resize() to the minimum size, so asking for 400 x 300 leaves 860 x 560.
    f.window.resize(400, 300);
    EXPECT_EQ(f.window.size(), QSize(860, 560));
    EXPECT_EQ(f.view().sidebar()->width(), 220);
    SettingsFixture::savePicture(f.window, QStringLiteral("window-general"));
}

// Any page's change goes through the one store: while it cannot write, the window says so above
// every page, and the line goes once a write succeeds again.
TEST(SettingsWindow, warnsWhileChangesAreNotBeingSaved)
{
    WindowFixture f;
    f.window.present();
    HubDesign::SettingsRow* warning = f.window.saveWarning();
    ASSERT_NE(warning, nullptr);
    EXPECT_FALSE(warning->isVisible());

    f.services.test.defaults.failWrites(HubCore::UserDefaults::SaveError::writeFailed);
    // The failure shows when something is written, so a setting is changed. The warning has to be
    // up as soon as this call returns, with no events processed in between.
    f.services.test.defaults.setBool(QStringLiteral("notch.checksInternet"), true);
    EXPECT_TRUE(warning->isVisible());
    EXPECT_EQ(warning->titleLabel()->text(), QStringLiteral("Changes are not being saved"));
    // Showing the row marks the layout as out of date. Activating it sets the new geometry now;
    // otherwise the comparison below could read positions from before the row appeared.
    f.window.layout()->activate();
    EXPECT_LT(warning->geometry().bottom(), f.view().geometry().top()) << "above the pages";
    SettingsFixture::savePicture(f.window, QStringLiteral("window-not-saving"));

    // The row pointer taken before this close is used again at the end of the test, so the warning
    // row has to outlive the closing.
    f.window.close();
    f.window.present();
    EXPECT_TRUE(f.window.saveWarning()->isVisible()) << "still there in a window opened again";

    f.services.test.defaults.failWrites(std::nullopt);
    // Stores false where true was set before, so there is a change to write, and the successful
    // write takes the line away.
    f.services.test.defaults.setBool(QStringLiteral("notch.checksInternet"), false);
    EXPECT_FALSE(warning->isVisible());
}

TEST(SettingsWindow, showsThePageAndRowOfWhateverTheRouterSelects)
{
    // One selection and what it has to show. A null page means that no page is up, and module
    // stays empty for a page that is not a module's.
    struct Case {
        const char* name;
        std::optional<SettingsPane> selection;
        std::optional<Kind> highlighted;
        const QMetaObject* page;
        QString module;
    };
    // The rows run in this order in one window, so a row starts from the state its predecessor
    // left. General after the unknown module shows that the view recovers from having no page.
    const Case cases[] = {
        {"none", std::nullopt, std::nullopt, &GeneralSettingsPage::staticMetaObject, {}},
        {"notch", SettingsPane::notch(), Kind::notch, &NotchSettingsPage::staticMetaObject, {}},
        {"about", SettingsPane::about(), Kind::about, &AboutSettingsPage::staticMetaObject, {}},
        // As the island's gear does while the calendar's tab is open.
        {"calendar", SettingsPane::module(QStringLiteral("calendar")), Kind::module,
         &ModuleSettingsPage::staticMetaObject, QStringLiteral("calendar")},
        {"unknown module", SettingsPane::module(QStringLiteral("weather")), std::nullopt, nullptr, {}},
        {"general", SettingsPane::general(), Kind::general, &GeneralSettingsPage::staticMetaObject, {}},
    };
    // The first pass changes the selection under an open window, the second while it is closed, so
    // that present() has to pick up a selection made in the meantime.
    for (const bool whileOpen : {true, false}) {
        WindowFixture f;
        f.window.present();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (whileOpen ? " while open" : " before opening"));
            if (!whileOpen)
                f.window.close();
            f.router.setSelection(c.selection);
            if (!whileOpen)
                f.window.present();
            EXPECT_EQ(highlightedKind(f.view()), c.highlighted);
            if (c.highlighted == Kind::module) {
                EXPECT_EQ(f.view().highlightedPane()->moduleID, c.module);
            }
            // Comparing meta-objects asks for exactly this class, where qobject_cast would also
            // take a subclass, and lets null stand for no page.
            EXPECT_EQ(f.page() ? f.page()->metaObject() : nullptr, c.page);
            if (f.page()) {
                EXPECT_TRUE(f.page()->isVisible());
            }
            EXPECT_EQ(f.modulePage(), c.module);
        }
    }
}

TEST(SettingsWindow, makesAModulesPageAnewForAnotherModuleAndKeepsItWhileItStays)
{
    WindowFixture f;
    f.window.present();
    // No row highlighted shows General too, and the same page stays.
    QWidget* general = f.page();
    f.router.setSelection(std::nullopt);
    EXPECT_EQ(f.view().highlightedPane(), std::nullopt);
    EXPECT_EQ(f.page(), general);

    f.router.setSelection(SettingsPane::module(QStringLiteral("shipments")));
    // The guarded pointer turns null when the page is deleted. Comparing addresses would not do
    // for that, as a new page can be given the memory of a deleted one.
    const QPointer<QWidget> shipments = f.page();
    ASSERT_EQ(f.modulePage(), QStringLiteral("shipments"));

    // The same module again, and the row picked again: the same page, its state kept.
    f.router.setSelection(SettingsPane::module(QStringLiteral("shipments")));
    // This goes through the sidebar instead of the router and has to end at the same page.
    f.view().sidebar()->setCurrentItem(f.view().row(SettingsPane::module(QStringLiteral("shipments"))));
    EXPECT_EQ(f.page(), shipments.data());

    f.router.setSelection(SettingsPane::module(QStringLiteral("calendar")));
    EXPECT_EQ(f.modulePage(), QStringLiteral("calendar"));
    f.router.setSelection(SettingsPane::module(QStringLiteral("shipments")));
    EXPECT_EQ(f.modulePage(), QStringLiteral("shipments"));
    // Two pages have been replaced by now, the first shipments page and the calendar page. Once
    // their deletions are flushed, one module page is left below the view.
    f.dropOldPages();
    EXPECT_TRUE(shipments.isNull()) << "back on shipments, its page is a new one";
    EXPECT_EQ(f.view().findChildren<ModuleSettingsPage*>().size(), 1);
}

TEST(SettingsWindow, pickingARowSelectsItsPaneAndHeadersCannotBePicked)
{
    WindowFixture f;
    f.window.present();
    QListWidget* sidebar = f.view().sidebar();
    // visualItemRect() is in viewport coordinates, so the click goes to the viewport and not to
    // the list itself. The item has to be in the visible part for its centre to be hit.
    const auto click = [&](QListWidgetItem* item) {
        QTest::mouseClick(sidebar->viewport(), Qt::LeftButton, {}, sidebar->visualItemRect(item).center());
    };

    click(f.view().row(SettingsPane::module(QStringLiteral("devices"))));
    EXPECT_EQ(f.router.selection(), SettingsPane::module(QStringLiteral("devices")));
    EXPECT_EQ(f.modulePage(), QStringLiteral("devices"));

    // A header is an ordinary list item, found here by its text. Exactly one match makes sure that
    // the click below lands on it.
    const QList<QListWidgetItem*> headers = sidebar->findItems(QStringLiteral("Modules"), Qt::MatchExactly);
    ASSERT_EQ(headers.size(), 1);
    click(headers.first());
    EXPECT_EQ(f.router.selection(), SettingsPane::module(QStringLiteral("devices")));

    // The arrow keys step over the header, from the module rows up to Notch.
    click(f.view().row(SettingsPane::module(QStringLiteral("shipments"))));
    // Shipments is the first module of the fixture, so the row straight above it is the header and
    // the next one that can be picked is Notch.
    QTest::keyClick(sidebar, Qt::Key_Up);
    EXPECT_EQ(f.router.selection(), SettingsPane::notch());
    EXPECT_NE(qobject_cast<NotchSettingsPage*>(f.page()), nullptr);
}

TEST(SettingsWindow, listsGeneralNotchEveryModuleAndAboutWithTheirSymbolsAndColors)
{
    TestSupport::TestServices test;
    Testing::FakePermissionEnvironment fake;
    // The fake permissions go in before the registry is made, because the factory hands the
    // services to the modules as it builds them.
    test.permissions = fake.environment();
    test.makeRegistry([](const NotchKit::AppServices& services) { return makeAllModules(services); });
    SettingsRouter router;
    SettingsFixture::Controllers controllers(test);
    // The view is built without a window here: its rows are there from construction on, before it
    // is shown.
    SettingsView view(test.services(), router, controllers.welcome, *controllers.updates);

    struct Row {
        QString title;
        QString symbol;
        QColor color;
    };
    std::vector<Row> expected{
        {QStringLiteral("General"), QStringLiteral("gearshape"), HubDesign::HubColor::Module::general()},
        {QStringLiteral("Notch"), QStringLiteral("rectangle.topthird.inset.filled"),
         HubDesign::HubColor::Module::notch()},
    };
    // Names, symbols and tints come from the modules themselves, in registry order, so the sidebar
    // has to keep that order too.
    for (const HubCore::HubModule* module : test.registry->modules())
        expected.push_back({module->displayName(), module->systemImage(), module->tint()});
    expected.push_back({QStringLiteral("About"), QStringLiteral("info.circle"), HubDesign::HubColor::Module::about()});
    // General, Notch and About make three, which leaves thirteen modules. The fixed count catches
    // a module that drops out of the registry, which comparing registry and sidebar alone would
    // miss.
    ASSERT_EQ(expected.size(), 16u);

    std::vector<Row> listed;
    QStringList headers;
    for (int index = 0; index < view.sidebar()->count(); ++index) {
        const QListWidgetItem* item = view.sidebar()->item(index);
        if (item->data(SettingsView::headerRole).toBool())
            headers.append(item->text());
        // A pane row is told by whether the role is set at all. Reading a kind from an item
        // without one could give a default value that looks like a real kind.
        if (item->data(SettingsView::paneKindRole).isValid())
            listed.push_back({item->text(), item->data(SettingsView::symbolRole).toString(),
                              item->data(SettingsView::colorRole).value<QColor>()});
    }
    EXPECT_EQ(headers, QStringList{QStringLiteral("Modules")});
    ASSERT_EQ(listed.size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index) {
        SCOPED_TRACE(expected[index].title.toStdString());
        EXPECT_EQ(listed[index].title, expected[index].title);
        EXPECT_EQ(listed[index].symbol, expected[index].symbol);
        EXPECT_EQ(listed[index].color, expected[index].color);
    }
    const HubCore::HubModule* first = test.registry->modules().front();
    EXPECT_EQ(view.row(SettingsPane::module(first->id()))->text(), first->displayName());

    view.resize(940, 600);
    view.show();
    // Delivers what show() has posted, so that the picture has the finished layout.
    QCoreApplication::sendPostedEvents();
    SettingsFixture::savePicture(view, QStringLiteral("window-all-modules"));
}

TEST(SettingsWindow, closingKeepsTheApplicationAndTheSelectionAndDropsThePages)
{
    WindowFixture f;
    // The spy has to exist before the window closes, or the signal would go by uncounted.
    QSignalSpy lastClosed(qGuiApp, &QGuiApplication::lastWindowClosed);
    f.window.present();
    auto* general = qobject_cast<GeneralSettingsPage*>(f.page());
    ASSERT_NE(general, nullptr);
    // Changing the language leaves a mark on this page object, which later tells a kept page from
    // a new one.
    SettingsFixture::choose(general->languagePicker(), 1);
    ASSERT_TRUE(general->languageChanged());

    // Presenting an open window raises it as it is.
    f.window.present();
    EXPECT_EQ(f.page(), general);

    f.window.close();
    EXPECT_FALSE(f.window.isVisible());
    EXPECT_EQ(lastClosed.count(), 0) << "closing settings never ends the application";
    // Qt counts a window with this attribute towards the last one closed, so having it cleared
    // keeps the signal away.
    EXPECT_FALSE(f.window.testAttribute(Qt::WA_QuitOnClose));

    f.window.present();
    auto* again = qobject_cast<GeneralSettingsPage*>(f.page());
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->languageChanged()) << "a page made anew has no relaunch note";
    EXPECT_EQ(f.view().highlightedPane(), SettingsPane::general());
}

TEST(SettingsWindow, turningOnAModuleThatNeedsAPermissionMovesToItsPage)
{
    TestSupport::TestServices test;
    // No window manager to ask: accessibility reads as denied, which needs the user.
    test.permissions.isWindowManagerReachable = nullptr;
    test.makeRegistry([](const NotchKit::AppServices&) {
        std::vector<std::unique_ptr<HubCore::HubModule>> modules;
        auto layouts = std::make_unique<TestSupport::FakeModule>(QStringLiteral("windowLayouts"));
        layouts->finishesImmediately = true;
        // The single fake module asks for accessibility, so turning it on finds a permission still
        // missing.
        layouts->m_permissions = {HubCore::HubPermission::accessibility};
        modules.push_back(std::move(layouts));
        return modules;
    });
    SettingsRouter router;
    SettingsFixture::Controllers controllers(test);
    SettingsWindow window(test.services(), router, controllers.welcome, *controllers.updates);
    window.present();
    auto* general = qobject_cast<GeneralSettingsPage*>(window.view()->page());
    ASSERT_NE(general, nullptr);
    const QPointer<GeneralSettingsPage> old = general;

    general->moduleRows().front()->toggle()->click();
    // The permission work has to settle before the outcome of the click can be read.
    Testing::settlePermissions();
    // The missing permission does not keep the module off: it is on, and the user is taken to its
    // page.
    EXPECT_TRUE(test.registry->isEnabled(QStringLiteral("windowLayouts")));
    EXPECT_EQ(window.view()->highlightedPane(), SettingsPane::module(QStringLiteral("windowLayouts")));
    auto* page = qobject_cast<ModuleSettingsPage*>(window.view()->page());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->titleLabel()->text(), QStringLiteral("windowLayouts"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
}

TEST(SettingsWindow, isTintedWithTheStoredAccentAndFollowsIt)
{
    WindowFixture f;
    f.window.present();
    // Reads the palette on every call, so a check sees the tint as the latest store left it, with
    // no events processed in between.
    const auto tint = [&] { return f.view().sidebar()->palette().color(QPalette::Highlight); };
    EXPECT_EQ(tint(), HubDesign::color(HubDesign::HubAccent::blue));
    f.services.test.defaults.setString(QString(HubDesign::hubAccentStorageKey), QStringLiteral("green"));
    EXPECT_EQ(tint(), HubDesign::color(HubDesign::HubAccent::green));
    // The accent before this was green, so the blue here is the default and not a colour kept from
    // before.
    f.services.test.defaults.setString(QString(HubDesign::hubAccentStorageKey), QStringLiteral("purple"));
    EXPECT_EQ(tint(), HubDesign::color(HubDesign::HubAccent::blue)) << "a name of no accent tints blue";

    f.services.test.defaults.setString(QString(HubDesign::hubAccentStorageKey), QStringLiteral("orange"));
    f.router.setSelection(SettingsPane::module(QStringLiteral("calendar")));
    QCoreApplication::sendPostedEvents();
    SettingsFixture::savePicture(f.window, QStringLiteral("window-module-orange"));
}

} // namespace
} // namespace Brimvale
