/*
 * Drives the General settings page through its widgets and compares them with the stored defaults
 * and the module registry, in both directions: a click must reach the store, and a change made
 * elsewhere must reach the page. Each test builds services first, then the router and welcome
 * controller, then the page that refers to them, so the page is destroyed first. The first two
 * tests use a single fake module; the last builds the full module list over fake permission
 * readings.
 */
#include <App/Settings/GeneralSettingsPage.h>

#include "FakePermissionEnvironment.h"
#include "SettingsFixture.h"

#include <App/MenuBar/MenuBarExtra.h>
#include <App/ModuleList.h>
#include <App/Onboarding/OnboardingWindowController.h>
#include <App/Settings/AppLanguage.h>
#include <App/Settings/ModuleToggleRow.h>

#include <HubCore/Module/ModuleRegistry.h>

#include <TestSupport/TestServices.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace Brimvale {
namespace {

using SettingsFixture::Services;

const QString languagesKey = QString(AppLanguage::storageKey);
const QString relaunchNote = QStringLiteral("Quit and reopen Brimvale to use the new language.");

// Asks isHidden() and not isVisible(), because most checks run on a page that was never shown,
// where isVisible() is false for every child.
bool footerShows(const HubDesign::SettingsSection& section, const QString& text)
{
    return !section.footerLabel()->isHidden() && section.footerLabel()->text() == text;
}

TEST(GeneralSettingsPage, theTraySwitchIsOnByDefaultStoresAtOnceAndFollowsTheSetting)
{
    Services s(SettingsFixture::fakeModules({QStringLiteral("one")}));
    SettingsRouter router;
    OnboardingWindowController welcome(s.test.services());
    GeneralSettingsPage page(s.test.services(), router, welcome);
    QCheckBox* toggle = page.trayIconSwitch()->toggle();
    EXPECT_EQ(toggle->text(), QStringLiteral("Show in the tray"));
    EXPECT_EQ(page.trayIconSwitch()->descriptionLabel()->text(),
              QStringLiteral("When hidden, open settings from the gear in the island, or start Brimvale again."));
    EXPECT_TRUE(toggle->isChecked()) << "no stored value reads as shown";
    EXPECT_FALSE(s.test.defaults.contains(MenuBarExtra::showsIconKey)) << "showing the page writes nothing";

    toggle->click();
    EXPECT_EQ(s.test.defaults.boolValue(MenuBarExtra::showsIconKey), false);
    EXPECT_FALSE(toggle->isChecked());

    // The tray menu or another page changes it while this page shows.
    s.test.defaults.setBool(MenuBarExtra::showsIconKey, true);
    EXPECT_TRUE(toggle->isChecked());
    // A string under a key that is read as a bool.
    s.test.defaults.setString(MenuBarExtra::showsIconKey, QStringLiteral("no"));
    EXPECT_TRUE(toggle->isChecked()) << "a value of another type reads as the default";
}

TEST(GeneralSettingsPage, storesOnlyTheLanguagesTheUserPicksAndThenShowsTheRelaunchNote)
{
    Services s(SettingsFixture::fakeModules({QStringLiteral("one")}));
    SettingsRouter router;
    OnboardingWindowController welcome(s.test.services());
    // Two entries with a region are stored on purpose. A pick writes a list of one plain code, so
    // any unwanted write of "tr" over "tr-TR", "en" would be noticed.
    s.test.defaults.setStringList(languagesKey, {QStringLiteral("tr-TR"), QStringLiteral("en")});
    auto page = std::make_unique<GeneralSettingsPage>(s.test.services(), router, welcome);
    QComboBox* picker = page->languagePicker();
    EXPECT_EQ(SettingsFixture::choices(picker), (QStringList{AppLanguage(AppLanguage::system).choiceText(),
                                                             QStringLiteral("English"), QStringLiteral("Türkçe")}));
    // "tr-TR" has no choice of its own and is shown as its language.
    EXPECT_EQ(picker->currentText(), QStringLiteral("Türkçe"));
    EXPECT_FALSE(page->languageChanged());
    EXPECT_FALSE(footerShows(*page->appearanceSection(), relaunchNote));

    // Picking the choice already shown changes nothing: the stored list stays as it was.
    Q_EMIT picker->activated(picker->currentIndex());
    EXPECT_EQ(s.test.defaults.stringListValue(languagesKey),
              (QStringList{QStringLiteral("tr-TR"), QStringLiteral("en")}));
    EXPECT_FALSE(page->languageChanged());

    // Shown by the program, not picked: nothing is stored either.
    picker->setCurrentIndex(1);
    // setCurrentIndex emits currentIndexChanged but not activated, which Qt keeps for choices made
    // by the user. A page that stored on the former would overwrite the list here.
    EXPECT_EQ(s.test.defaults.stringListValue(languagesKey),
              (QStringList{QStringLiteral("tr-TR"), QStringLiteral("en")}));
    // Back to the stored language, so that the first step below is a real change.
    picker->setCurrentIndex(2);

    struct Step {
        int index;
        // No value means the key itself is gone, which is how following the system is stored; an
        // empty list would be something else.
        std::optional<QStringList> stored;
    };
    // Starting from index 2, each step picks an index other than the one shown, since picking the
    // same one again is ignored.
    const Step steps[] = {
        {1, QStringList{QStringLiteral("en")}},
        {2, QStringList{QStringLiteral("tr")}},
        {0, std::nullopt},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.index);
        SettingsFixture::choose(picker, step.index);
        EXPECT_EQ(s.test.defaults.stringListValue(languagesKey), step.stored);
        EXPECT_EQ(s.test.defaults.contains(languagesKey), step.stored.has_value());
        EXPECT_TRUE(page->languageChanged());
        EXPECT_TRUE(footerShows(*page->appearanceSection(), relaunchNote)) << "the note stays once shown";
    }
    // The last step removed the key, so a language is picked again to give the new page something
    // to read.
    SettingsFixture::choose(picker, 2);

