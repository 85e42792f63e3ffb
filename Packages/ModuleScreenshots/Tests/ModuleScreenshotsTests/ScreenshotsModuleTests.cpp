/*
 * Runs the screenshots module as a whole: its identity, starting and stopping, and the answers to
 * its two commands, finding the latest screenshot and searching the text. The fixture puts a real
 * index in a temporary directory and replaces text recognition, the clock, posting and revealing
 * with fakes. Rows go straight into the index through the assistant, with or without a file behind
 * them, because both commands count only screenshots whose file still exists. The module has to be
 * started before rows can be added, since starting opens the index.
 */
#include "FakeTextRecognizer.h"
#include "IndexTestSupport.h"

#include <ModuleScreenshots/Commands/ScreenshotsAnswers.h>
#include <ModuleScreenshots/ScreenshotsModule.h>

#include <HubCore/Platform/InMemoryDefaults.h>

#include <TestSupport/ExpectedMessages.h>
#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/ManualScheduler.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ModuleScreenshots;
using HubCore::CommandOutcome;

namespace {

// The module is declared last, so it is destroyed before the defaults, scheduler and poster that
// it holds pointers to.
struct ModuleFixture {
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("Screenshots"));
    QString indexPath = dir.filePath(QStringLiteral("index.sqlite"));
    HubCore::InMemoryDefaults defaults;
    TestSupport::ManualScheduler scheduler;
    TestSupport::FakeActivityPoster poster;
    QStringList revealed;
    // Read when the module opens its index, so a test may set it after building the fixture but
    // before `start`.
    bool indexFails = false;
    std::unique_ptr<ScreenshotsModule> module;

