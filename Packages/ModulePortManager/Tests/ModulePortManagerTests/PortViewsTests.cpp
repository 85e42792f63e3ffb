/*
 * Drives the expanded page, its rows and the settings page over a monitor whose scanner, process
 * controller and clock are fakes. A test asks for a refresh and then supplies the answer itself,
 * so each state in between can be inspected. Clicks go through the real widgets, and their effect
 * is read back from the monitor, the settings, the sent signals or the recorded haptics. Rows are
 * fetched from the page anew at each step, because their content follows the monitor's state.
 */
#include "PortFakes.h"

#include <ModulePortManager/Models/PortSettings.h>
#include <ModulePortManager/Monitoring/PortMonitor.h>
#include <ModulePortManager/Views/PortExpandedView.h>
#include <ModulePortManager/Views/PortRow.h>
#include <ModulePortManager/Views/PortSettingsView.h>

#include <HubDesign/Components/IslandEnvironment.h>
#include <HubDesign/Components/NotchEmptyState.h>
#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/PillButton.h>
#include <HubDesign/Tokens/HubColor.h>

#include <HubCore/Platform/InMemoryDefaults.h>

#include <TestSupport/ExpectedMessages.h>
#include <TestSupport/FakeHapticPerformer.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace PortTests;
using HubDesign::PillButton;
using ModulePortManager::PortExpandedView;
using ModulePortManager::PortRow;
using ModulePortManager::PortSettingsView;
using ModulePortManager::StopState;

