/*
 * Checks that the notch settings page and its behaviour section mirror the stored island settings
 * in both directions: a control writes its key at once, and a change made elsewhere shows in the
 * control. Many tests are tables whose rows name a control or a state with the expected result,
 * run in a loop that traces the row. Controls that depend on another setting are disabled but keep
 * their value. Sampling for the top row runs only while the page is shown, which a counting reader
 * makes visible.
 */
#include "SettingsFixture.h"

#include <App/Settings/IslandBehaviorSection.h>
#include <App/Settings/IslandPreviewStrip.h>
#include <App/Settings/IslandStripEditor.h>
#include <App/Settings/NotchSettingsPage.h>
#include <App/Settings/StripEditor/StripStaticRow.h>

#include <NotchKit/State/NotchSettings.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace Brimvale {
namespace {

using NotchKit::FocusPeekLevel;
using NotchKit::NotchSettings;
using SettingsFixture::choices;
using SettingsFixture::choose;
using SettingsFixture::Services;

// `services` is declared before `page` because the page is built from it; the same order destroys
// the page first, while the settings it uses still exist.
struct Page {
    Services services{SettingsFixture::fakeModules({QStringLiteral("servers"), QStringLiteral("calendar")})};
    NotchSettingsPage page{services.test.services(), services.stripEnvironment()};

    HubCore::InMemoryDefaults& defaults() { return services.test.defaults; }
    NotchSettings& settings() { return services.settings(); }
};

TEST(NotchSettingsPage, EverySwitchStoresItsKeyAtOnce)
{
    struct Case {
        const char* title;
        // A pointer to the page's accessor lets each row name its switch, to be called on the
        // fixture's page inside the loop.
        QCheckBox* (NotchSettingsPage::*toggle)() const;
        const char* key;
        // The value the switch shows when nothing is stored under the key.
        bool standard;
    };
    const Case cases[] = {
        {"Notifications only", &NotchSettingsPage::notificationOnlySwitch, "notch.notificationOnly", false},
        {"Hide over full screen apps", &NotchSettingsPage::hidesInFullscreenSwitch, "notch.hidesInFullscreen", true},
        {"Internet connection", &NotchSettingsPage::networkSwitch, "notch.announcesNetworkChanges", true},
        {"Charger", &NotchSettingsPage::powerSwitch, "notch.announcesPowerChanges", true},
        {"Downloads", &NotchSettingsPage::downloadsSwitch, "notch.announcesDownloads", false},
        {"Camera and microphone", &NotchSettingsPage::deviceUsageSwitch, "notch.announcesDeviceUsage", false},
    };
    Page fixture;
    const auto internet = [&fixture] { return fixture.page.internetCheckSwitch()->toggle(); };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.key);
        QCheckBox* toggle = (fixture.page.*row.toggle)();
        EXPECT_EQ(toggle->text(), QLatin1String(row.title));
        EXPECT_EQ(toggle->isChecked(), row.standard);
        // Two clicks write the opposite and then the standard value again, so each row leaves the
        // shared page as it found it. The internet check after the loop relies on this, since it
        // can be changed only while network changes are announced.
        toggle->click();
        EXPECT_EQ(fixture.defaults().boolValue(QLatin1String(row.key)), !row.standard);
        toggle->click();
        EXPECT_EQ(fixture.defaults().boolValue(QLatin1String(row.key)), row.standard);
    }
    // The internet check is changeable while network changes are announced (the default).
    EXPECT_EQ(internet()->text(), QStringLiteral("Also check the internet"));
    internet()->click();
    EXPECT_EQ(fixture.defaults().boolValue(QStringLiteral("notch.checksInternet")), true);
}

TEST(NotchSettingsPage, TheInternetCheckWaitsForNetworkAnnouncementsAndKeepsItsValue)
{
    Page fixture;
    QCheckBox* internet = fixture.page.internetCheckSwitch()->toggle();
    // Switches the check on first, so that keeping its value can be told apart from falling back
    // to the standard one.
    internet->click();
    ASSERT_TRUE(fixture.settings().checksInternet());

    fixture.page.networkSwitch()->click();
    EXPECT_FALSE(fixture.page.internetCheckSwitch()->isEnabled());
    EXPECT_TRUE(internet->isChecked()) << "greyed out with its value";
    // QCheckBox::click() has no effect on a disabled button, so neither the tick nor the stored
    // value may change here.
    internet->click();
    EXPECT_EQ(fixture.defaults().boolValue(QStringLiteral("notch.checksInternet")), true)
        << "a disabled switch writes nothing";

    // Turned back on elsewhere, the switch is changeable again with the value it had.
    fixture.settings().setAnnouncesNetworkChanges(true);
    EXPECT_TRUE(fixture.page.internetCheckSwitch()->isEnabled());
    EXPECT_TRUE(internet->isChecked());
}

