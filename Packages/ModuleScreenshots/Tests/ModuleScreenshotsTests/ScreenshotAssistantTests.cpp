/*
 * Takes a ScreenshotAssistant through its whole path, from a file landing in a folder to its text
 * being read, its row indexed and its peek posted, and then through undo, stop, failures and
 * backlog runs. AssistantFixture owns the folder, the index file, the fakes and the assistant.
 * Each test starts it, changes files or settings and waits with driveUntil, which turns the Qt
 * event loop and a manual clock together. Waits name a condition because folder events and index
 * answers arrive in turns no test controls. Where nothing more may happen, settle runs first and
 * the counts are checked after it. The last test replaces the fake recogniser with Tesseract.
 */
#include "FakeTextRecognizer.h"
#include "IndexTestSupport.h"

#include <ModuleScreenshots/Models/ScreenshotSettings.h>
#include <ModuleScreenshots/Pipeline/ScreenshotAssistant.h>
#include <ModuleScreenshots/Views/ScreenshotPeekContent.h>
#include <ModuleScreenshots/Watching/ScreenshotFolder.h>

#include <HubDesign/Components/PillButton.h>

#include <HubCore/Platform/FileBookmark.h>
#include <HubCore/Platform/InMemoryDefaults.h>

#include <TestSupport/ExpectedMessages.h>
#include <TestSupport/FakeActivityPoster.h>
#include <TestSupport/ManualScheduler.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ModuleScreenshots;
using Problem = ScreenshotAssistant::Problem;
using Progress = ScreenshotAssistant::BacklogProgress;

namespace {

// Makes missing parent folders first, so a path in a new folder works. A failed open marks the
// test as failed but returns only from this helper, and the calling test goes on.
void writeFile(const QString& path, const QByteArray& bytes = "image")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// An assistant over a temporary folder (the system folder), a real index file, real inotify,
// a fake recogniser and poster, and virtual time.
struct AssistantFixture {
    // Declared first because the paths below are built from it, and destroyed last, so the folder
    // is still there while the assistant shuts down.
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("Screenshots"));
    QString indexPath = dir.filePath(QStringLiteral("index.sqlite"));
    HubCore::InMemoryDefaults defaults;
    ScreenshotSettings settings{defaults};
    TestSupport::ManualScheduler scheduler;
    std::shared_ptr<FakeTextRecognizer> recognizer = std::make_shared<FakeTextRecognizer>();
    TestSupport::FakeActivityPoster poster;
    // Read each time the assistant asks for an index, so a test can flip it between two starts of
    // the same assistant.
    bool indexFails = false;
    // Last member, so it is destroyed first: the settings, scheduler and poster it was given by
    // reference or plain pointer outlive it.
    std::unique_ptr<ScreenshotAssistant> assistant;

    AssistantFixture()
    {
        // The folder exists before the assistant is built. A test that needs it missing removes it
        // before calling start().
        QDir().mkpath(folder);
        ScreenshotAssistant::Environment environment;
        environment.recognizer = recognizer;
        environment.makeIndex = [this](QObject* context,
                                       ScreenshotIndex::Answer<std::unique_ptr<ScreenshotIndex>> answer) {
            // The failing path treats index.sqlite as a folder. It cannot open once a plain file
            // stands at that name, so a test that sets indexFails writes that file first.
            if (indexFails)
                ScreenshotIndex::open(dir.filePath(QStringLiteral("index.sqlite/not-a-folder/x")), context,
                                      std::move(answer));
            else
                ScreenshotIndex::open(indexPath, context, std::move(answer));
        };
        environment.activityCenter = &poster;
        environment.scheduler = &scheduler;
        environment.systemFolder = [this] { return folder; };
        assistant = std::make_unique<ScreenshotAssistant>(settings, QStringLiteral("screenshots"),
                                                          std::move(environment));
    }

    QString at(const QString& name) const { return QDir(folder).filePath(name); }