    // Made again, the page shows the stored choice and no note.
    page = std::make_unique<GeneralSettingsPage>(s.test.services(), router, welcome);
    EXPECT_EQ(page->languagePicker()->currentText(), QStringLiteral("Türkçe"));
    EXPECT_FALSE(page->languageChanged());
    EXPECT_FALSE(footerShows(*page->appearanceSection(), relaunchNote));
}

TEST(GeneralSettingsPage, listsEveryModuleInRegistryOrderWithTheWelcomeRowLast)
{
    TestSupport::TestServices test;
    Testing::FakePermissionEnvironment fake;
    // Goes in before makeRegistry passes the services to the module factory. The functions share
    // ownership of the fake's state, so they stay usable however long the services keep them.
    test.permissions = fake.environment();
    test.makeRegistry([](const NotchKit::AppServices& services) { return makeAllModules(services); });
    SettingsRouter router;
    OnboardingWindowController welcome(test.services());
    // Some on, some off: all are listed the same way.
    test.registry->setEnabled(true, test.registry->modules().at(2)->id());

    GeneralSettingsPage page(test.services(), router, welcome);
    EXPECT_EQ(page.titleLabel()->text(), QStringLiteral("General"));
    EXPECT_EQ(page.modulesSection()->headerLabel()->text(), QStringLiteral("Modules"));
    EXPECT_TRUE(
        footerShows(*page.modulesSection(),
                    QStringLiteral("Each module asks for the permissions it needs the first time you turn it on.")));
    const std::vector<HubCore::HubModule*>& modules = test.registry->modules();
    // The number of modules makeAllModules builds, so adding one there means changing it here. It
    // is asserted before the loop because at() must not be called past the end of the rows.
    ASSERT_EQ(page.moduleRows().size(), 13);
    for (std::size_t index = 0; index < modules.size(); ++index) {
        SCOPED_TRACE(modules[index]->id().toStdString());
        ModuleToggleRow* row = page.moduleRows().at(qsizetype(index));
        EXPECT_EQ(row->nameLabel()->text(), modules[index]->displayName());
        EXPECT_EQ(row->toggle()->isChecked(), test.registry->isEnabled(modules[index]->id()));
    }

    // Turning a module off elsewhere shows here at once.
    test.registry->setEnabled(false, modules.at(2)->id());
    // Index 2 is the module switched on above, so its row really has to change.
    EXPECT_FALSE(page.moduleRows().at(2)->toggle()->isChecked());

    EXPECT_EQ(page.welcomeButton()->text(), QStringLiteral("Show…"));
    auto* welcomeRow = qobject_cast<HubDesign::SettingsRow*>(page.welcomeButton()->parentWidget());
    ASSERT_NE(welcomeRow, nullptr);
    EXPECT_EQ(welcomeRow->titleLabel()->text(), QStringLiteral("Welcome window"));
    EXPECT_EQ(welcomeRow->descriptionLabel()->text(),
              QStringLiteral("Goes through the introduction and module choice again."));
    // "Show…" opens the welcome window; closing it records the welcome as seen.
    page.welcomeButton()->click();
    ASSERT_NE(welcome.window(), nullptr);
    welcome.window()->close();
    // The closed window is deleted through the event queue, and no event loop runs here, so the
    // deferred deletes are delivered by hand. Only then does window() become null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(welcome.window(), nullptr);
    EXPECT_EQ(test.defaults.boolValue(QStringLiteral("onboarding.completed")), true);

    // Tall enough for the whole page in the picture.
    page.resize(640, 1100);
    page.show();
    QCoreApplication::sendPostedEvents();
    SettingsFixture::savePicture(page, QStringLiteral("general-page"));
}

} // namespace
} // namespace Brimvale