TEST(NotchSettingsPage, TheInternetCheckNamesTheHostItAsks)
{
    struct Case {
        const char* name;
        // Empty means that the key is left out altogether, so the page has to use its standard
        // origin.
        std::optional<QString> stored;
        // The text names only the host. For the second row the scheme and port 8080 are dropped
        // from the stored origin, leaving check.example.net.
        QString host;
    };
    const Case cases[] = {
        {"standard origin", std::nullopt, QStringLiteral("captive.apple.com")},
        {"stored origin", QStringLiteral("http://check.example.net:8080"), QStringLiteral("check.example.net")},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Services services;
        // Stored before the page is built, so the page starts out with this origin.
        if (row.stored)
            services.test.defaults.setString(QStringLiteral("notch.internetCheckOrigin"), *row.stored);
        NotchSettingsPage page(services.test.services(), services.stripEnvironment());
        EXPECT_EQ(page.internetCheckSwitch()->descriptionLabel()->text(),
                  QStringLiteral("Every 30 seconds, asks the connectivity check page on %1 whether the internet "
                                 "answers. Nothing else is sent.")
                      .arg(row.host));
    }
}

TEST(NotchSettingsPage, ShowsTheDownloadsWarningOnlyWhileAnnouncedAndUnreadable)
{
    struct Case {
        bool announces;
        bool unreadable;
        bool shown;
    };
    // All four combinations, of which only the one with both flags set shows the warning. It
    // stands last on purpose: the step after the loop needs both flags still on.
    const Case cases[] = {{false, false, false}, {true, false, false}, {false, true, false}, {true, true, true}};
    Page fixture;
    HubDesign::SettingsRow* warning = fixture.page.downloadsWarningRow();
    EXPECT_EQ(warning->titleLabel()->text(), QStringLiteral("The Downloads folder cannot be read"));
    EXPECT_EQ(warning->control(), nullptr) << "no desktop page for folder access is known, so no button";
    EXPECT_NE(warning->symbolLabel(), nullptr);
    for (const Case& row : cases) {
        SCOPED_TRACE(testing::Message() << row.announces << row.unreadable);
        fixture.settings().setAnnouncesDownloads(row.announces);
        fixture.settings().setDownloadsFolderUnreadable(row.unreadable);
        // Uses isHidden() because the page itself is never shown here: isVisible() would be false
        // for every row, while isHidden() tells whether this row was hidden explicitly.
        EXPECT_EQ(!warning->isHidden(), row.shown);
    }
    // Turning Downloads off takes the warning away before the announcer clears its flag.
    fixture.page.downloadsSwitch()->click();
    EXPECT_TRUE(warning->isHidden());
    EXPECT_TRUE(fixture.settings().downloadsFolderUnreadable());
}

TEST(NotchSettingsPage, ShowOnOffersTheThreeModesInOrderAndStoresTheChoice)
{
    Page fixture;
    QComboBox* picker = fixture.page.displayModePicker();
    EXPECT_EQ(choices(picker), (QStringList{QStringLiteral("Screen with a notch"), QStringLiteral("Main screen"),
                                            QStringLiteral("All screens")}));
    // In the order of the picker's entries, so the picker's index also finds the stored text.
    const char* stored[] = {"notchOnly", "mainScreen", "allScreens"};
    // Each step picks another entry than the one before, so each has to write anew. Entry 2 comes
    // up twice, once at the start and once after the others.
    for (const int index : {2, 1, 0, 2}) {
        choose(picker, index);
        EXPECT_EQ(fixture.defaults().stringValue(QStringLiteral("notch.displayMode")), QLatin1String(stored[index]));
    }

    // A stored mode that names no case reads as the first, and its raw value stays.
    Services services;
    services.test.defaults.setString(QStringLiteral("notch.displayMode"), QStringLiteral("sideways"));
    // The settings object inside `services` existed before the raw value was stored, so a new one
    // is made that starts from it and is put in its place. It is declared before the page and so
    // outlives it.
    NotchSettings settings(&services.test.defaults);
    NotchKit::AppServices made = services.test.services();
    made.islandSettings = &settings;
    NotchSettingsPage page(made, services.stripEnvironment());
    EXPECT_EQ(page.displayModePicker()->currentText(), QStringLiteral("Screen with a notch"));
    // Showing the fallback in the picker must not count as a choice, or merely opening the page
    // would overwrite the stored text.
    EXPECT_EQ(services.test.defaults.stringValue(QStringLiteral("notch.displayMode")), QStringLiteral("sideways"));
}