    // Runs the event loop (inotify, the index's answers) and virtual time until `condition`.
    bool driveUntil(const std::function<bool()>& condition, int realMs = 20000)
    {
        // The limit is real time, while the assistant's own timers run on the virtual clock. It
        // only bounds a wait that would never end.
        QDeadlineTimer deadline(realMs);
        // The condition is tested before the first turn, so one that already holds returns true
        // without running the loop or moving the clock.
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            // Each turn adds 0.05 virtual seconds whatever it took in real time: a delay of one
            // virtual second passes in 20 turns.
            scheduler.advance(0.05);
        }
        return true;
    }
    // Settles everything pending: a few seconds of virtual time and the loop drained.
    void settle()
    {
        // 120 turns of 0.05 make 6 virtual seconds. Both parts are needed in each turn, since a
        // timer can cause loop work and a loop event can start a new timer.
        for (int i = 0; i < 120; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            scheduler.advance(0.05);
        }
    }
    // Turns the callback of start() into a plain result: true once it has been called, false if
    // the default 20 seconds run out. It says nothing about success, as a start that ends in a
    // problem also calls back.
    bool start()
    {
        bool done = false;
        assistant->start([&] { done = true; });
        return driveUntil([&] { return done; });
    }
    QStringList resultNames() const
    {
        QStringList names;
        for (const auto& record : assistant->results())
            names.append(QFileInfo(record.path).fileName());
        return names;
    }
};

// Nine files match in the end, one of them older than the start, so exactly eight must be read,
// posted and indexed. The deleted file and the text file must leave no trace.
TEST(ScreenshotAssistant, ProcessesOnlyNewScreenshotsOneAtATimeInListingOrder)
{
    AssistantFixture f;
    // Written before start(), so it counts as already known: it is neither read nor indexed,
    // though the folder listing contains it.
    writeFile(f.at(QStringLiteral("Screenshot old.png")));
    ASSERT_TRUE(f.start());
    EXPECT_TRUE(f.assistant->isWatching());
    EXPECT_EQ(f.assistant->problem(), std::nullopt);

    // A burst, and a file created and deleted within the debounce.
    for (int i = 0; i < 8; ++i)
        writeFile(f.at(QStringLiteral("Screenshot %1.png").arg(i)));
    writeFile(f.at(QStringLiteral("Screenshot gone.png")));
    QFile::remove(f.at(QStringLiteral("Screenshot gone.png")));
    writeFile(f.at(QStringLiteral("notes.txt")));
    // Taken before the loop turns again, and from the same listing function, so the test compares
    // against the folder's own order and does not assume that files come in the order they were
    // written.
    const QStringList listing = *ScreenshotFolder::screenshots(f.folder);

    // Posting and the index count are separate results and need not arrive in the same turn, so
    // both are awaited.
    ASSERT_TRUE(f.driveUntil([&] { return f.poster.posted.size() == 8 && f.assistant->indexedCount() == 8; }));
    // Gives a ninth read or peek time to show up before the exact counts are checked.
    f.settle();
    QStringList expected;
    for (const QString& path : listing) {
        if (!path.endsWith(QStringLiteral("old.png")))
            expected.append(path);
    }
    // Compares the whole list and not just its size, so a file read twice, skipped or taken out of
    // order fails here.
    EXPECT_EQ(f.recognizer->asked, expected);
    EXPECT_EQ(f.poster.posted.size(), 8u);
    EXPECT_EQ(f.assistant->results().size(), 8);
    EXPECT_EQ(f.assistant->indexedCount(), 8);
    const auto& peek = f.poster.posted.front();
    EXPECT_EQ(peek.moduleID(), QStringLiteral("screenshots"));
    EXPECT_EQ(peek.duration(), std::optional(6.0));
    EXPECT_EQ(peek.style(), NotchKit::NotchActivity::Style::preview);
    EXPECT_EQ(peek.title(), QFileInfo(expected.front()).fileName());
    EXPECT_EQ(peek.message(), std::optional(QStringLiteral("Screenshot saved")));

    // Deleting one refreshes: it leaves the list and the index.
    ASSERT_TRUE(QFile::remove(expected.front()));
    // 8 indexed less the 1 deleted gives 7. The row goes because its folder can still be reached
    // and the file is not in it.
    ASSERT_TRUE(f.driveUntil([&] { return f.assistant->indexedCount() == 7; }));
    EXPECT_FALSE(f.resultNames().contains(QFileInfo(expected.front()).fileName()));
}

