/*
 * Tests how a screenshot file is named, sorted, moved and indexed, how such a move is undone, and
 * how destinations are held inside one folder. The pipeline tests write a source file into a
 * PipelineFixture, then call process() or undo(), which start the work and pump virtual time and
 * Qt events until the callback sets a flag. The returned record is then checked together with the
 * files on disk and the index. Recogniser texts and hooks have to be set before process(), since
 * the work runs to its answer inside that call. The ScreenshotFiler tests call the path and move
 * functions directly, without a pipeline.
 */
#include "FakeTextRecognizer.h"
#include "IndexTestSupport.h"

#include <ModuleScreenshots/Naming/HeuristicNamer.h>
#include <ModuleScreenshots/Pipeline/ScreenshotFiler.h>
#include <ModuleScreenshots/Pipeline/ScreenshotPipeline.h>

#include <TestSupport/ManualScheduler.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ModuleScreenshots;
using ScreenshotFiler::isInside;
using ScreenshotFiler::normalizedComponents;

namespace {

using ProcessResult = std::expected<std::optional<ScreenshotRecord>, ScreenshotPipelineError>;
using UndoResult = std::expected<ScreenshotRecord, ScreenshotPipelineError>;

// Creates missing parent folders first, so a test can name a path such as elsewhere/c.png without
// preparing it, and overwrites a file that is already there. The return type is void because
// ASSERT_TRUE needs it.
void writeFile(const QString& path, const QByteArray& bytes = "png bytes")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that can't be opened reads as empty bytes, so a match with non-empty text also proves
// that the file exists.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A pipeline over a temporary folder, a real index file, a fake recogniser and virtual time.
struct PipelineFixture {
    // Has to stay the first member: folder and index are initialised from it, and members are
    // destroyed in reverse order, so the index is released before the folder is removed from disk.
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("shots"));
    TestSupport::ManualScheduler scheduler;
    FakeTextRecognizer recognizer;
    std::unique_ptr<ScreenshotIndex> index = IndexTestSupport::openIndex(dir.filePath(QStringLiteral("index.sqlite")));
    QStringList announced;
    // Runs inside the announcement callback, so a test can change the disk after the destination
    // is chosen and before the file moves.
    std::function<void(const QString&)> beforeMove;
    // Read when pipeline() builds a pipeline, so a test sets it before calling process().
    ScreenshotFiler::MoveOptions moveOptions;

    PipelineFixture() { QDir().mkpath(folder); }

    // Builds a new pipeline on each call, over the same recogniser, index and scheduler. These are
    // lent as raw pointers and the callback captures this, so the fixture has to outlive work that
    // is still running.
    ScreenshotPipeline pipeline()
    {
        return ScreenshotPipeline({&recognizer,
                                   nullptr,
                                   index.get(),
                                   &scheduler,
                                   5.0,
                                   {},
                                   [this](const QString& path) {
                                       // Recorded before the hook runs, so the destination is
                                       // known to the test even when the move then fails.
                                       announced.append(path);
                                       if (beforeMove)
                                           beforeMove(path);
                                   },
                                   moveOptions});
    }
    QString at(const QString& name) const { return QDir(folder).filePath(name); }

