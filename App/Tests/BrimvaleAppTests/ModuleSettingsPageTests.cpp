/*
 * Checks a module's settings page: the order of its blocks, its switches against the stored
 * defaults, and the reading of permissions while it is visible. PageFixture registers three fake
 * modules and builds pages on shared fake services, whose counters show how often each permission
 * source was read. Time passes only when a test advances the fake scheduler, and
 * settlePermissions() follows each step before the counters are compared. The last test builds the
 * page for the application's real module list.
 */
#include <App/Settings/ModuleSettingsPage.h>

#include "FakePermissionEnvironment.h"

#include <App/ModuleList.h>
#include <App/Settings/IslandPreviewStrip.h>
#include <App/Settings/ModuleToggleRow.h>

#include <HubDesign/Components/ModuleIcon.h>
#include <HubDesign/Components/PermissionCard.h>
#include <HubDesign/Tokens/HubPermission.h>

#include <TestSupport/FakeModule.h>
#include <TestSupport/TestServices.h>

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Brimvale {
namespace {

using HubCore::HubPermission;
using HubCore::PermissionStatus;
using HubDesign::PermissionCard;

// A module that has no settings of its own.
class BareModule final : public TestSupport::FakeModule {
public:
    using FakeModule::FakeModule;
    // The null result carries through to the page, whose moduleSettingsView() is then null as
    // well; a plain FakeModule does give the page a view.
    QWidget* settingsView(QWidget*) override { return nullptr; }
};

// The three raw pointers refer to modules owned by the registry inside `test`, so they are good
// only as long as the fixture. Tests declare their page after the fixture, which destroys the page
// first, while its module, services and router still exist.
struct PageFixture {
    Testing::FakePermissionEnvironment fake;
    TestSupport::TestServices test;
    SettingsRouter router;
    TestSupport::FakeModule* plain = nullptr;
    TestSupport::FakeModule* needs = nullptr;
    BareModule* bare = nullptr;

    explicit PageFixture(std::optional<HubCore::OperatingSystemVersion> runningSystem = std::nullopt)
    {
        // Permissions and system version are set before the registry is made, so whatever is built
        // from these services finds them in place.
        test.permissions = fake.environment();
        test.runningSystem = runningSystem;
        test.makeRegistry([this](const NotchKit::AppServices&) {
            std::vector<std::unique_ptr<HubCore::HubModule>> modules;
            auto made = std::make_unique<TestSupport::FakeModule>(QStringLiteral("plain"));
            plain = made.get();
            modules.push_back(std::move(made));
            made = std::make_unique<TestSupport::FakeModule>(QStringLiteral("needs"));
            // The order matters: the tests expect the cards, and the first status changes, in
            // exactly this sequence.
            made->m_permissions = {HubPermission::accessibility, HubPermission::notifications,
                                   HubPermission::audioCapture};
            needs = made.get();
            modules.push_back(std::move(made));
            auto bareMade = std::make_unique<BareModule>(QStringLiteral("bare"));
            bare = bareMade.get();
            modules.push_back(std::move(bareMade));
            // The cast holds because all three are FakeModules, BareModule by inheritance. A
            // module of another type added to this list would break it.
            for (auto& module : modules)
                static_cast<TestSupport::FakeModule*>(module.get())->finishesImmediately = true;
            return modules;
        });
    }

    std::unique_ptr<ModuleSettingsPage> page(HubCore::HubModule& module)
    {
        auto made = std::make_unique<ModuleSettingsPage>(module, test.services(), router);
        made->resize(640, 900);
        return made;
    }
};

// Where `widget` stands among the page's blocks, from the top.
int blockIndex(const ModuleSettingsPage& page, QWidget* widget)
{
    QWidget* body = page.scrollArea()->widget();
    // Climbs to the direct child of the scrolled body, since a layout's indexOf() knows only its
    // own items. Two widgets in the same section therefore get the same index, which is how the
    // tests tell that they share a block. A null widget, or one outside the body, ends as null and
    // gives -1.
    while (widget && widget->parentWidget() != body)
        widget = widget->parentWidget();
    return widget ? body->layout()->indexOf(widget) : -1;
}

bool hasLabel(const QWidget& root, const QString& text)
{
    // The search covers the whole tree below `root`, hidden labels included, and compares the full
    // text, so false means that no label holds exactly this text.
    for (const QLabel* label : root.findChildren<QLabel*>()) {
        if (label->text() == text)
            return true;
    }
    return false;
}

TEST(ModuleSettingsPage, listsOnePermissionRowEachBetweenTheSwitchesAndTheModulesOwnSettings)
{
    PageFixture f;
    const auto page = f.page(*f.needs);
    EXPECT_EQ(page->titleLabel()->text(), QStringLiteral("needs"));

    ASSERT_NE(page->permissionsSection(), nullptr);
    EXPECT_EQ(page->permissionsSection()->headerLabel()->text(), QStringLiteral("Permissions"));
    // The switches' block is the base for the positions: the strip and the activities switch share
    // its index, permissions come one below, and the module's own settings two below.
    const int switches = blockIndex(*page, page->toggleRow());
    EXPECT_EQ(blockIndex(*page, page->previewStrip()), switches) << "the strip heads the switches' section";
    EXPECT_EQ(blockIndex(*page, page->showsActivitiesSwitch()), switches);
    EXPECT_EQ(blockIndex(*page, page->permissionsSection()), switches + 1);
    ASSERT_NE(page->moduleSettingsView(), nullptr);
    EXPECT_EQ(blockIndex(*page, page->moduleSettingsView()), switches + 2);

    const auto cards = page->permissionsSection()->findChildren<PermissionCard*>();
    ASSERT_EQ(cards.size(), 3);
    // Repeats the order given in the fixture. Comparing by position catches a page that sorts or
    // regroups the permissions, which a mere count of three would miss.
    const HubPermission order[] = {HubPermission::accessibility, HubPermission::notifications,
                                   HubPermission::audioCapture};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(page->permissionCard(order[i]), cards.at(i)) << "in the module's order";
    // A permission the module does not require has no card, and asking for it yields null instead
    // of a neighbour's card.
    EXPECT_EQ(page->permissionCard(HubPermission::calendars), nullptr);

    PermissionCard* audio = page->permissionCard(HubPermission::audioCapture);
    EXPECT_EQ(audio->style(), PermissionCard::Style::row);
    EXPECT_EQ(audio->titleLabel()->text(), QStringLiteral("System Audio"));
    EXPECT_EQ(audio->reasonLabel()->text(), QStringLiteral("Audio Mixer plays an app's sound back louder or quieter."));
    EXPECT_EQ(audio->laterNoteLabel()->text(),
              QStringLiteral("Linux does not ask; it is used when you first change a level."));
    EXPECT_EQ(audio->icon()->systemImage(), QStringLiteral("waveform"));
    EXPECT_EQ(audio->icon()->color(), QColor(255, 159, 10));
    EXPECT_EQ(audio->grantButton()->text(), QStringLiteral("Allow…"));
    EXPECT_EQ(audio->checkmark()->accessibleName(), QStringLiteral("Allowed"));
    // Nothing read yet: every row waits with its note.
    for (const PermissionCard* card : cards)
        EXPECT_EQ(card->status(), PermissionCard::Status::askedLater);
}

TEST(ModuleSettingsPage, aModuleWithoutPermissionsOrOwnSettingsShowsNeither)
{
    PageFixture f;
    const auto plain = f.page(*f.plain);
    EXPECT_EQ(plain->permissionsSection(), nullptr);
    EXPECT_FALSE(hasLabel(*plain, QStringLiteral("Permissions")));
    EXPECT_TRUE(plain->findChildren<PermissionCard*>().isEmpty());
    // With no permissions section in between, the module's own settings move up to directly below
    // the switches, one step instead of two.
    EXPECT_EQ(blockIndex(*plain, plain->moduleSettingsView()), blockIndex(*plain, plain->toggleRow()) + 1);

    const auto bare = f.page(*f.bare);
    EXPECT_EQ(bare->moduleSettingsView(), nullptr);
    EXPECT_EQ(bare->permissionsSection(), nullptr);
    // Showing the page is what starts the re-reading for a module with permissions, so it must be
    // shown here for the empty scheduler to prove anything.
    bare->show();
    Testing::settlePermissions();
    EXPECT_EQ(f.test.scheduler.pendingCount(), 0u) << "nothing to re-read";
}

TEST(ModuleSettingsPage, everySwitchWritesItsKeyAtOnce)
{
    PageFixture f;
    const auto page = f.page(*f.plain);
    page->show();
    QCheckBox* moduleSwitch = page->toggleRow()->toggle();
    QCheckBox* shows = page->showsActivitiesSwitch();
    // With nothing stored, a module is off but its activities are shown, so the first click on
    // each switch goes in opposite directions.
    EXPECT_FALSE(moduleSwitch->isChecked());
    EXPECT_TRUE(shows->isChecked());

    moduleSwitch->click();
    EXPECT_EQ(f.test.defaults.boolValue(QStringLiteral("module.plain.enabled")), true);
    EXPECT_TRUE(f.test.registry->isEnabled(QStringLiteral("plain")));
    moduleSwitch->click();
    EXPECT_EQ(f.test.defaults.boolValue(QStringLiteral("module.plain.enabled")), false);

    // This key lists the modules that are silenced, so the switch works in reverse: turning it off
    // adds "plain" to the list, turning it on takes it out again.
    const QString muted = QStringLiteral("notch.mutedModules");
    shows->click();
    EXPECT_EQ(f.test.defaults.stringListValue(muted), QStringList{QStringLiteral("plain")});
    EXPECT_FALSE(f.test.islandSettings.showsActivities(QStringLiteral("plain")));
    shows->click();
    EXPECT_EQ(f.test.defaults.stringListValue(muted), QStringList{});

    // Switches follow changes made elsewhere (the menu, another page).
    f.test.registry->setEnabled(true, QStringLiteral("plain"));
    // Both changes go through the registry and the settings object, not the widgets, so the checks
    // below depend on the page listening to them.
    f.test.islandSettings.setShowsActivities(false, QStringLiteral("plain"));
    EXPECT_TRUE(moduleSwitch->isChecked());
    EXPECT_FALSE(shows->isChecked());
    EXPECT_EQ(f.router.selection(), SettingsPane::general()) << "a module without permissions routes nowhere";
}

TEST(ModuleSettingsPage, aModuleThisSystemCannotRunKeepsItsPageWithItsSwitchGreyedOut)
{
    PageFixture f(HubCore::OperatingSystemVersion{26, 0, 1});
    // The running 26.0.1 is below 27.0.0, so the switch is disabled, and the text names the
    // version as 27 without its zeros. The minimum is raised before the page is built.
    f.needs->m_minimumOS = {27, 0, 0};
    const auto page = f.page(*f.needs);
    EXPECT_EQ(page->toggleRow()->detailLabel()->text(), QStringLiteral("Requires system version 27 or later."));
    EXPECT_FALSE(page->toggleRow()->toggle()->isEnabled());
    EXPECT_NE(page->permissionsSection(), nullptr);
    EXPECT_NE(page->moduleSettingsView(), nullptr);

    // On the same system, a module whose minimum was not raised keeps its summary and a working
    // switch, so the greying depends on the module and not on the system alone.
    const auto supported = f.page(*f.plain);
    EXPECT_EQ(supported->toggleRow()->detailLabel()->text(), QStringLiteral("plain summary"));
    EXPECT_TRUE(supported->toggleRow()->toggle()->isEnabled());
}

TEST(ModuleSettingsPage, rereadsThePermissionsEverySecondWhileShownAndKeepsOnlyChanges)
{
    PageFixture f;
    const auto page = f.page(*f.needs);
    // Collects every statusChanged signal. The connection is made before show(), because the first
    // read starts there and its signals would otherwise be missed.
    QList<HubPermission> changes;
    QObject::connect(page.get(), &ModuleSettingsPage::statusChanged, page.get(),
                     [&changes](HubPermission permission) { changes.append(permission); });
    page->show();
    Testing::settlePermissions();

    // Before the first read no status is stored, so each first result counts as a change, whatever
    // it is, and the signals come in the module's order.
    const QList<HubPermission> firstRead{HubPermission::accessibility, HubPermission::notifications,
                                         HubPermission::audioCapture};
    EXPECT_EQ(changes, firstRead);
    PermissionCard* accessibility = page->permissionCard(HubPermission::accessibility);
    EXPECT_EQ(page->status(HubPermission::accessibility), PermissionStatus::denied);
    EXPECT_EQ(accessibility->status(), PermissionCard::Status::needed);
    EXPECT_EQ(page->permissionCard(HubPermission::notifications)->status(), PermissionCard::Status::needed);
    EXPECT_EQ(page->permissionCard(HubPermission::audioCapture)->status(), PermissionCard::Status::askedLater);

    // Showing the page made read 1. In each round 0.99 seconds add nothing, and the last 0.01
    // completes the second and adds one read: the count goes from 1 to 2, then 3, then 4.
    for (int second = 0; second < 3; ++second) {
        f.test.scheduler.advance(0.99);
        Testing::settlePermissions();
        EXPECT_EQ(f.fake.state->windowManagerProbes, 1 + second) << "not before a second has passed";
        f.test.scheduler.advance(0.01);
        Testing::settlePermissions();
    }
    EXPECT_EQ(f.fake.state->windowManagerProbes, 4);
    EXPECT_EQ(f.fake.state->busReads, 4);
    EXPECT_EQ(changes, firstRead) << "an unchanged status is not stored again";

    // Granted in the desktop's settings while the page is open.
    f.fake.state->windowManagerReachable = true;
    f.test.scheduler.advance(1);
    Testing::settlePermissions();
    // Three first reads plus this one change make four. The other two permissions were read again
    // as well, but their status stayed the same and sent no signal.
    EXPECT_EQ(changes.size(), 4);
    EXPECT_EQ(changes.last(), HubPermission::accessibility);
    EXPECT_EQ(accessibility->status(), PermissionCard::Status::granted);

    page->hide();
    // Five seconds would bring five more reads if the timer still ran. The count stays at 5, from
    // the four reads above and the one that found the grant.
    f.test.scheduler.advance(5);
    Testing::settlePermissions();
    EXPECT_EQ(f.fake.state->windowManagerProbes, 5) << "nothing is read while the page is hidden";
    EXPECT_EQ(f.test.scheduler.pendingCount(), 0u);

    page->show();
    Testing::settlePermissions();
    EXPECT_EQ(f.fake.state->windowManagerProbes, 6) << "shown again, it reads at once";
}

TEST(ModuleSettingsPage, grantButtonAsksOnceThenOpensTheSettingsAndRereadsAtOnce)
{
    PageFixture f;
    const auto page = f.page(*f.needs);
    page->show();
    Testing::settlePermissions();
    QPushButton* allow = page->permissionCard(HubPermission::accessibility)->grantButton();
    ASSERT_TRUE(allow->isVisibleTo(page.get()));
    // Taken after the page's first read has settled, so the difference further down comes from the
    // click alone.
    const int probes = f.fake.state->windowManagerProbes;

    allow->click();
    Testing::settlePermissions();
    // The first click asks and stores this flag. The flag is what sends the next click to the
    // desktop's settings, so at this point the desktop has not been read yet.
    EXPECT_EQ(f.test.defaults.boolValue(QStringLiteral("permissions.asked.accessibility")), true);
    EXPECT_EQ(f.fake.state->desktopReads, 0);
    // One read for the request itself, one to show its outcome, without waiting for the tick.
    EXPECT_EQ(f.fake.state->windowManagerProbes, probes + 2);

    allow->click();
    Testing::settlePermissions();
    EXPECT_EQ(f.fake.state->desktopReads, 1) << "asked before and still refused: the settings open";

    // Notifications refused: straight to the settings, and the flag is never written.
    page->permissionCard(HubPermission::notifications)->grantButton()->click();
    Testing::settlePermissions();
    ASSERT_EQ(f.fake.state->openedPages.size(), 1);
    EXPECT_EQ(f.fake.state->openedPages.first().arguments, QStringList{QStringLiteral("notifications")});
    EXPECT_FALSE(f.test.defaults.contains(QStringLiteral("permissions.asked.notifications")));
}

TEST(ModuleSettingsPage, anAnswerThatComesAfterThePageIsGoneIsDropped)
{
    PageFixture f;
    // Holds the probe at a gate, so that the page can be destroyed while its read is still under
    // way.
    f.fake.state->probeWaits = true;
    auto page = f.page(*f.needs);
    page->show();
    page.reset();
    // The gate opens only after the page is gone; releasing it earlier could let the answer reach
    // a living page and the test would prove nothing.
    f.fake.state->probeGate.release();
    Testing::settlePermissions();
    EXPECT_EQ(f.fake.state->windowManagerProbes, 1);
    // Permissions are read one after the other, accessibility first. The probe that had already
    // begun is counted, but the notifications read that would follow it never starts.
    EXPECT_EQ(f.fake.state->busReads, 0) << "the read went no further";
    EXPECT_EQ(f.test.scheduler.pendingCount(), 0u);
}

// Kept for review beside the build, never committed; only when asked (BRIMVALE_TEST_PICTURES=1).
void savePicture(QWidget& widget, const QString& name)
{
    if (qEnvironmentVariable("BRIMVALE_TEST_PICTURES") != QLatin1String("1"))
        return;
    const QString folder = QStringLiteral(BRIMVALE_BINARY_DIR "/test-output/settings");
    QDir().mkpath(folder);
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    // Rendering with DrawChildren alone leaves out the widget's own background, and a new QImage
    // holds undefined pixels, so the window colour is filled in first.
    image.fill(widget.palette().window().color());
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

TEST(ModuleSettingsPage, buildsForEveryModuleOfTheApplication)
{
    TestSupport::TestServices test;
    Testing::FakePermissionEnvironment fake;
    test.permissions = fake.environment();
    test.makeRegistry([](const NotchKit::AppServices& services) { return makeAllModules(services); });
    SettingsRouter router;
    // Has to be changed together with makeAllModules() when a module is added or removed. Being an
    // assertion, it stops the test before any page is built from an unexpected list.
    ASSERT_EQ(test.registry->modules().size(), 13u);
    for (HubCore::HubModule* module : test.registry->modules()) {
        SCOPED_TRACE(module->id().toStdString());
        ModuleSettingsPage page(*module, test.services(), router);
        page.resize(640, 1100);
        page.show();
        Testing::settlePermissions();
        EXPECT_EQ(page.titleLabel()->text(), module->displayName());
        // Compares two booleans, so it fails both when the section is missing and when an empty
        // one is shown.
        EXPECT_EQ(page.permissionsSection() != nullptr, !module->requiredPermissions().isEmpty());
        for (const HubPermission permission : module->requiredPermissions()) {
            // A missing card ends the whole test, not just this module's round, because the status
            // check after it would have little meaning.
            ASSERT_NE(page.permissionCard(permission), nullptr);
            EXPECT_TRUE(page.status(permission).has_value()) << "read once shown";
        }
        savePicture(page, module->id());
        // Hiding ends the re-reading, so nothing of this page is left on the scheduler that the
        // next module's page shares.
        page.hide();
    }
}

} // namespace
} // namespace Brimvale