// A rename and its undo both cause events in the watched folder. The recogniser's count has to
// stay at 1 through all of them, or the assistant would be processing its own changes.
TEST(ScreenshotAssistant, UndoPutsTheFileBackAndItIsNotProcessedAgain)
{
    AssistantFixture f;
    f.settings.setRenamesFiles(true);
    ASSERT_TRUE(f.start());
    // The fake looks texts up by file name, so the text has to be in place before the file
    // appears. "Monthly statement" then gives a name containing "monthly-statement-".
    f.recognizer->texts.insert(QStringLiteral("Screenshot a.png"), QStringLiteral("Monthly statement"));
    writeFile(f.at(QStringLiteral("Screenshot a.png")));
    ASSERT_TRUE(f.driveUntil([&] { return f.poster.posted.size() == 1 && f.assistant->results().size() == 1; }));
    // A copy, so it can still be used for its content and id after the poster's state changes.
    const auto peek = f.poster.posted.front();
    EXPECT_EQ(peek.message(), std::optional(QStringLiteral("Renamed")));
    ASSERT_EQ(f.assistant->results().size(), 1);
    // Copied because the results are replaced after the undo, and record.path is still needed to
    // check that the renamed file is gone.
    const ScreenshotRecord record = f.assistant->results().front();
    EXPECT_TRUE(record.path.contains(QStringLiteral("monthly-statement-")));
    f.settle();
    // The renamed file's own event did not make it new.
    EXPECT_EQ(f.recognizer->asked.size(), 1);

    // The peek's own Undo button.
    std::unique_ptr<QWidget> content(peek.makeContent(nullptr));
    auto* peekContent = dynamic_cast<ScreenshotPeekContent*>(content.get());
    ASSERT_NE(peekContent, nullptr);
    ASSERT_NE(peekContent->undoButton(), nullptr);
    peekContent->undoButton()->click();
    // The dismissal is the sign that the undo has finished, so the checks on disk come after it.
    ASSERT_TRUE(f.driveUntil([&] { return !f.poster.dismissedIDs.empty(); }));
    EXPECT_EQ(f.poster.dismissedIDs.front(), peek.id());
    EXPECT_TRUE(QFileInfo::exists(f.at(QStringLiteral("Screenshot a.png"))));
    EXPECT_FALSE(QFileInfo::exists(record.path));

    // Another event in the folder: the restored file stays known.
    writeFile(f.at(QStringLiteral("unrelated.txt")));
    f.settle();
    EXPECT_EQ(f.recognizer->asked.size(), 1);
    // The list is refreshed separately from the undo, so the old path may still be listed for a
    // while. The wait ends when the single row points at the restored name.
    EXPECT_TRUE(f.driveUntil([&] {
        return f.assistant->results().size() == 1
               && f.assistant->results().front().path == f.at(QStringLiteral("Screenshot a.png"));
    }));
    EXPECT_TRUE(f.assistant->peekIDs().isEmpty());
}

// Stops with one file in the recogniser and others queued, then checks that nothing comes out
// afterwards and that state belonging to the run is cleared, while the query stays.
TEST(ScreenshotAssistant, StopSkipsQueuedFilesAndClearsTheRun)
{
    AssistantFixture f;
    ASSERT_TRUE(f.start());
    f.assistant->setQuery(QStringLiteral("kept"));
    for (int i = 0; i < 4; ++i)
        writeFile(f.at(QStringLiteral("Screenshot %1.png").arg(i)));
    // Needs both at once: without a file being processed there is nothing to cancel, and without a
    // queue there is nothing to skip.
    ASSERT_TRUE(f.driveUntil([&] { return f.assistant->queuedCount() > 0 && f.assistant->isProcessing(); }));
    EXPECT_EQ(f.recognizer->cancellations, 0);
    f.assistant->stop();
    EXPECT_EQ(f.recognizer->cancellations, 1) << "the file in the recogniser is dropped";
    // Counted right after stop() and compared with itself after settling, because how many files
    // were asked for before the stop is not what this test fixes.
    const auto asked = f.recognizer->asked.size();
    f.settle();
    EXPECT_EQ(f.recognizer->asked.size(), asked);
    EXPECT_TRUE(f.poster.posted.empty());
    EXPECT_EQ(f.poster.dismissedModules, std::vector<QString>{QStringLiteral("screenshots")});
    EXPECT_FALSE(f.assistant->isRunning());
    EXPECT_TRUE(f.assistant->results().isEmpty());
    EXPECT_EQ(f.assistant->pipeline(), nullptr);
    EXPECT_EQ(f.assistant->query(), QStringLiteral("kept"));
    EXPECT_TRUE(f.assistant->knownPaths().isEmpty());
}