    // Drives virtual time and the event loop until `done`, with a real deadline.
    void drive(const bool& done)
    {
        // The real deadline of 20 seconds ends a run whose answer does not come. One turn moves
        // virtual time by 0.05 s and gives Qt events about 5 ms at most, so 5 virtual seconds take
        // 100 turns, or roughly half a real second of event handling.
        QDeadlineTimer deadline(20000);
        while (!done && !deadline.hasExpired()) {
            scheduler.advance(0.05);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        EXPECT_TRUE(done) << "no answer";
    }
    ProcessResult process(const QString& path, const ScreenshotPipeline::Options& options)
    {
        QObject context;
        std::optional<ProcessResult> result;
        bool done = false;
        // The pipeline is a temporary that is gone at the end of this statement, so the answer has
        // to arrive without the object that started the work. The callback writes to locals by
        // reference, which holds because drive() keeps this function on the stack.
        pipeline().process(path, options, &context, [&](ProcessResult r) {
            result = std::move(r);
            done = true;
        });
        // The callback has to come on a later turn, not from within process() itself, so a caller
        // can finish its own setup before it is answered.
        EXPECT_FALSE(done) << "answered during the call";
        drive(done);
        // Without an answer this yields a success with no record, which looks like a file that was
        // left alone; drive() has already failed the test by then.
        return result.value_or(ProcessResult(std::nullopt));
    }
    UndoResult undo(const ScreenshotRecord& record)
    {
        QObject context;
        std::optional<UndoResult> result;
        bool done = false;
        pipeline().undo(record, &context, [&](UndoResult r) {
            result = std::move(r);
            done = true;
        });
        EXPECT_FALSE(done) << "answered during the call";
        drive(done);
        // Without an answer the result is a default filer error, so silence can't pass for a
        // successful undo.
        return result.value_or(UndoResult(std::unexpected(ScreenshotPipelineError(ScreenshotFilerError{}))));
    }
    int rowCount()
    {
        // A failed count gives -1, which differs from the 0 of an empty index.
        auto count = IndexTestSupport::await<std::int64_t>([&](QObject* c, auto a) { index->count(c, a); });
        return count ? int(*count) : -1;
    }
};

// A result that holds no filer error gives a substitute of kind fileSystem. A test that expects
// that kind therefore has to check the code too, as -1 is what tells the substitute apart.
ScreenshotFilerError filerError(const ProcessResult& result)
{
    if (result || !std::holds_alternative<ScreenshotFilerError>(result.error()))
        return ScreenshotFilerError{ScreenshotFilerError::Kind::fileSystem, -1, QStringLiteral("no filer error")};
    return std::get<ScreenshotFilerError>(result.error());
}

const QString original = QStringLiteral("Screenshot 2025-01-03 at 10.00.00.png");

TEST(ScreenshotPipeline, RenamesSortsAndIndexesByTheOptions)
{
    using Options = ScreenshotPipeline::Options;
    const struct {
        const char* label;
        QString fileName;
        QString text;
        // The first flag turns renaming on and the optional rules turn sorting on; the last flag
        // is true in all rows.
        Options options;
        // Files put in the folder before the run. With the plain name and its -2 form taken, the
        // next free one ends in -3.
        QStringList existing;
        // Relative to the folder; "@" stands for the date stamp.
        QString expected;
        // False when the file keeps its path: the record then has no original path and nothing is
        // announced, but the file is still indexed.
        bool moved;
    } cases[] = {
        {"renamed",
         original,
         QStringLiteral("12:30\nMonthly statement"),
         Options{true, std::nullopt, true},
         {},
         QStringLiteral("monthly-statement-@.png"),
         true},
        {"first free name",
         original,
         QStringLiteral("Monthly statement"),
         Options{true, std::nullopt, true},
         {QStringLiteral("monthly-statement-@.png"), QStringLiteral("monthly-statement-@-2.png")},
         QStringLiteral("monthly-statement-@-3.png"),
         true},
        {"no suggestion, no rule",
         original,
         QStringLiteral("12:30"),
         Options{true, SortingRule::defaults(), true},
         {},
         original,
         false},
        {"sorted under its own name",
         original,
         QStringLiteral("import os\nclass Main"),
         Options{false, SortingRule::defaults(), true},
         {},
         QStringLiteral("Kod/") + original,
         true},
        {"renamed and sorted",
         original,
         QStringLiteral("Invoice total"),
         Options{true, SortingRule::defaults(), true},
         {},
         QStringLiteral("Faturalar/\u0131nvoice-total-@.png"),
         true},
        {"no rule matches",
         original,
         QStringLiteral("Monthly statement"),
         Options{false, SortingRule::defaults(), true},
         {},
         original,
         false},
        {"options off", original, QStringLiteral("import os"), Options{false, std::nullopt, true}, {}, original, false},
        {"no extension",
         QStringLiteral("Screenshot raw"),
         QStringLiteral("Monthly statement"),
         Options{true, std::nullopt, true},
         {},
         QStringLiteral("monthly-statement-@"),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A new fixture for each row, so names taken, announcements and index rows don't carry
        // over to the next.
        PipelineFixture f;
        const QString source = f.at(c.fileName);
        // The source has to exist before the other files are written, because their names use the
        // stamp of its creation date.
        writeFile(source, "the image");
        for (const QString& name : c.existing)
            writeFile(f.at(QString(name).replace(
                QLatin1Char('@'), HeuristicNamer::dateStamp(ScreenshotPipeline::creationDate(source)->toLocalTime()))));
        f.recognizer.texts.insert(c.fileName, c.text);
        const QString stamp = HeuristicNamer::dateStamp(ScreenshotPipeline::creationDate(source)->toLocalTime());
        const QString expected = f.at(QString(c.expected).replace(QLatin1Char('@'), stamp));

        const ProcessResult result = f.process(source, c.options);
        ASSERT_TRUE(result);
        ASSERT_TRUE(*result);
        const ScreenshotRecord& record = **result;
        EXPECT_EQ(record.path, expected);
        // The title drops only the last suffix: "Screenshot 2025-01-03 at 10.00.00.png" gives
        // "Screenshot 2025-01-03 at 10.00.00", while baseName() would stop at the first dot, after
        // "10".
        EXPECT_EQ(record.title, QFileInfo(expected).completeBaseName());
        EXPECT_EQ(record.text, c.text);
        EXPECT_EQ(record.originalPath, c.moved ? std::optional(source) : std::nullopt);
        EXPECT_EQ(contents(expected), QByteArray("the image"));
        EXPECT_EQ(QFileInfo::exists(source), !c.moved);
        EXPECT_EQ(f.announced, c.moved ? QStringList{expected} : QStringList{});
        EXPECT_EQ(f.rowCount(), 1);
    }
}

TEST(ScreenshotPipeline, UnreadableTextKeepsTheFileAndUnstableFilesAreLeftAlone)
{
    PipelineFixture f;
    writeFile(f.at(original));
    // A recogniser failure is not a pipeline failure: the file stays where it is, though renaming
    // and sorting are on, and is indexed with empty text.
    f.recognizer.unreadable.append(original);
    const ProcessResult unreadable = f.process(f.at(original), {true, SortingRule::defaults(), true});
    ASSERT_TRUE(unreadable && *unreadable);
    EXPECT_EQ((*unreadable)->path, f.at(original));
    EXPECT_EQ((*unreadable)->text, QString());

    const QString empty = f.at(QStringLiteral("Screenshot empty.png"));
    writeFile(empty, "");
    // A file of zero bytes gives a success that holds no record, and the recogniser is not asked
    // about it. The one row counted below belongs to the first file.
    const ProcessResult unstable = f.process(empty, {true, std::nullopt, true});
    ASSERT_TRUE(unstable);
    EXPECT_FALSE(*unstable);
    EXPECT_FALSE(f.recognizer.asked.contains(empty));
    EXPECT_EQ(f.rowCount(), 1);
}

TEST(ScreenshotPipeline, NeverMovesOverAFileThatAppearedAtTheChosenName)
{
    // Both ways of moving have to refuse a taken name with EEXIST, leave both files as they were
    // and add no row. The announcement still happens, since it comes before the move.
    for (const bool noReplaceRename : {true, false}) {
        SCOPED_TRACE(noReplaceRename ? "rename without replace" : "link fallback");
        PipelineFixture f;
        f.moveOptions.noReplaceRename = noReplaceRename;
        writeFile(f.at(original), "ours");
        f.recognizer.texts.insert(original, QStringLiteral("Monthly statement"));
        // Another program writes the chosen name between the free-name check and the move.
        f.beforeMove = [](const QString& destination) { writeFile(destination, "theirs"); };

        const ProcessResult result = f.process(f.at(original), {true, std::nullopt, true});
        const ScreenshotFilerError error = filerError(result);
        EXPECT_EQ(error.kind, ScreenshotFilerError::Kind::fileSystem);
        EXPECT_EQ(error.code, EEXIST);
        ASSERT_EQ(f.announced.size(), 1);
        EXPECT_EQ(contents(f.at(original)), QByteArray("ours"));
        EXPECT_EQ(contents(f.announced.first()), QByteArray("theirs"));
        EXPECT_EQ(f.rowCount(), 0);
    }
    {
        SCOPED_TRACE("link fallback moves");
        PipelineFixture f;
        // With nobody taking the name, the fallback has to finish the move: the content is at the
        // new path and the old name is gone.
        f.moveOptions.noReplaceRename = false;
        writeFile(f.at(original), "ours");
        f.recognizer.texts.insert(original, QStringLiteral("Monthly statement"));
        const ProcessResult result = f.process(f.at(original), {true, std::nullopt, true});
        ASSERT_TRUE(result && *result);
        EXPECT_EQ(contents((*result)->path), QByteArray("ours"));
        EXPECT_FALSE(QFileInfo::exists(f.at(original)));
    }
}

TEST(ScreenshotPipeline, RefusesAKeywordFolderThatLinksOutside)
{
    PipelineFixture f;
    QTemporaryDir outside;
    // By its components Kod/... lies inside the folder; only following the link shows that it
    // leads elsewhere. The move has to be refused before anything is written there.
    ASSERT_TRUE(QFile::link(outside.path(), f.at(QStringLiteral("Kod"))));
    writeFile(f.at(original), "ours");
    f.recognizer.texts.insert(original, QStringLiteral("import os"));
    const ProcessResult result = f.process(f.at(original), {false, SortingRule::defaults(), true});
    EXPECT_EQ(filerError(result).kind, ScreenshotFilerError::Kind::outsideFolder);
    EXPECT_EQ(contents(f.at(original)), QByteArray("ours"));
    EXPECT_TRUE(QDir(outside.path()).isEmpty());
    EXPECT_EQ(f.rowCount(), 0);
}

TEST(ScreenshotPipeline, UndoPutsTheFileBackUnderAFreeName)
{
    PipelineFixture f;
    writeFile(f.at(original), "ours");
    f.recognizer.texts.insert(original, QStringLiteral("Invoice total"));
    const ProcessResult processed = f.process(f.at(original), {true, SortingRule::defaults(), true});
    ASSERT_TRUE(processed && *processed);
    const ScreenshotRecord record = **processed;

    {
        SCOPED_TRACE("unmoved record");
        ScreenshotRecord unmoved = record;
        // A record without an original path has nothing to undo, so it comes back unchanged and
        // the file stays in place.
        unmoved.originalPath.reset();
        EXPECT_EQ(f.undo(unmoved), UndoResult(unmoved));
        EXPECT_TRUE(QFileInfo::exists(record.path));
    }

    // Another file took the old name meanwhile.
    writeFile(f.at(original), "another");
    const UndoResult undone = f.undo(record);
    ASSERT_TRUE(undone);
    // The old name is taken, so -2 goes between the full base name and the extension. The other
    // file keeps its content.
    const QString back = f.at(QStringLiteral("Screenshot 2025-01-03 at 10.00.00-2.png"));
    EXPECT_EQ(undone->path, back);
    EXPECT_EQ(undone->title, QStringLiteral("Screenshot 2025-01-03 at 10.00.00-2"));
    // Undo clears the original path but keeps the id, so the same index row is updated and the
    // record can't be undone twice.
    EXPECT_FALSE(undone->originalPath);
    EXPECT_EQ(undone->id, record.id);
    EXPECT_EQ(contents(back), QByteArray("ours"));
    EXPECT_EQ(contents(f.at(original)), QByteArray("another"));
    EXPECT_EQ(f.announced.last(), back);
    const auto row = IndexTestSupport::await<std::optional<ScreenshotRecord>>(
        [&](QObject* c, auto a) { f.index->record(record.id, c, a); });
    ASSERT_TRUE(row && *row);
    EXPECT_EQ(**row, *undone);

    {
        SCOPED_TRACE("file gone");
        // The old record still names the path under Faturalar, which the first undo emptied, so a
        // second try with it finds no source.
        const UndoResult gone = f.undo(record);
        ASSERT_FALSE(gone);
        EXPECT_EQ(std::get<ScreenshotFilerError>(gone.error()).kind, ScreenshotFilerError::Kind::sourceMissing);
    }
}

TEST(ScreenshotFiler, ContainsByNormalizedComponents)
{
    // Whole components are compared after "." and ".." are resolved. "/a/bc/x.png" shares the text
    // "/a/b" but not the component, "/a/b/../c/x.png" becomes "/a/c/x.png", and the folder itself
    // does not count as inside.
    const struct {
        const char* path;
        bool inside;
    } cases[] = {
        {"/a/b", false},          {"/a/bc/x.png", false}, {"/a/b/../c/x.png", false},
        {"/a/b/./k/x.png", true}, {"/a/b/x.png", true},   {"/a/b/k/../x.png", true},
        {"/a/b/..", false},       {"/a//b///x", true},    {"/", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(isInside(QString::fromUtf8(c.path), QStringLiteral("/a/b")), c.inside);
    }
    // A ".." at the root is dropped, "." vanishes and "b/.." cancels out, which leaves a and c.
    EXPECT_EQ(normalizedComponents(u"/../a/./b/../c"), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
}

TEST(ScreenshotFiler, ChecksContainmentBeforeTheSource)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("b"));
    QDir().mkpath(root);
    using Kind = ScreenshotFilerError::Kind;
    // Turns success into an empty optional, so both outcomes can be compared in one expression.
    const auto kind = [](const std::expected<void, ScreenshotFilerError>& r) {
        return r ? std::optional<Kind>() : r.error().kind;
    };
    EXPECT_EQ(kind(ScreenshotFiler::move(root + QStringLiteral("/missing.png"), root + QStringLiteral("/x.png"), root)),
              Kind::sourceMissing);
    // Source and destination are both wrong here, and outsideFolder is the answer, which shows
    // that containment is checked first.
    EXPECT_EQ(
        kind(ScreenshotFiler::move(root + QStringLiteral("/missing.png"), root + QStringLiteral("/../x.png"), root)),
        Kind::outsideFolder);
    writeFile(root + QStringLiteral("/a.png"));
    writeFile(dir.filePath(QStringLiteral("elsewhere/c.png")));
    // The destination exists as well, yet the error is about the folder and not about the taken
    // name.
    EXPECT_EQ(kind(ScreenshotFiler::move(root + QStringLiteral("/a.png"),
                                         dir.filePath(QStringLiteral("elsewhere/c.png")), root)),
              Kind::outsideFolder);
    // The folders new and deeper don't exist yet; the move has to create them.
    EXPECT_EQ(
        kind(ScreenshotFiler::move(root + QStringLiteral("/a.png"), root + QStringLiteral("/new/deeper/a.png"), root)),
        std::nullopt);
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/new/deeper/a.png")));
}

} // namespace