    ModuleFixture()
    {
        QDir().mkpath(folder);
        ScreenshotsModule::Environment environment;
        environment.defaults = &defaults;
        environment.assistant.recognizer = std::make_shared<FakeTextRecognizer>();
        environment.assistant.makeIndex = [this](QObject* context, auto answer) {
            ScreenshotIndex::open(indexFails ? dir.filePath(QStringLiteral("blocked/x/index.sqlite")) : indexPath,
                                  context, answer);
        };
        environment.assistant.activityCenter = &poster;
        environment.assistant.scheduler = &scheduler;
        environment.assistant.systemFolder = [this] { return folder; };
        // The same poster serves the assistant and the command replies, so `posted` mixes both.
        // Tests clear it before counting replies.
        environment.replies = &poster;
        environment.reveal = [this](const QString& path) { revealed.append(path); };
        module = std::make_unique<ScreenshotsModule>(std::move(environment));
    }
    template <class Done>
    bool wait(const Done& done)
    {
        QDeadlineTimer deadline(20000);
        // The manual clock is not advanced here, so work scheduled on it stays pending during
        // these tests.
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return done();
    }
    bool start()
    {
        bool started = false;
        module->start([&] { started = true; });
        return wait([&] { return started; });
    }
    // A row for a file that exists (or not), `minutes` after a fixed start.
    void addRow(const QString& name, int minutes, bool exists)
    {
        const QString path = QDir(folder).filePath(name);
        if (exists) {
            QFile file(path);
            // A failed ASSERT in a helper leaves only the helper, not the test that called it.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        // Blocks until the index has answered, so rows are stored in call order and are there when
        // the helper returns.
        ASSERT_TRUE(IndexTestSupport::await<ScreenshotRecord>([&](QObject* c, auto a) {
            // All rows carry the same text, so a search for "invoice" or "total" matches every
            // one, and the file's existence makes the difference.
            module->assistant().index()->upsert(path, name, QStringLiteral("invoice total"),
                                                QDateTime(QDate(2026, 12, 17), QTime(9, 41)).addSecs(60 * minutes),
                                                std::nullopt, c, a);
        }));
    }
    std::pair<CommandOutcome, std::optional<QString>> latest()
    {
        // Starts empty so that an answer can be told from none, whether it comes during the call
        // or later.
        std::optional<std::pair<CommandOutcome, std::optional<QString>>> answer;
        module->commands().findLatest(
            [&](const CommandOutcome& outcome, const std::optional<QString>& file) { answer.emplace(outcome, file); });
        EXPECT_TRUE(wait([&] { return answer.has_value(); }));
        // After a timeout the EXPECT above has already failed; the substitute merely lets the test
        // go on without reading an empty optional.
        return answer.value_or(std::pair(ScreenshotsAnswers::unavailable(), std::nullopt));
    }
    CommandOutcome search(const QString& text)
    {
        std::optional<CommandOutcome> answer;
        module->commands().search(text, [&](const CommandOutcome& outcome) { answer = outcome; });
        EXPECT_TRUE(wait([&] { return answer.has_value(); }));
        return answer.value_or(ScreenshotsAnswers::unavailable());
    }
};

TEST(ScreenshotsModule, HasItsIdentityAndRunsTheAssistant)
{
    ModuleFixture f;
    EXPECT_EQ(f.module->id(), QStringLiteral("screenshots"));
    EXPECT_EQ(f.module->displayName(), QStringLiteral("Screenshots"));
    EXPECT_EQ(f.module->systemImage(), QStringLiteral("camera.viewfinder"));
    EXPECT_EQ(f.module->requiredPermissions(), QList<HubCore::HubPermission>{HubCore::HubPermission::folderAccess});
    EXPECT_FALSE(f.module->hasCompactIndicator());
    EXPECT_FALSE(f.module->assistant().isRunning());

    ASSERT_TRUE(f.start());
    EXPECT_TRUE(f.module->assistant().isWatching());
    bool stopped = false;
    f.module->stop([&] { stopped = true; });
    // There is no waiting in between: stopping has to report back before it returns.
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(f.module->assistant().isRunning());
}

TEST(ScreenshotsModule, AnswersUnavailableWithoutAnIndex)
{
    ModuleFixture f;
    // One fixture serves both passes, so the order matters: the pass that never starts the module
    // must come first.
    for (const bool started : {false, true}) {
        SCOPED_TRACE(started ? "index failed to open" : "never started");
        if (started) {
            // A file where the index's folder would have to be.
            QFile blocker(f.dir.filePath(QStringLiteral("blocked")));
            // A directory can't be created where a file already has its name, so opening
            // blocked/x/index.sqlite fails on any platform, without relying on permissions.
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
            f.indexFails = true;
            // Lives only for this block, so the warning is expected during the start and not
            // during the commands that follow.
            TestSupport::ExpectedMessages expected;
            expected.expectWarning(QRegularExpression(QStringLiteral("Could not open the screenshot index")));
            ASSERT_TRUE(f.start());
        }
        f.poster.posted.clear();
        const CommandOutcome expected(QStringLiteral("The screenshot index is not available right now."),
                                      QStringLiteral("Screenshots"), QStringLiteral("Not available"),
                                      HubCore::HubStatus::warning);
        EXPECT_EQ(f.latest(), std::pair(expected, std::optional<QString>()));
        EXPECT_EQ(f.search(QStringLiteral(" invoice ")), expected);
        EXPECT_EQ(f.module->assistant().query(), QString()) << "the page's query is left alone";
        // One reply for each of the two commands. A search that finds its index posts none, but an
        // unavailable index is reported for both.
        EXPECT_EQ(f.poster.posted.size(), 2u);
    }
}

TEST(ScreenshotsModule, FindsTheNewestScreenshotThatStillExists)
{
    ModuleFixture f;
    ASSERT_TRUE(f.start());
    // Each call to `latest` asks the module again, so the two lines make two separate queries.
    EXPECT_EQ(f.latest().first.sentence, QStringLiteral("No screenshots have been indexed yet."));
    EXPECT_EQ(f.latest().first.detail, QStringLiteral("None yet"));

    // From newest to oldest the rows are deleted-2, deleted-1, kept, older. The first two have no
    // file and are skipped, so kept.png is the answer although it is only third.
    f.addRow(QStringLiteral("older.png"), 1, true);
    f.addRow(QStringLiteral("kept.png"), 2, true);
    f.addRow(QStringLiteral("deleted-1.png"), 3, false);
    f.addRow(QStringLiteral("deleted-2.png"), 4, false);
    f.poster.posted.clear();
    // The C locale, as a C.UTF-8 session has it: hours and minutes, no seconds.
    const QLocale before;
    // The default locale is shared by the whole process, so it is put back right after the call,
    // ahead of the checks.
    QLocale::setDefault(QLocale::c());
    const auto [outcome, file] = f.latest();
    QLocale::setDefault(before);
    EXPECT_EQ(file, QDir(f.folder).filePath(QStringLiteral("kept.png")));
    EXPECT_EQ(outcome.title, QStringLiteral("kept.png"));
    EXPECT_TRUE(outcome.sentence.startsWith(QStringLiteral("The latest screenshot is \u201Ckept.png\u201D, from ")));
    EXPECT_TRUE(outcome.sentence.endsWith(outcome.detail + QStringLiteral(".")));
    // The fixed start is 09:41 and kept.png was added two minutes after it.
    EXPECT_TRUE(outcome.detail.endsWith(QStringLiteral(" 09:43"))) << outcome.detail.toStdString();
    // Its reply reveals the file when clicked.
    ASSERT_EQ(f.poster.posted.size(), 1u);
    f.poster.posted.front().runAction();
    EXPECT_EQ(f.revealed, QStringList{*file});

    // Ten newer rows whose files are gone hide the older ones.
    for (int i = 0; i < 10; ++i)
        f.addRow(QStringLiteral("gone-%1.png").arg(i), 10 + i, false);
    // The lookup goes through a limited number of the newest rows. Two missing files are stepped
    // over, but ten use up the limit, so kept.png is not reached and the answer is the same as for
    // an empty index.
    EXPECT_EQ(f.latest(), std::pair(CommandOutcome(QStringLiteral("No screenshots have been indexed yet."),
                                                   QStringLiteral("Screenshots"), QStringLiteral("None yet")),
                                    std::optional<QString>()));
}

TEST(ScreenshotsModule, CountsExistingHitsAndPutsTheTrimmedQueryOnThePage)
{
    ModuleFixture f;
    ASSERT_TRUE(f.start());
    // Thirty rows fill a search's limit exactly. A full result may have left more behind, hence
    // the "At least" in the sentence.
    for (int i = 0; i < 30; ++i)
        f.addRow(QStringLiteral("shot-%1.png").arg(i), i, true);
    f.poster.posted.clear();

    // The text is trimmed before it is searched or quoted. Query syntax has no effect: OR and NEAR
    // are looked for as plain words, and since no row contains them nothing is found, although
    // "invoice" alone would match. A text of spaces becomes empty and matches all rows.
    const struct {
        const char* label;
        QString text;
        QString sentence;
        QString detail;
    } cases[] = {
        {"the limit", QStringLiteral("  invoice\n"),
         QStringLiteral("At least 30 screenshots mention \u201Cinvoice\u201D."), QStringLiteral("30 found")},
        {"none", QStringLiteral("quarterly"), QStringLiteral("No screenshot mentions \u201Cquarterly\u201D."),
         QStringLiteral("0 found")},
        {"operators are words", QStringLiteral("\"invoice\" OR NEAR(total"),
         QStringLiteral("No screenshot mentions \u201C\"invoice\" OR NEAR(total\u201D."), QStringLiteral("0 found")},
        {"only spaces", QStringLiteral("   "), QStringLiteral("At least 30 screenshots mention \u201C\u201D."),
         QStringLiteral("30 found")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(f.search(c.text), CommandOutcome(c.sentence, QStringLiteral("Screenshots"), c.detail));
        EXPECT_EQ(f.module->assistant().query(), c.text.trimmed());
    }
    // Two of the thirty gone: the plain plural; one left: the singular.
    QFile::remove(QDir(f.folder).filePath(QStringLiteral("shot-3.png")));
    QFile::remove(QDir(f.folder).filePath(QStringLiteral("shot-7.png")));
    // The rows of the two deleted files are still in the index, so files are checked at search
    // time: 30 − 2 = 28. That is below the limit, so the number is given as exact.
    EXPECT_EQ(f.search(QStringLiteral("invoice")).sentence,
              QStringLiteral("28 screenshots mention \u201Cinvoice\u201D."));
    // shot-3 and shot-7 are already gone; removing them again just returns false. shot-5 remains
    // as the one hit.
    for (int i = 0; i < 30; ++i) {
        if (i != 5)
            QFile::remove(QDir(f.folder).filePath(QStringLiteral("shot-%1.png").arg(i)));
    }
    EXPECT_EQ(f.search(QStringLiteral("total")).sentence, QStringLiteral("One screenshot mentions \u201Ctotal\u201D."));
    EXPECT_TRUE(f.poster.posted.empty()) << "a search posts no reply";

    // Huge and NUL-holding texts: bounded, never a crash.
    const QString huge = QStringLiteral("invoice ") + QString(QChar(0)) + QStringLiteral("x").repeated(1 << 20);
    // The text is 8 + 1 + 1,048,576 characters long. Only the form of the answer is checked, not
    // how many rows match.
    EXPECT_EQ(f.search(huge).detail.endsWith(QStringLiteral(" found")), true);
    // What reaches the page is cut to the search limit, so a huge text is not kept in full.
    EXPECT_LE(f.module->assistant().query().size(), ScreenshotsCommands::maximumSearchLength);
}

} // namespace