// Running and watching are separate states: after a failed index the assistant is running with a
// problem, but has no pipeline and watches nothing. Only stop() followed by a new start() gets it
// out of that here.
TEST(ScreenshotAssistant, ReportsAnIndexThatCannotOpenUntilStopped)
{
    AssistantFixture f;
    writeFile(f.indexPath, "a file where the index folder would be");
    f.indexFails = true;
    {
        TestSupport::ExpectedMessages expected;
        expected.expectWarning(QRegularExpression(QStringLiteral("Could not open the screenshot index")));
        ASSERT_TRUE(f.start());
    }
    EXPECT_TRUE(f.assistant->isRunning());
    EXPECT_EQ(f.assistant->problem(), Problem::indexUnavailable);
    EXPECT_FALSE(f.assistant->isWatching());
    EXPECT_EQ(f.assistant->pipeline(), nullptr);
    // Starting again while running still calls back, or this wait would time out, and it leaves
    // the reported problem in place.
    ASSERT_TRUE(f.start());
    EXPECT_EQ(f.assistant->problem(), Problem::indexUnavailable);
    f.assistant->stop();
    EXPECT_EQ(f.assistant->problem(), std::nullopt);

    f.indexFails = false;
    // The plain file has to go as well as the flag, since the good path is that same file name and
    // its content is not a database.
    QFile::remove(f.indexPath);
    ASSERT_TRUE(f.start());
    EXPECT_EQ(f.assistant->problem(), std::nullopt);
    EXPECT_TRUE(f.assistant->isWatching());
}

// Follows one assistant through a missing folder, a retry, a chosen folder, an unusable choice and
// a deleted folder, without stopping it in between.
TEST(ScreenshotAssistant, RecoversAFolderThatCameBackAndFollowsTheFolderSetting)
{
    AssistantFixture f;
    ASSERT_TRUE(QDir(f.folder).removeRecursively());
    ASSERT_TRUE(f.start());
    EXPECT_EQ(f.assistant->problem(), Problem::folderUnavailable);
    EXPECT_FALSE(f.assistant->isWatching());

    QDir().mkpath(f.folder);
    // Written before the retry, so it is already present when watching begins and counts as known.
    // The last check of the test relies on this.
    writeFile(f.at(QStringLiteral("Screenshot present.png")));
    // The retry takes effect within the call: the problem and the watch are checked without
    // turning the loop.
    f.assistant->retryFolderAccess();
    EXPECT_EQ(f.assistant->problem(), std::nullopt);
    EXPECT_TRUE(f.assistant->isWatching());

    // A chosen folder, then a garbage record: the system folder again.
    const QString chosen = f.dir.filePath(QStringLiteral("Chosen"));
    QDir().mkpath(chosen);
    f.settings.setCustomFolderBookmark(HubCore::FileBookmark::make(chosen)->data());
    ASSERT_TRUE(f.driveUntil([&] { return f.assistant->watchedFolder() == chosen; }));
    // Bytes that do not resolve to a folder count as no choice, so the watch returns to the system
    // folder and reports no wait on a missing one.
    f.settings.setCustomFolderBookmark(QByteArray("garbage"));
    ASSERT_TRUE(f.driveUntil([&] { return f.assistant->watchedFolder() == f.folder; }));

    // The watched folder deleted: the watch ends; nothing was ever processed.
    ASSERT_TRUE(QDir(f.folder).removeRecursively());
    ASSERT_TRUE(f.driveUntil([&] { return !f.assistant->isWatching(); }));
    f.settle();
    EXPECT_TRUE(f.recognizer->asked.isEmpty());
}