TEST(IslandBehaviorSection, EveryPickerListsItsChoicesInOrderAndStoresThePick)
{
    struct Case {
        const char* key;
        QComboBox* (IslandBehaviorSection::*picker)() const;
        // Parallel lists: the entry at one index of `texts` must store the text at the same index
        // of `stored`. With "A moment" at index 1, the key receives "relaxed".
        QStringList texts;
        QStringList stored;
    };
    const Case cases[] = {
        {"notch.openTrigger",
         &IslandBehaviorSection::openTriggerPicker,
         {QStringLiteral("When the pointer rests on the notch"), QStringLiteral("Only when clicked")},
         {QStringLiteral("hover"), QStringLiteral("click")}},
        {"notch.hoverDelay",
         &IslandBehaviorSection::hoverDelayPicker,
         {QStringLiteral("Briefly"), QStringLiteral("A moment"), QStringLiteral("A little longer")},
         {QStringLiteral("quick"), QStringLiteral("relaxed"), QStringLiteral("slow")}},
        {"notch.motionStyle",
         &IslandBehaviorSection::motionStylePicker,
         {QStringLiteral("Lively"), QStringLiteral("Calm")},
         {QStringLiteral("lively"), QStringLiteral("calm")}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.key);
        // New services for each row, so every picker starts with nothing stored and stands at its
        // first entry.
        Services services;
        IslandBehaviorSection section(services.settings());
        QComboBox* picker = (section.*row.picker)();
        EXPECT_EQ(choices(picker), row.texts);
        EXPECT_EQ(picker->currentIndex(), 0);
        // Runs from the last entry to the first because the picker already stands at 0, and
        // picking that first would change nothing and so write nothing. With three entries the
        // picks are 2, 1, 0.
        for (qsizetype index = row.texts.size() - 1; index >= 0; --index) {
            choose(picker, int(index));
            EXPECT_EQ(services.test.defaults.stringValue(QLatin1String(row.key)), row.stored.at(index));
        }
    }
}

TEST(IslandBehaviorSection, WaitBeforeOpeningMattersOnlyOnHoverAndKeepsItsChoice)
{
    Services services;
    IslandBehaviorSection section(services.settings());
    // Moves the delay away from its first entry before it gets disabled, so a reset to that entry
    // would be noticed.
    choose(section.hoverDelayPicker(), 2);
    choose(section.openTriggerPicker(), 1);
    EXPECT_FALSE(section.hoverDelayPicker()->isEnabled());
    EXPECT_EQ(section.hoverDelayPicker()->currentText(), QStringLiteral("A little longer"));
    // Tries to pick the first entry while the picker is disabled. The setting must stay at the
    // slow delay chosen before.
    choose(section.hoverDelayPicker(), 0);
    EXPECT_EQ(services.settings().hoverDelay(), NotchKit::IslandHoverDelay::slow) << "a disabled picker writes nothing";

    // Back to opening on hover, which makes the delay matter again; the picker returns with its
    // earlier choice and not the one refused above.
    choose(section.openTriggerPicker(), 0);
    EXPECT_TRUE(section.hoverDelayPicker()->isEnabled());
    EXPECT_EQ(section.hoverDelayPicker()->currentText(), QStringLiteral("A little longer"));
}

TEST(IslandBehaviorSection, ShowsTheFocusNoticeOnlyWhileAFocusFilterHoldsTheIslandBack)
{
    struct Case {
        FocusPeekLevel level;
        bool hidesIndicators;
        bool shown;
        QString text;
    };
    // The notice shows when the level is anything but `all` or when indicators are hidden; either
    // is enough. The last row repeats the first to prove that the notice goes away again once the
    // filter is lifted.
    const Case cases[] = {
        {FocusPeekLevel::all, false, false, QStringLiteral("All notifications")},
        {FocusPeekLevel::all, true, true, QStringLiteral("All notifications")},
        {FocusPeekLevel::important, false, true, QStringLiteral("Important only")},
        {FocusPeekLevel::criticalOnly, false, true, QStringLiteral("Critical only")},
        {FocusPeekLevel::none, true, true, QStringLiteral("No notifications")},
        {FocusPeekLevel::all, false, false, QStringLiteral("All notifications")},
    };
    Services services;
    IslandBehaviorSection section(services.settings());
    EXPECT_EQ(section.focusNoticeRow()->titleLabel()->text(), QStringLiteral("A Focus filter is on"));
    // The filter changes the settings while the page is open; the row follows at once.
    for (const Case& row : cases) {
        SCOPED_TRACE(testing::Message() << NotchKit::toString(row.level).toStdString() << row.hidesIndicators);
        services.settings().setFocusPeekLevel(row.level);
        services.settings().setFocusHidesIndicators(row.hidesIndicators);
        EXPECT_EQ(!section.focusNoticeRow()->isHidden(), row.shown);
        // Checked in the hidden rows too: the label follows the level even while the notice cannot
        // be seen.
        EXPECT_EQ(section.focusLevelLabel()->text(), row.text);
    }
}

