/*
 * Drives the updates section of the settings through its real buttons and switch, and reads back
 * what its labels and controls show. A click goes to the checker from the shared fixture, the
 * checker's status change comes back to the section, and the tests look at both ends. The cases
 * cover a run of manual checks ending in a download, the switch in both directions, and a checker
 * without a source.
 */
#include "UpdateCheckerFixture.h"

#include <App/Settings/UpdateSettingsSection.h>

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

namespace Brimvale {
namespace {

using namespace Testing;

// Which one control the status row shows.
enum class Control { download, checkNow, busy };

// Visibility is asked relative to the section, so a control counts when it is not hidden itself,
// whatever the state of the window around it. A wrong count is reported but does not stop the
// helper, which still returns a value for the caller to compare.
Control shownControl(const UpdateSettingsSection& section)
{
    const int shown = int(section.downloadButton()->isVisibleTo(&section))
                      + int(section.checkNowButton()->isVisibleTo(&section))
                      + int(section.busyIndicator()->isVisibleTo(&section));
    EXPECT_EQ(shown, 1) << "exactly one control at a time";
    if (section.downloadButton()->isVisibleTo(&section))
        return Control::download;
    return section.busyIndicator()->isVisibleTo(&section) ? Control::busy : Control::checkNow;
}

// A missing line and a hidden one both read as empty text, so callers need not tell them apart.
QString secondLine(const UpdateSettingsSection& section)
{
    const QLabel* line = section.statusRow()->descriptionLabel();
    return line && line->isVisibleTo(&section) ? line->text() : QString();
}

TEST(UpdateSettingsSection, followsTheCheckerFromCheckNowToDownload)
{
    CheckerFixture f;
    // Stored before the checker and the section exist, so the section shows this date from the
    // start. The switch stays off, which leaves the clicks below as the only source of checks.
    f.defaults.setDate(QString(UpdateChecker::lastCheckKey), f.wallNow().addSecs(-2 * 3600));
    UpdateChecker& checker = f.make();
    UpdateSettingsSection section(checker);
    section.resize(520, 240);
    section.show();

    // Asserted rather than expected because the lines below use the pointer; it is null for a
    // checker without a source.
    ASSERT_NE(section.enabledSwitch(), nullptr);
    EXPECT_EQ(section.headerLabel()->text(), QStringLiteral("Updates"));
    EXPECT_EQ(section.noteLabel(), nullptr);
    EXPECT_FALSE(section.enabledSwitch()->toggle()->isChecked());
    // An earlier run's last check shows under a status that starts afresh.
    EXPECT_EQ(section.statusRow()->titleLabel()->text(), QStringLiteral("Not checked yet"));
    EXPECT_EQ(secondLine(section), QStringLiteral("Last checked 2 hr ago"));
    EXPECT_EQ(shownControl(section), Control::checkNow);

    // One click on the check button and what the row shows afterwards. The steps share one
    // checker, so their order matters: the failure must keep the earlier date, and the next
    // success replaces it.
    struct Step {
        const char* name;
        TestSupport::HttpReply reply;
        QString status;
        QString lastChecked;
        Control control;
    };
    // The newer version comes last because it replaces the check button with the download button,
    // leaving nothing for another step to click.
    const Step steps[] = {
        {"failure", TestSupport::HttpReply::make(500, "down"),
         QStringLiteral("Couldn't reach GitHub. Try again later."), QStringLiteral("Last checked 2 hr ago"),
         Control::checkNow},
        {"up to date", TestSupport::HttpReply::make(200, releaseList("v1.2.0")),
         QStringLiteral("Brimvale is up to date"), QStringLiteral("Last checked just now"), Control::checkNow},
        {"newer", TestSupport::HttpReply::make(200, releaseList("v1.3.0")),
         QStringLiteral("Version 1.3.0 is available"), QStringLiteral("Last checked just now"), Control::download},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        f.feed.enqueue(step.reply);
        section.checkNowButton()->click();
        // The click returns before the reply is handled, so the busy state can be seen here;
        // finishCheck() then lets the reply in.
        EXPECT_EQ(section.statusRow()->titleLabel()->text(), QStringLiteral("Checking…"));
        EXPECT_EQ(shownControl(section), Control::busy);
        f.finishCheck();
        EXPECT_EQ(section.statusRow()->titleLabel()->text(), step.status);
        EXPECT_EQ(secondLine(section), step.lastChecked);
        EXPECT_EQ(shownControl(section), step.control);
        // Ages the last check by 90 s before the next step. Without it, the "just now" of the last
        // step could still come from the check before. No automatic check can start meanwhile, as
        // the switch is off.
        if (step.control == Control::checkNow)
            f.advance(90);
    }
    EXPECT_TRUE(f.poster.posted.empty());
    section.downloadButton()->click();
    EXPECT_EQ(f.opened, std::vector<QUrl>{releasePage(QStringLiteral("v1.3.0"))});
    // Renders the section once in its final state, so painting is exercised too.
    EXPECT_FALSE(section.grab().isNull());
}

TEST(UpdateSettingsSection, theSwitchTurnsTheDailyCheckOnAndOff)
{
    CheckerFixture f;
    UpdateChecker& checker = f.make();
    UpdateSettingsSection section(checker);
    section.show();
    EXPECT_EQ(secondLine(section), QString()) << "no successful check yet: no second line";

    // From the section to the checker: one click must reach the checker, the stored value and the
    // schedule.
    section.enabledSwitch()->toggle()->click();
    EXPECT_TRUE(checker.isEnabled());
    EXPECT_EQ(f.defaults.boolValue(QString(UpdateChecker::enabledKey)), true);
    EXPECT_TRUE(checker.hasScheduledCheck());

    // The other direction: the change is made on the checker, and the switch has to follow without
    // being clicked.
    checker.setEnabled(false);
    EXPECT_FALSE(section.enabledSwitch()->toggle()->isChecked()) << "the switch follows the checker";
    EXPECT_FALSE(checker.hasScheduledCheck());
}

TEST(UpdateSettingsSection, aBuildWithoutASourceShowsOnlyTheNote)
{
    struct Row {
        const char* name;
        QString version;
        bool hasRepository;
    };
    const Row rows[] = {{"no repository", QStringLiteral("1.2.0"), false},
                        {"version does not parse", QStringLiteral("nightly"), true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Declared before the section, so the section is destroyed first, while the checker it
        // refers to still exists.
        CheckerFixture f;
        UpdateSettingsSection section(f.make(row.version, row.hasRepository));
        section.show();
        // Without a source the switch and the status row are not created at all, rather than
        // hidden, so callers must expect null here.
        EXPECT_EQ(section.enabledSwitch(), nullptr);
        EXPECT_EQ(section.statusRow(), nullptr);
        ASSERT_NE(section.noteLabel(), nullptr);
        EXPECT_EQ(section.noteLabel()->text(),
                  QStringLiteral("This build doesn't name a place to look for new versions."));
        // The search also finds hidden children, so zero means that no download or check button
        // exists.
        EXPECT_EQ(section.findChildren<QPushButton*>().size(), 0);
    }
}

} // namespace
} // namespace Brimvale