namespace {

// Keeps the order of the row's buttons, as kindsOf does, so the two lists can be read side by
// side.
QStringList labelsOf(const PortRow& row)
{
    QStringList labels;
    for (const PillButton* button : row.buttons())
        labels << button->text();
    return labels;
}

QList<PillButton::Kind> kindsOf(const PortRow& row)
{
    QList<PillButton::Kind> kinds;
    for (const PillButton* button : row.buttons())
        kinds << button->kind();
    return kinds;
}

// Collects the text of every label below the empty state, so a check does not depend on which
// label shows the title and which the hint. The state must not be null; callers check the page's
// content first.
QStringList emptyStateTexts(const HubDesign::NotchEmptyState* state)
{
    QStringList texts;
    for (const QLabel* label : state->findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

} // namespace

TEST(PortExpandedView, showsTheSpinnerThenWhyThereAreNoRowsThenTheRows)
{
    HubCore::InMemoryDefaults defaults;
    MonitorRig rig(defaults);
    rig.settings.setNotifiesFavoritePorts(false);
    rig.monitor->start();
    TestSupport::ExpectedMessages expected;
    expected.expect(QtCriticalMsg, QRegularExpression(QStringLiteral("^Port scan failed:")));
    PortExpandedView page(*rig.monitor);
    // No scan has been answered yet, so the page cannot tell an empty list from one still to come
    // and shows the spinner.
    EXPECT_EQ(page.content(), PortExpandedView::Content::loading);
    ASSERT_NE(page.spinner(), nullptr);

    rig.monitor->refresh();
    // An empty answer is a successful scan without ports. It has to look different from the failed
    // scan that follows.
    rig.scanner->answerAll({});
    ASSERT_EQ(page.content(), PortExpandedView::Content::empty);
    EXPECT_TRUE(emptyStateTexts(page.emptyState()).contains(QStringLiteral("No listening ports")));
    EXPECT_TRUE(
        emptyStateTexts(page.emptyState()).contains(QStringLiteral("Start a development server and it shows up here.")));

    rig.monitor->refresh();
    // With no entries left over from an earlier scan, a failure takes the place of the empty
    // message.
    rig.scanner->answer(std::unexpected(HubCore::ProcessRunnerError::launchFailed(QStringLiteral("no lsof"))));
    ASSERT_EQ(page.content(), PortExpandedView::Content::failed);
    EXPECT_TRUE(emptyStateTexts(page.emptyState()).contains(QStringLiteral("Could not read the port list")));

    rig.monitor->refresh();
    // The scan names 5173 first, yet the first row shows 3000: the rows are ordered by port and
    // not by arrival.
    rig.scanner->answerAll({listening(5173, 10), listening(3000, 11)});
    ASSERT_EQ(page.content(), PortExpandedView::Content::rows);
    ASSERT_EQ(page.rows().size(), 2);
    EXPECT_EQ(page.rows()[0]->portLabel()->text(), QStringLiteral(":3000"));
    EXPECT_EQ(page.emptyState(), nullptr);

    // A failure with entries still shows the list.
    rig.monitor->refresh();
    rig.scanner->answer(std::unexpected(HubCore::ProcessRunnerError::timedOut()));
    EXPECT_TRUE(rig.monitor->scanFailed());
    EXPECT_EQ(page.content(), PortExpandedView::Content::rows);
}

TEST(PortRow, offersTheButtonsItsProtectionAndStopStateAllow)
{
    using Kind = PillButton::Kind;
    struct Row {
        const char* name;
        bool isProtected;
        std::optional<StopState> state;
        QStringList labels;
        QList<Kind> kinds;
        bool browser;
    };
    // Protection outranks the stop state, so a protected port stays "Locked" even while stopping.
    // The browser button appears only on an unprotected port with no stop state at all; a failed
    // stop hides it too. Labels and kinds belong together by position, as in "Cancel" with neutral
    // and "Force Stop" with destructive.
    const Row rows[] = {
        {"protected", true, std::nullopt, {"Locked"}, {Kind::disabled}, false},
        {"protected while stopping", true, StopState::stopping, {"Locked"}, {Kind::disabled}, false},
        {"no stop", false, std::nullopt, {"Stop"}, {Kind::destructive}, true},
        {"stopping", false, StopState::stopping, {"Stopping…"}, {Kind::disabled}, false},
        {"needs force",
         false,
         StopState::needsForce,
         {"Cancel", "Force Stop"},
         {Kind::neutral, Kind::destructive},
         false},
        {"failed", false, StopState::failed, {"Try Again"}, {Kind::destructive}, false},
    };
    HubCore::InMemoryDefaults defaults;
    MonitorRig rig(defaults);
    TestSupport::FakeHapticPerformer haptics;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The fake describer fills in an ordinary entry, and only the protection is then set by
        // the case.
        PortEntry entry = FakeDescriber()(listening(3000, 10));
        entry.isProtected = row.isProtected;
        const PortRow portRow(entry, row.state, *rig.monitor, haptics);
        EXPECT_EQ(labelsOf(portRow), row.labels);
        EXPECT_EQ(kindsOf(portRow), row.kinds);
        ASSERT_EQ(portRow.browserButton() != nullptr, row.browser);
        if (row.browser) {
            EXPECT_EQ(portRow.browserButton()->accessibleName(), QStringLiteral("Open in browser"));
            EXPECT_EQ(portRow.browserButton()->size(), QSize(30, 30));
        }
        if (row.isProtected) {
            EXPECT_EQ(portRow.buttons()[0]->systemImage(), QStringLiteral("lock.fill"));
        }
    }
}

TEST(PortRow, namesAProcessThatCouldNotBeReadByItsOwner)
{
    PortEntry unread;
    // This is the form of a port known only from the kernel: pid 0, no command, but a uid and its
    // account name. With no command to show, the title falls back to the account.
    unread.port = {9002, {QStringLiteral("*")}, 0, {}, 65534, QStringLiteral("nobody")};
    EXPECT_EQ(PortRow::processTitle(unread), QStringLiteral("nobody"));
    PortEntry named = FakeDescriber()(listening(3000, 10));
    EXPECT_EQ(PortRow::processTitle(named), QStringLiteral("node"));
}

TEST(PortRow, buttonsDriveTheMonitorAndForceStopPlaysTheHapticFirst)
{
    HubCore::InMemoryDefaults defaults;
    MonitorRig rig(defaults);
    rig.settings.setNotifiesFavoritePorts(false);
    // Process 10 is registered as alive and the test never ends it, so the stop below runs through
    // its whole wait.
    rig.controller->alive = {{10, true}};
    rig.monitor->start();
    rig.monitor->refresh();
    rig.scanner->answerAll({listening(8080, 10)});
    TestSupport::FakeHapticPerformer haptics;
    PortExpandedView page(*rig.monitor, nullptr, &haptics);
    // The pid comes first and the port second.
    const QString id = QStringLiteral("10:8080");

    QTest::mouseClick(page.rows()[0]->browserButton(), Qt::LeftButton);
    EXPECT_EQ(rig.opened, std::vector<QUrl>{QUrl(QStringLiteral("http://localhost:8080"))});

    // Without a stop state the row's only button is "Stop".
    page.rows()[0]->buttons()[0]->click();
    EXPECT_EQ(rig.monitor->stopState(id), StopState::stopping);
    EXPECT_EQ(labelsOf(*page.rows()[0]), QStringList{QStringLiteral("Stopping…")}) << "the row follows the state";
    // Long enough to pass the grace period, after which the row offers "Cancel" and "Force Stop".
    rig.scheduler.advance(3.5);
    ASSERT_EQ(rig.monitor->stopState(id), StopState::needsForce);
    // The ordinary stop plays no haptic; only the forced one below does.
    EXPECT_EQ(haptics.count(), 0u);
    // Index 1 is "Force Stop"; index 0 would cancel.
    page.rows()[0]->buttons()[1]->click();
    EXPECT_EQ(haptics.played(), std::vector<HubDesign::HapticPattern>{HubDesign::HapticPattern::alignment});
    // Signal 9 is SIGKILL, sent to process 10 as the latest signal.
    EXPECT_EQ(rig.controller->sent.back(), (FakeProcessController::Signal{10, 9}));
}

TEST(PortRow, writesTheProcessTitleAndScopeAsOnePlainLine)
{
    struct Row {
        const char* name;
        QString command;
        std::optional<QString> appName;
        QStringList addresses;
        QString title;
        QString scope;
    };
    // The application's name is added after the command only if there is one and it differs, so
    // "code" from "code" stays a single word. A line break becomes a space and markup is shown as
    // typed. One address outside loopback is enough for "Open to the network", even beside
    // 127.0.0.1.
    const Row rows[] = {
        {"no application", "node", std::nullopt, {"127.0.0.1", "::1"}, "node", "This computer only"},
        {"application of the same name", "code", QStringLiteral("code"), {"*"}, "code", "Open to the network"},
        {"another application",
         "node",
         QStringLiteral("Code"),
         {"127.0.0.1", "192.168.1.2"},
         "node · Code",
         "Open to the network"},
        {"markup and a line break",
         "<i>x</i>\ny",
         QStringLiteral("<b>App</b>"),
         {"::1"},
         "<i>x</i> y · <b>App</b>",
         "This computer only"},
    };
    HubCore::InMemoryDefaults defaults;
    MonitorRig rig(defaults);
    TestSupport::FakeHapticPerformer haptics;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PortEntry entry = FakeDescriber()(listening(4000, 10, row.command, row.addresses));
        entry.appName = row.appName;
        const PortRow portRow(entry, std::nullopt, *rig.monitor, haptics);
        EXPECT_EQ(portRow.titleText()->text(), row.title);
        EXPECT_EQ(portRow.scope()->text(), row.scope);
        EXPECT_GE(portRow.portLabel()->minimumWidth(), 62);
        // Plain text keeps the label from reading anything in its text as markup.
        EXPECT_EQ(portRow.portLabel()->textFormat(), Qt::PlainText);
        EXPECT_EQ(portRow.icon()->size(), QSize(30, 30)) << "the terminal tile without an icon";
    }

