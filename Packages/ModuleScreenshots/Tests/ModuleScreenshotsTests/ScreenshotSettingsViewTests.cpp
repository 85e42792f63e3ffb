/*
 * Drives the screenshot settings page and its sorting section through real Qt widgets, then checks
 * what lands in the settings, the assistant and its index. A shared fixture builds an assistant
 * over a temporary folder, in-memory defaults and a hand-driven clock, and hands pages either
 * scripted dialog answers or the live dialogs. Clicks change settings or start index work at once,
 * while index answers arrive later through the event loop, so tests pump `wait` before they look
 * at results. The page refers to the fixture's assistant and is therefore declared after the
 * fixture, so that it is destroyed first.
 */
#include "FakeTextRecognizer.h"
#include "IndexTestSupport.h"

#include <ModuleScreenshots/Models/ScreenshotSettings.h>
#include <ModuleScreenshots/Pipeline/ScreenshotAssistant.h>
#include <ModuleScreenshots/Views/ScreenshotSettingsView.h>
#include <ModuleScreenshots/Views/ScreenshotSortingSection.h>
#include <ModuleScreenshots/Watching/ScreenshotFolder.h>

#include <HubDesign/Components/OneLineText.h>
#include <HubDesign/Components/SettingsForm.h>
#include <HubDesign/Components/SystemTextStyle.h>
#include <HubDesign/Tokens/HubStatus.h>

#include <HubCore/Platform/FileBookmark.h>
#include <HubCore/Platform/InMemoryDefaults.h>

#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/ManualScheduler.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace ModuleScreenshots;

namespace {

// Member order matters. `folder` is built from `dir`, and `settings` from `defaults`, so each
// source comes first. The assistant is declared after the settings, scheduler and poster it is
// given, so it is destroyed before them.
struct SettingsPageFixture {
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("Screenshots"));
    HubCore::InMemoryDefaults defaults;
    ScreenshotSettings settings{defaults};
    TestSupport::ManualScheduler scheduler;
    TestSupport::FakeActivityPoster poster;
    std::unique_ptr<ScreenshotAssistant> assistant;
    // The scripted folder dialog's answer; nullopt plays a cancelled dialog.
    std::optional<QString> chosenFolder;
    // Where the page last asked the folder dialog to open.
    QString askedStart;
    bool confirms = false;

    SettingsPageFixture()
    {
        QDir().mkpath(folder);
        ScreenshotAssistant::Environment environment;
        environment.recognizer = std::make_shared<FakeTextRecognizer>();
        // The index is a real database file in the temporary directory, so counting and clearing
        // run against actual storage.
        environment.makeIndex = [this](QObject* context, auto answer) {
            ScreenshotIndex::open(dir.filePath(QStringLiteral("index.sqlite")), context, answer);
        };
        environment.activityCenter = &poster;
        environment.scheduler = &scheduler;
        environment.systemFolder = [this] { return folder; };
        assistant = std::make_unique<ScreenshotAssistant>(settings, QStringLiteral("screenshots"),
                                                          std::move(environment));
    }
    template <class Done>
    bool wait(const Done& done)
    {
        // The limit is twenty seconds of real time, independent of the manual clock, so a
        // condition that never comes true fails the test rather than hanging it.
        QDeadlineTimer deadline(20000);
        while (!done() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            // The manual clock moves only when told to. Each turn handles pending events, then
            // adds 0.05 to the clock, so delayed work runs without real waiting.
            scheduler.advance(0.05);
        }
        // The condition is asked once more, so one that came true on the last turn still counts.
        // `done` is called repeatedly and should have no side effects.
        return done();
    }
    bool start()
    {
        bool started = false;
        assistant->start([&] { started = true; });
        return wait([&] { return started; });
    }
    // Puts three one-byte files in the watched folder. Their content is no real image, which is
    // enough because the fake recognizer supplies the text. Nothing is indexed here; a test does
    // that by pressing the read button.
    bool indexThree()
    {
        for (int i = 0; i < 3; ++i) {
            QFile file(QDir(folder).filePath(QStringLiteral("Screenshot %1.png").arg(i)));
            if (!file.open(QIODevice::WriteOnly))
                return false;
            file.write("x");
        }
        return true;
    }
    std::unique_ptr<ScreenshotSettingsView> page()
    {
        // Both lambdas read the fixture when a dialog is asked for, not when the page is built, so
        // a test can change `chosenFolder` or `confirms` between clicks on the same page.
        return page(ScreenshotSettingsView::Dialogs{[this](QWidget*, const QString& start) {
                                                        askedStart = start;
                                                        return chosenFolder;
                                                    },
                                                    [this](QWidget*) { return confirms; }});
    }
    std::unique_ptr<ScreenshotSettingsView> page(ScreenshotSettingsView::Dialogs dialogs)
    {
        auto view = std::make_unique<ScreenshotSettingsView>(*assistant, std::move(dialogs));
        view->show();
        return view;
    }
};