// A missing file alone drops its row, as the first test shows with 8 going to 7. Here the folder
// itself is missing, so the row is only hidden and comes back with the folder.
TEST(ScreenshotAssistant, KeepsRowsWhoseFolderCannotBeReached)
{
    AssistantFixture f;
    f.settings.setSortsIntoFolders(true);
    ASSERT_TRUE(f.start());
    f.recognizer->texts.insert(QStringLiteral("Screenshot code.png"), QStringLiteral("import os"));
    writeFile(f.at(QStringLiteral("Screenshot code.png")));
    ASSERT_TRUE(f.driveUntil([&] { return f.assistant->results().size() == 1; }));
    // Fatal, because the rest of the test renames the Kod folder and means nothing if the file was
    // not sorted into it.
    ASSERT_TRUE(f.assistant->results().front().path.contains(QStringLiteral("/Kod/")));

    // Its folder goes away as an unmounted disk would: hidden, row kept.
    ASSERT_TRUE(QDir(f.folder).rename(QStringLiteral("Kod"), QStringLiteral("Kod-away")));
    f.assistant->refreshResults();
    ASSERT_TRUE(f.driveUntil([&] { return f.assistant->results().isEmpty(); }));
    // Results are empty while the count is still 1, which is what tells a hidden row from a
    // removed one.
    EXPECT_EQ(f.assistant->indexedCount(), 1);
    ASSERT_TRUE(QDir(f.folder).rename(QStringLiteral("Kod-away"), QStringLiteral("Kod")));
    f.assistant->refreshResults();
    ASSERT_TRUE(f.driveUntil([&] { return f.assistant->results().size() == 1; }));
}

TEST(ScreenshotAssistant, BacklogReadsUnindexedFilesWithProgressAndCanBeStopped)
{
    AssistantFixture f;
    // Both settings are on so that the later check on the six file names shows that a backlog run
    // leaves files where they are.
    f.settings.setRenamesFiles(true);
    f.settings.setSortsIntoFolders(true);
    for (int i = 0; i < 6; ++i) {
        writeFile(f.at(QStringLiteral("Screenshot %1.png").arg(i)));
        f.recognizer->texts.insert(QStringLiteral("Screenshot %1.png").arg(i), QStringLiteral("Invoice import"));
    }
    ASSERT_TRUE(f.start());
    // Two already indexed.
    for (int i : {1, 4}) {
        // Writes rows 1 and 4 straight into the index, past the recogniser, so they do not add to
        // its count. The backlog is then 6 - 2 = 4 files.
        auto upserted = IndexTestSupport::await<ScreenshotRecord>([&](QObject* c, auto a) {
            f.assistant->index()->upsert(f.at(QStringLiteral("Screenshot %1.png").arg(i)), QStringLiteral("t"), {},
                                         QDateTime::currentDateTime(), std::nullopt, c, a);
        });
        ASSERT_TRUE(upserted);
    }
    std::vector<std::optional<Progress>> seen;
    // Gone before `seen`: the assistant still says it changed when the fixture stops it.
    QObject listening;
    QObject::connect(f.assistant.get(), &ScreenshotAssistant::changed, &listening, [&] {
        // The signal also fires for other changes, so only a value that differs from the last one
        // is kept. One run then reads 0, 1, 2, 3, 4 of 4 and finally no progress.
        if (seen.empty() || seen.back() != f.assistant->backlog())
            seen.push_back(f.assistant->backlog());
    });
    f.assistant->indexExistingScreenshots();
    // The second call must not begin another run: the expected sequence has a single pass and four
    // reads.
    f.assistant->indexExistingScreenshots();
    ASSERT_TRUE(f.driveUntil([&] { return !seen.empty() && !seen.back(); }));
    const std::vector<std::optional<Progress>> expected{Progress{0, 4}, Progress{1, 4}, Progress{2, 4},
                                                        Progress{3, 4}, Progress{4, 4}, std::nullopt};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(f.recognizer->asked.size(), 4);
    EXPECT_TRUE(f.poster.posted.empty());
    // Nothing renamed or sorted.
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(QFileInfo::exists(f.at(QStringLiteral("Screenshot %1.png").arg(i))));
    ASSERT_TRUE(f.driveUntil([&] { return f.assistant->indexedCount() == 6; }));

    // Cleared, then a backlog stopped after its first file.
    f.assistant->clearIndex();
    ASSERT_TRUE(f.driveUntil([&] { return f.assistant->indexedCount() == 0; }));
    seen.clear();
    f.recognizer->asked.clear();
    // A second slot on the same signal. Qt calls slots in the order they were connected, so the
    // recorder notes the step with one file done before this one cancels the run.
    QObject::connect(f.assistant.get(), &ScreenshotAssistant::changed, &listening, [&] {
        if (f.assistant->backlog() && f.assistant->backlog()->done == 1)
            f.assistant->cancelBacklog();
    });
    f.assistant->indexExistingScreenshots();
    ASSERT_TRUE(f.driveUntil([&] { return !seen.empty() && !seen.back(); }));
    EXPECT_EQ(seen.back(), std::nullopt);
    // Clearing the index made all six files unread again, so a single read shows that the cancel
    // held back the other five.
    EXPECT_EQ(f.recognizer->asked.size(), 1);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(QFileInfo::exists(f.at(QStringLiteral("Screenshot %1.png").arg(i))));
}

} // namespace