    // Increased contrast brightens the scope line.
    QWidget host;
    auto* environment = new HubDesign::IslandEnvironment(&host);
    // The environment is installed before the row is created, and the same row must then take on
    // the new colour when the contrast changes, without being built again.
    HubDesign::IslandEnvironment::install(&host, environment);
    auto* portRow = new PortRow(FakeDescriber()(listening(4000, 10)), std::nullopt, *rig.monitor, haptics, &host);
    EXPECT_EQ(portRow->scope()->color(), HubDesign::HubColor::Notch::textTertiary(false));
    environment->setIncreasesContrast(true);
    EXPECT_EQ(portRow->scope()->color(), HubDesign::HubColor::Notch::textTertiary(true));
}

TEST(PortExpandedView, countsEachVisiblePageOnce)
{
    HubCore::InMemoryDefaults defaults;
    MonitorRig rig(defaults);
    rig.monitor->start();
    PortExpandedView first(*rig.monitor);
    PortExpandedView second(*rig.monitor);
    first.show();
    second.show();
    // Showing a page that is already visible must not count it a second time. The doubled hide
    // below is the counterpart: it must not take the count below zero.
    first.show();
    EXPECT_EQ(rig.monitor->visibleViewCount(), 2);
    first.hide();
    second.hide();
    second.hide();
    EXPECT_EQ(rig.monitor->visibleViewCount(), 0);
    {
        // The block destroys this page while it is still shown, with no call to hide() before.
        PortExpandedView third(*rig.monitor);
        third.show();
        EXPECT_EQ(rig.monitor->visibleViewCount(), 1);
    }
    EXPECT_EQ(rig.monitor->visibleViewCount(), 0) << "a page destroyed on screen leaves the count";
}