TEST(NotchSettingsPage, SamplesTheTopRowOnlyWhileShown)
{
    Page fixture;
    fixture.page.resize(700, 900);
    EXPECT_EQ(fixture.services.reader->samples, 0) << "nothing before the page shows";

    fixture.page.show();
    EXPECT_EQ(fixture.services.reader->samples, 1) << "the first values at once";
    // Each step of two seconds brings one more sample, so the one taken on showing becomes three.
    fixture.services.test.scheduler.advance(2);
    fixture.services.test.scheduler.advance(2);
    EXPECT_EQ(fixture.services.reader->samples, 3);

    fixture.page.hide();
    // Ten times the step used above, and still no sample may be added once the page is hidden.
    fixture.services.test.scheduler.advance(20);
    EXPECT_EQ(fixture.services.reader->samples, 3);
    EXPECT_FALSE(fixture.page.stripEditor()->preview()->isSampling());
    EXPECT_EQ(fixture.services.test.scheduler.pendingCount(), 0u) << "not even the row's clock ticks";

    fixture.page.show();
    // Showing the page again samples at once, without waiting for the next step: 3 becomes 4.
    EXPECT_EQ(fixture.services.reader->samples, 4);
}

TEST(NotchSettingsPage, PutsItsSectionsInOrderUnderTheIslandPreview)
{
    for (const int width : {560, 820}) {
        SCOPED_TRACE(width);
        Page fixture;
        // The focus level and the two Downloads settings bring up the focus notice and the folder
        // warning, so the order is checked, and the picture taken, with these optional rows
        // present.
        fixture.settings().setFocusPeekLevel(FocusPeekLevel::important);
        fixture.settings().setAnnouncesDownloads(true);
        fixture.settings().setDownloadsFolderUnreadable(true);
        // Only "calendar" is enabled, so the row must show module:calendar and nothing for
        // "servers".
        fixture.services.registry().setEnabled(true, QStringLiteral("calendar"));
        // The reader gets its values before show(), because the first sample is taken there and
        // the row is checked without advancing the clock.
        fixture.services.reader->memorySample = NotchKit::MemorySample{1000, 0, 0, 0, 4096, 4096 * 4000};
        fixture.services.reader->batteryState = NotchKit::BatteryState(0.8, false, false, false);
        fixture.page.resize(width, 1500);
        fixture.page.show();
        EXPECT_EQ(fixture.page.titleLabel()->text(), QStringLiteral("Notch"));
        // The display section's header is the live miniature.
        auto* display = qobject_cast<HubDesign::SettingsSection*>(fixture.page.previewStrip()->parentWidget());
        ASSERT_NE(display, nullptr);
        EXPECT_EQ(display->headerWidget(), fixture.page.previewStrip());
        // All three positions are mapped to the page, since the widgets have different parents and
        // their own y() values could not be compared.
        const int previewTop = fixture.page.previewStrip()->mapTo(&fixture.page, QPoint()).y();
        const int behaviorTop = fixture.page.behaviorSection()->mapTo(&fixture.page, QPoint()).y();
        const int topRowTop = fixture.page.stripEditor()->mapTo(&fixture.page, QPoint()).y();
        EXPECT_LT(previewTop, behaviorTop);
        EXPECT_LT(behaviorTop, topRowTop);
        EXPECT_EQ(fixture.page.stripEditor()->preview()->row()->shownCodes(NotchKit::IslandStripLayout::Side::leading),
                  (QStringList{QStringLiteral("module:calendar"), QStringLiteral("memory")}))
            << "live values from the first sample on";
        SettingsFixture::savePicture(fixture.page, QStringLiteral("notch-page-%1").arg(width));
    }
}

} // namespace
} // namespace Brimvale