TEST(ScreenshotSortingSection, ReadsAndWritesKeywordsAsTyped)
{
    // Each row gives the typed text, the list made from it and the text made from that list. Only
    // commas separate: a newline inside a word stays. Spaces, tabs and no-break spaces around a
    // keyword go. Empty parts are kept, so "a,,b" becomes three keywords and reads back as "a, ,
    // b", and an empty text gives one empty keyword, not an empty list.
    const struct {
        const char* typed;
        QStringList stored;
        const char* readBack;
    } cases[] = {
        {"fatura, invoice", {QStringLiteral("fatura"), QStringLiteral("invoice")}, "fatura, invoice"},
        {"  fatura \t,\u00a0invoice ", {QStringLiteral("fatura"), QStringLiteral("invoice")}, "fatura, invoice"},
        {"a,,b", {QStringLiteral("a"), QString(), QStringLiteral("b")}, "a, , b"},
        {"", {QString()}, ""},
        {"a,", {QStringLiteral("a"), QString()}, "a, "},
        {"new\nline", {QStringLiteral("new\nline")}, "new\nline"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QStringList stored = ScreenshotSortingSection::keywordsFrom(QString::fromUtf8(c.typed));
        EXPECT_EQ(stored, c.stored);
        // The text is rebuilt from the stored list, so spacing comes back as one space after each
        // comma, whatever was typed.
        EXPECT_EQ(ScreenshotSortingSection::keywordsText(stored), QString::fromUtf8(c.readBack));
    }
}

TEST(ScreenshotSortingSection, EditsTheRulesWhileSortingIsOn)
{
    HubCore::InMemoryDefaults defaults;
    ScreenshotSettings settings(defaults);
    ScreenshotSortingSection section(settings);
    section.show();
    // While sorting is off the rows may be missing or merely hidden; both are accepted.
    EXPECT_TRUE(section.ruleRows().isEmpty() || !section.ruleRows().first()->isVisible());
    EXPECT_FALSE(section.addButton()->isVisible());

    section.sortingSwitch()->toggle()->click();
    EXPECT_TRUE(settings.sortsIntoFolders());
    EXPECT_TRUE(section.addButton()->isVisible());
    // Rules can exist before any is added, so the later checks count from this number instead of
    // from zero.
    const int before = int(settings.rules().size());
    ASSERT_EQ(section.ruleRows().size(), before);
    section.addButton()->click();
    section.addButton()->click();
    ASSERT_EQ(settings.rules().size(), before + 2);
    // The two added rules sit at indexes `before` and `before + 1`. They are otherwise alike, so
    // their ids are what tells them apart.
    EXPECT_NE(settings.rules()[before].id, settings.rules()[before + 1].id);
    EXPECT_EQ(section.ruleRows().size(), before + 2);

    // The first field holds the folder name and the second the keywords. These are raw pointers,
    // so rebuilding the row while typing would leave them dangling.
    auto fields = section.ruleRows().last()->findChildren<QLineEdit*>();
    ASSERT_EQ(fields.size(), 2);
    QTest::keyClicks(fields[0], QStringLiteral("Receipts"));
    QTest::keyClicks(fields[1], QStringLiteral("receipt, slip"));
    EXPECT_EQ(settings.rules().last().folderName, QStringLiteral("Receipts"));
    EXPECT_EQ(settings.rules().last().keywords, (QStringList{QStringLiteral("receipt"), QStringLiteral("slip")}));
    // Focus can be judged only while the window is active, which a test session may not grant, so
    // an inactive window passes.
    EXPECT_TRUE(fields[1]->hasFocus() || !section.isActiveWindow()) << "typing never rebuilds the row";

    // The remove button is drawn in the design's destructive colour.
    const QImage removeIcon = section.ruleRows().last()->findChild<QToolButton*>()->icon().pixmap(14, 14).toImage();
    // Edge pixels of a drawn icon are partly transparent and their colour is less exact. The
    // search therefore keeps the most opaque pixel and compares that one. An empty icon leaves the
    // transparent start value, which fails the alpha check below.
    QColor strongest(Qt::transparent);
    for (int y = 0; y < removeIcon.height(); ++y) {
        for (int x = 0; x < removeIcon.width(); ++x) {
            if (removeIcon.pixelColor(x, y).alpha() > strongest.alpha())
                strongest = removeIcon.pixelColor(x, y);
        }
    }
    const QColor token = HubDesign::color(HubDesign::HubStatus::critical);
    EXPECT_GT(strongest.alpha(), 128);
    // The differences of the three channels are summed and may reach 6, which leaves room for
    // rounding: being off by 2 in each channel still passes.
    EXPECT_LE(std::abs(strongest.red() - token.red()) + std::abs(strongest.green() - token.green())
                  + std::abs(strongest.blue() - token.blue()),
              6)
        << strongest.name().toStdString();

    // Removing every rule stores an empty list.
    while (!section.ruleRows().isEmpty())
        section.ruleRows().first()->findChild<QToolButton*>()->click();
    EXPECT_TRUE(settings.rules().isEmpty());
    // A second settings object reads the same defaults afresh. Settings with nothing stored start
    // out with rules, so a stored empty list has to be told apart from no list, or the removed
    // rules would come back.
    EXPECT_TRUE(ScreenshotSettings(defaults).rules().isEmpty());
}

// The assistant is never started here, so this covers what the page shows and stores without a
// running index.
TEST(ScreenshotSettingsView, ShowsTheFolderAndKeepsItsEnablingRules)
{
    SettingsPageFixture f;
    auto page = f.page();
    EXPECT_FALSE(page->systemFolderButton()->isVisible());
    EXPECT_FALSE(page->folderWarning()->isVisible());
    EXPECT_FALSE(page->modelSwitch()->isEnabled());
    EXPECT_EQ(page->modelSwitch()->descriptionLabel()->text(),
              QStringLiteral(
                  "This computer has no on-device language model. Names come from the first line of text instead."));
    page->renameSwitch()->toggle()->click();
    EXPECT_TRUE(f.settings.renamesFiles());
    EXPECT_FALSE(page->modelSwitch()->isEnabled()) << "no model here, whatever renaming says";
    EXPECT_FALSE(page->indexButtons()->isEnabled()) << "not running";

    // Choosing: cancelled changes nothing; a folder is stored as a bookmark.
    page->chooseButton()->click();
    // `chosenFolder` is still nullopt at this point, so the click counts as cancelled.
    EXPECT_FALSE(f.settings.customFolderBookmark());
    const QString chosen = f.dir.filePath(QStringLiteral("Chosen"));
    QDir().mkpath(chosen);
    f.chosenFolder = chosen;
    page->chooseButton()->click();
    ASSERT_TRUE(f.settings.customFolderBookmark());
    EXPECT_EQ(HubCore::FileBookmark::fromData(*f.settings.customFolderBookmark())->pathText(), chosen);
    // A path under the home directory is shown with "~" in its place: with a home of /home/u,
    // /home/u/tmp/Chosen reads ~/tmp/Chosen. The temporary directory may lie on either side, so
    // both forms are covered.
    EXPECT_EQ(page->folderValue()->text(),
              chosen.startsWith(QDir::homePath()) ? QStringLiteral("~") + chosen.mid(QDir::homePath().size()) : chosen);
    EXPECT_TRUE(page->systemFolderButton()->isVisible());

    // The chosen folder deleted: the system folder shows, the button stays until pressed.
    ASSERT_TRUE(QDir(chosen).removeRecursively());
    page->chooseButton()->click();
    // With the bookmarked folder gone, the dialog opens at the default for the home directory, not
    // at the fixture's `systemFolder`.
    EXPECT_EQ(f.askedStart, ScreenshotFolder::systemDefault(QDir::homePath()));
    f.chosenFolder.reset();
    page->systemFolderButton()->click();
    EXPECT_FALSE(f.settings.customFolderBookmark());
    EXPECT_FALSE(page->systemFolderButton()->isVisible());
}

// The files exist before the assistant starts, and the count is still 0 afterwards: existing
// screenshots are read only on request.
TEST(ScreenshotSettingsView, ReadsAndClearsTheIndexWithProgress)
{
    SettingsPageFixture f;
    for (int i = 0; i < 3; ++i) {
        QFile file(QDir(f.folder).filePath(QStringLiteral("Screenshot %1.png").arg(i)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    bool started = false;
    f.assistant->start([&] { started = true; });
    ASSERT_TRUE(f.wait([&] { return started; }));
    auto page = f.page();
    EXPECT_TRUE(page->indexButtons()->isEnabled());
    EXPECT_FALSE(page->clearButton()->isEnabled()) << "nothing to clear";
    EXPECT_EQ(page->countValue()->text(), QStringLiteral("0"));

    std::vector<QString> labels;
    // Bound to the page: the assistant still says it changed when the fixture stops it.
    QObject::connect(f.assistant.get(), &ScreenshotAssistant::changed, page.get(), [&] {
        // Text in a hidden row is ignored; only labels that could be seen are collected.
        if (page->progressRow()->isVisible())
            labels.push_back(page->progressLabel()->text());
    });
    page->readButton()->click();
    // Reaching three is not enough. The backlog must be gone as well, because the progress row is
    // expected to be hidden right after.
    ASSERT_TRUE(f.wait([&] { return f.assistant->indexedCount() == 3 && !f.assistant->backlog(); }));
    ASSERT_FALSE(labels.empty());
    // Only the first label is compared, since how many updates follow depends on timing.
    EXPECT_EQ(labels.front(), QStringLiteral("Reading text\u2026 0 of 3"));
    EXPECT_FALSE(page->progressRow()->isVisible());
    EXPECT_TRUE(page->indexButtons()->isVisible());
    EXPECT_EQ(page->countValue()->text(), QLocale().toString(3));
    EXPECT_TRUE(page->clearButton()->isEnabled());

    f.confirms = false;
    page->clearButton()->click();
    // A search after the cancelled clear answers after anything the clear would have done.
    bool searched = false;
    f.assistant->index()->count(page.get(), [&](auto count) {
        searched = true;
        // A failed count shows up as -1, which can't be mistaken for a real number of rows.
        EXPECT_EQ(count.value_or(-1), 3) << "cancelled";
    });
    ASSERT_TRUE(f.wait([&] { return searched; }));
    f.confirms = true;
    page->clearButton()->click();
    ASSERT_TRUE(f.wait([&] { return f.assistant->indexedCount() == 0; }));
    EXPECT_FALSE(page->clearButton()->isEnabled());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(QFileInfo::exists(QDir(f.folder).filePath(QStringLiteral("Screenshot %1.png").arg(i))));
}

// Runs `act` on the modal dialog the next click opens, from inside its event loop.
template <class Dialog>
void onNextDialog(std::function<void(Dialog*)> act)
{
    // This must be called before the click. A modal dialog keeps the click from returning until it
    // closes, so the timer is queued first and fires inside the dialog's own event loop. `act` is
    // copied into the timer because this function has returned by then.
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no dialog of the expected kind is open";
            return;
        }
        act(dialog);
    });
}

TEST(ScreenshotSettingsView, WarnsOfAnUnreadableFolderWithItsSymbol)
{
    SettingsPageFixture f;
    // The folder is removed before the start, so the assistant meets the problem while starting;
    // the start still reports that it finished.
    ASSERT_TRUE(QDir(f.folder).removeRecursively());
    ASSERT_TRUE(f.start());
    auto page = f.page();
    ASSERT_EQ(f.assistant->problem(), ScreenshotAssistant::Problem::folderUnavailable);
    HubDesign::SettingsRow* warning = page->folderWarning();
    ASSERT_TRUE(warning->isVisible());
    EXPECT_EQ(warning->titleLabel()->text(),
              QStringLiteral(
                  "Brimvale can't read this folder. Check that it exists and can be read, or pick another folder."));
    EXPECT_EQ(warning->titleLabel()->font(), HubDesign::SystemTextStyle::callout());
    EXPECT_EQ(warning->titleLabel()->textFormat(), Qt::PlainText);
    ASSERT_NE(warning->symbolLabel(), nullptr);
    const QImage symbol = warning->symbolLabel()->pixmap().toImage();
    ASSERT_FALSE(symbol.isNull());
    const QColor yellow = HubDesign::color(HubDesign::HubStatus::warning);
    bool drawnInYellow = false;
    for (int y = 0; y < symbol.height() && !drawnInYellow; ++y) {
        for (int x = 0; x < symbol.width() && !drawnInYellow; ++x) {
            const QColor pixel = symbol.pixelColor(x, y);
            // Only a fully opaque pixel can match exactly, since edge pixels are blended. One such
            // pixel is enough.
            drawnInYellow = pixel.alpha() == 255 && pixel.rgb() == yellow.rgb();
        }
    }
    EXPECT_TRUE(drawnInYellow);
    // The symbol is as tall as one line of the title's font, so it follows the text size.
    EXPECT_EQ(warning->symbolLabel()->height(), warning->titleLabel()->fontMetrics().height());

    // The folder's path is set in the settings' secondary text colour, rule names are 130 wide.
    EXPECT_EQ(page->folderValue()->color(), HubDesign::SystemTextStyle::secondary(page->palette()));
    // The setting is changed directly, not through the switch, so the page already on show has to
    // pick up the change and build its rows.
    f.settings.setSortsIntoFolders(true);
    ASSERT_FALSE(page->sortingSection()->ruleRows().isEmpty());
    EXPECT_EQ(page->sortingSection()->ruleRows().first()->findChildren<QLineEdit*>().first()->width(), 130);

    QDir().mkpath(f.folder);
    // The warning is checked without waiting, so the retry has to take effect before it returns.
    f.assistant->retryFolderAccess();
    EXPECT_FALSE(page->folderWarning()->isVisible());
}

TEST(ScreenshotSettingsView, LiveDialogsChooseAFolderAndConfirmClearing)
{
    SettingsPageFixture f;
    ASSERT_TRUE(f.indexThree());
    ASSERT_TRUE(f.start());
    auto page = f.page(ScreenshotSettingsView::Dialogs::live());

    // Cancelled: the stored folder stays. Confirmed: the chosen one is stored as a bookmark.
    const auto watched = HubCore::FileBookmark::make(f.folder);
    ASSERT_TRUE(watched);
    // A bookmark to the fixture's folder gives the dialog a known start; without one, the page
    // would fall back to the real system default.
    f.settings.setCustomFolderBookmark(watched->data());
    const QString start = page->currentFolder();
    ASSERT_EQ(start, f.folder);
    onNextDialog<QFileDialog>([start](QFileDialog* dialog) {
        EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
        EXPECT_TRUE(dialog->testOption(QFileDialog::ShowDirsOnly));
        // Canonical paths are compared because the temporary directory may be reached through a
        // symbolic link.
        EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(start).canonicalPath());
        dialog->reject();
    });
    page->chooseButton()->click();
    EXPECT_EQ(f.settings.customFolderBookmark(), watched->data());
    const QString chosen = QDir(f.dir.filePath(QStringLiteral("Chosen"))).absolutePath();
    ASSERT_TRUE(QDir().mkpath(chosen));
    onNextDialog<QFileDialog>([chosen](QFileDialog* dialog) {
        dialog->setDirectory(chosen);
        // QFileDialog makes `accept` protected while QDialog has it public. The call is virtual,
        // so the file dialog's own version still runs, taking the shown directory as the choice.
        static_cast<QDialog*>(dialog)->accept();
    });
    page->chooseButton()->click();
    ASSERT_TRUE(f.settings.customFolderBookmark());
    EXPECT_EQ(HubCore::FileBookmark::fromData(*f.settings.customFolderBookmark())->pathText(), chosen);
    f.settings.setCustomFolderBookmark(std::nullopt);

    // Changing the folder can leave the button disabled for a while, and clicking a disabled
    // button does nothing, so the test waits for it.
    ASSERT_TRUE(f.wait([&] { return page->readButton()->isEnabled(); }));
    page->readButton()->click();
    ASSERT_TRUE(f.wait([&] { return f.assistant->indexedCount() == 3 && !f.assistant->backlog(); }));

    // The confirmation: its texts, the platform's cancel and one destructive "Clear".
    const auto checkTexts = [](QMessageBox* box) {
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Clear the search index?"));
        EXPECT_EQ(box->text(),
                  QStringLiteral("The recognized text is deleted. Your screenshot files are not touched."));
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        // Collecting every destructive button, rather than finding the first, also catches a
        // second one.
        QStringList destructive;
        for (QAbstractButton* button : box->buttons()) {
            if (box->buttonRole(button) == QMessageBox::DestructiveRole)
                destructive.append(button->text());
        }
        EXPECT_EQ(destructive, QStringList{QStringLiteral("Clear")});
        EXPECT_NE(box->button(QMessageBox::Cancel), nullptr);
        EXPECT_EQ(box->buttons().size(), 2);
    };
    // Capturing by reference works because the click below returns only after the dialog has
    // closed, while these locals are still alive.
    onNextDialog<QMessageBox>([&](QMessageBox* box) {
        checkTexts(box);
        // Escape goes through the box's own cancel handling instead of pressing the button
        // directly.
        QTest::keyClick(box, Qt::Key_Escape);
    });
    page->clearButton()->click();
    bool counted = false;
    f.assistant->index()->count(page.get(), [&](auto count) {
        counted = true;
        EXPECT_EQ(count.value_or(-1), 3) << "cancelled";
    });
    ASSERT_TRUE(f.wait([&] { return counted; }));

    onNextDialog<QMessageBox>([&](QMessageBox* box) {
        checkTexts(box);
        for (QAbstractButton* button : box->buttons()) {
            if (box->buttonRole(button) == QMessageBox::DestructiveRole)
                button->click();
        }
    });
    page->clearButton()->click();
    ASSERT_TRUE(f.wait([&] { return f.assistant->indexedCount() == 0; }));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