#include <ModuleScreenshots/Recognition/TesseractTextRecognizer.h>

#include <QFont>
#include <QImage>
#include <QPainter>

namespace {

// The same path with real recognition: drawn words are read back, used for the file name and found
// by a search, and undo then restores the first name.
TEST(ScreenshotAssistantWithTesseract, FindsADrawnScreenshotByItsTextAndUndoesItsRename)
{
    AssistantFixture f;
    auto tesseract = std::make_shared<TesseractTextRecognizer>();
    ScreenshotAssistant::Environment environment;
    environment.recognizer = tesseract;
    environment.makeIndex = [&](QObject* context, auto answer) { ScreenshotIndex::open(f.indexPath, context, answer); };
    environment.activityCenter = &f.poster;
    environment.scheduler = &f.scheduler;
    environment.systemFolder = [&] { return f.folder; };
    // Replaces the fixture's assistant before anything has started. The lambdas refer to the
    // fixture, which owns this assistant too and so outlives it.
    f.assistant = std::make_unique<ScreenshotAssistant>(f.settings, QStringLiteral("screenshots"),
                                                        std::move(environment));
    f.settings.setRenamesFiles(true);
    ASSERT_TRUE(f.start());

    QImage image(1000, 200, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it is filled before anything is drawn on it.
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(40);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(50, 110, QStringLiteral("Quarterly report draft"));
    // Painting has to end before the image is saved, so that all drawing has reached it.
    painter.end();
    // Written elsewhere and moved in whole, as screenshot tools save.
    const QString staged = f.dir.filePath(QStringLiteral("staged.png"));
    ASSERT_TRUE(image.save(staged));
    const QString original = f.at(QStringLiteral("Screenshot 2025-01-03 10-00-00.png"));
    ASSERT_TRUE(QFile::rename(staged, original));

    // Three times the usual limit, because recognition takes real time that the virtual clock
    // cannot shorten.
    ASSERT_TRUE(f.driveUntil([&] { return f.assistant->results().size() == 1 && f.poster.posted.size() == 1; }, 60000));
    EXPECT_TRUE(
        QFileInfo(f.assistant->results().front().path).fileName().startsWith(QStringLiteral("quarterly-report-draft-")));
    f.assistant->setQuery(QStringLiteral("report"));
    ASSERT_TRUE(f.driveUntil([&] { return f.assistant->results().size() == 1; }));
    f.assistant->setQuery(QStringLiteral("nothing-like-it"));
    ASSERT_TRUE(f.driveUntil([&] { return f.assistant->results().isEmpty(); }));

    std::unique_ptr<QWidget> content(f.poster.posted.front().makeContent(nullptr));
    dynamic_cast<ScreenshotPeekContent*>(content.get())->undoButton()->click();
    ASSERT_TRUE(f.driveUntil([&] { return QFileInfo::exists(original); }));
    f.settle();
    // The restored file is not taken for a new screenshot: there is still just the one peek.
    EXPECT_EQ(f.poster.posted.size(), 1u);
    EXPECT_TRUE(QFileInfo::exists(original));
}

} // namespace