TEST(PortSettingsView, readsANewPortOnlyFromPlainDigitsInRange)
{
    struct Row {
        QString text;
        std::optional<std::int64_t> port;
    };
    const QList<std::int64_t> favorites{3000, 8000};
    // Blanks around the number are trimmed, including a no-break space, and a plus sign or a
    // leading zero is accepted, unlike in PortQuery::portFromID, which refuses "+80". A blank
    // inside, a newline, digits outside ASCII and a number too large for 64 bits are refused. 3000
    // is valid in itself but already a favourite.
    const Row rows[] = {
        {" 8080 ", 8080},
        {"\t8080\u00A0", 8080},
        {"+8080", 8080},
        {"08080", 8080},
        {"1", 1},
        {"65535", 65535},
        {"0", std::nullopt},
        {"65536", std::nullopt},
        {"-1", std::nullopt},
        {"80a", std::nullopt},
        {"80 80", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"8080\n", std::nullopt},
        {QStringLiteral("\u0668\u0660\u0668\u0660"), std::nullopt},
        {QString(30, QLatin1Char('9')), std::nullopt},
        {"3000", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(PortSettingsView::newPort(row.text, favorites), row.port);
    }
}

TEST(PortSettingsView, writesTheSwitchesAndEditsTheFavourites)
{
    HubCore::InMemoryDefaults defaults;
    MonitorRig rig(defaults);
    // Set before the page is built, so its first rows come from this list and not from the eight
    // defaults.
    rig.settings.setFavoritePorts({3000, 5173});
    PortSettingsView page(*rig.monitor);
    EXPECT_TRUE(page.favoritesSwitch()->isChecked());
    EXPECT_FALSE(page.othersSwitch()->isChecked());
    EXPECT_EQ(page.portField()->placeholderText(), QStringLiteral("3000"));

    // Each click flips a switch from its starting value: other ports go from off to on, favourites
    // from on to off. Both results are read from the store, so the page has to write them through.
    page.othersSwitch()->click();
    page.favoritesSwitch()->click();
    EXPECT_EQ(defaults.boolValue(ModulePortManager::PortSettings::notifiesOtherPortsKey), true);
    EXPECT_EQ(defaults.boolValue(ModulePortManager::PortSettings::notifiesFavoritePortsKey), false);

    ASSERT_EQ(page.favoriteRows().size(), 2);
    // Rows follow the order of the list, and the accessible name carries the port because the
    // remove buttons need telling apart.
    EXPECT_EQ(page.favoriteRows()[1].remove->accessibleName(), QStringLiteral("Remove port 5173"));
    EXPECT_FALSE(page.addButton()->isEnabled());

    QTest::keyClicks(page.portField(), QStringLiteral("80x"));
    EXPECT_FALSE(page.addButton()->isEnabled());
    // Return has to respect the same check as the disabled button: nothing is added.
    QTest::keyClick(page.portField(), Qt::Key_Return);
    EXPECT_EQ(page.portField()->text(), QStringLiteral("80x")) << "an invalid text stays as typed";

    page.portField()->setText(QStringLiteral("3000"));
    EXPECT_FALSE(page.addButton()->isEnabled()) << "already a favourite";
    page.portField()->setText(QStringLiteral(" 4200 "));
    ASSERT_TRUE(page.addButton()->isEnabled());
    // Return adds the port just as the button does. The blanks are trimmed, the field is cleared,
    // and 4200 lands between 3000 and 5173 because adding sorts the list.
    QTest::keyClick(page.portField(), Qt::Key_Return);
    EXPECT_TRUE(page.portField()->text().isEmpty());
    EXPECT_EQ(rig.settings.favoritePorts(), (QList<std::int64_t>{3000, 4200, 5173}));

    page.portField()->setText(QStringLiteral("80"));
    page.addButton()->click();
    EXPECT_EQ(rig.settings.favoritePorts(), (QList<std::int64_t>{80, 3000, 4200, 5173}));
    ASSERT_EQ(page.favoriteRows().size(), 4);
    // 80 is the smallest port, so its row appears first although it was added last.
    EXPECT_EQ(page.favoriteRows()[0].port, 80);

    // Each removal moves the next port up to index 0, so the row is fetched again every time: 80,
    // 3000, 4200, then 5173.
    for (int i = 0; i < 4; ++i)
        page.favoriteRows()[0].remove->click();
    EXPECT_TRUE(rig.settings.favoritePorts().isEmpty()) << "the defaults do not come back";
    EXPECT_TRUE(page.favoriteRows().isEmpty());
    page.portField()->setText(QStringLiteral("3000"));
    EXPECT_TRUE(page.addButton()->isEnabled()) << "a removed favourite can be added again";
}
