/*
 * Drives the screenshot index, an SQLite table with a full-text table beside it, through its
 * asynchronous calls. The helpers at the top turn a call into a blocking one: await supplies a
 * context object and an answer callback, and the helper returns ids or records that are easy to
 * compare. Tests that need no file open the index with std::nullopt, while the others use a
 * temporary path and open further connections to it to plant old schemas, failing triggers or
 * malformed rows. Each screenshot has a search row under the same id, and the two must change
 * together, which is why many checks pair a count or a record with a search.
 */
#include "IndexTestSupport.h"

#include <ModuleScreenshots/Index/SQLiteConnection.h>
#include <ModuleScreenshots/Index/SearchNormalizer.h>

#include <TestSupport/ExpectedMessages.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <sys/stat.h>

using IndexTestSupport::await;
using IndexTestSupport::openIndex;
using ModuleScreenshots::ScreenshotIndex;
using ModuleScreenshots::ScreenshotRecord;
using ModuleScreenshots::SQLiteConnection;
using ModuleScreenshots::SQLiteRow;

namespace {

// Times are fixed to UTC so that results do not depend on the machine's time zone.
QDateTime at(qint64 seconds) { return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()); }

// A failed call marks the test as failed and returns an empty record, so the caller can carry on
// without testing the result itself.
ScreenshotRecord upsert(ScreenshotIndex& index, const QString& path, const QString& title, const QString& text,
                        qint64 seconds, const std::optional<QString>& original = std::nullopt)
{
    auto result = await<ScreenshotRecord>([&](QObject* context, auto answer) {
        index.upsert(path, title, text, at(seconds), original, context, answer);
    });
    EXPECT_TRUE(result) << (result ? "" : result.error().message.toStdString());
    return result.value_or(ScreenshotRecord{});
}

// An error also gives an empty list, but the expectation above has failed by then, so a test that
// expects no rows cannot pass because of an error.
QList<std::int64_t> ids(const ScreenshotIndex::Result<QList<ScreenshotRecord>>& records)
{
    EXPECT_TRUE(records) << (records ? "" : records.error().message.toStdString());
    QList<std::int64_t> result;
    if (records) {
        for (const ScreenshotRecord& record : *records)
            result.append(record.id);
    }
    return result;
}

// Tests that compare against the first 30 rows rely on this default limit.
QList<std::int64_t> search(ScreenshotIndex& index, const QString& query, std::int64_t limit = 30)
{
    return ids(await<QList<ScreenshotRecord>>(
        [&](QObject* context, auto answer) { index.search(query, limit, context, answer); }));
}

QList<std::int64_t> recent(ScreenshotIndex& index, std::int64_t limit = 30)
{
    return ids(
        await<QList<ScreenshotRecord>>([&](QObject* context, auto answer) { index.recent(limit, context, answer); }));
}

// A failed call gives -1, which no real count can equal.
std::int64_t count(ScreenshotIndex& index)
{
    return await<std::int64_t>([&](QObject* context, auto answer) { index.count(context, answer); }).value_or(-1);
}

// A failed call and a missing row both come back as std::nullopt, so this helper cannot tell them
// apart.
std::optional<ScreenshotRecord> record(ScreenshotIndex& index, std::int64_t id)
{
    return await<std::optional<ScreenshotRecord>>(
               [&](QObject* context, auto answer) { index.record(id, context, answer); })
        .value_or(std::nullopt);
}

// Hands back the result itself, unlike the helpers above, because the rollback test needs a move
// that fails.
ScreenshotIndex::Result<void> move(ScreenshotIndex& index, std::int64_t id, const QString& path, const QString& title,
                                   const std::optional<QString>& original = std::nullopt)
{
    return await<void>([&](QObject* context, auto answer) { index.move(id, path, title, original, context, answer); });
}

// A second connection to the index's file, for what the index itself never does.
void runOnFile(const QString& path, const QString& sql)
{
    auto connection = SQLiteConnection::open(path);
    ASSERT_TRUE(connection);
    auto done = connection->query(sql);
    ASSERT_TRUE(done) << done.error().message.toStdString();
}

// Neither parent folder of the path exists at first, so opening the index has to create them. The
// inner block ends the first index before the file is opened again.
TEST(ScreenshotIndex, keepsRowsInAFileAndReopensItHarmlessly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data/brimvale/screenshots.sqlite"));
    {
        auto index = openIndex(path);
        ASSERT_TRUE(index);
        upsert(*index, QStringLiteral("/s/a.png"), QStringLiteral("a"), QStringLiteral("fatura"), 100);
    }
    // The mask keeps only the permission bits, as st_mode also holds the file type.
    struct stat folder {};
    ASSERT_EQ(::stat(QFile::encodeName(dir.filePath(QStringLiteral("data/brimvale"))).constData(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    // Twice at once, as a second copy of the application would.
    auto first = openIndex(path);
    auto second = openIndex(path);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(count(*first), 1);
    // Written through one index and found through the other, so the first must see rows committed
    // by another connection.
    upsert(*second, QStringLiteral("/s/b.png"), QStringLiteral("b"), QStringLiteral("fatura"), 200);
    EXPECT_EQ(search(*first, QStringLiteral("fatura")).size(), 2);
}

// GoogleTest's fatal assertions need a function returning void, so a failed open is handled by
// hand with an empty result. The rows are copied into a vector that stays usable after the
// connection is gone.
std::vector<SQLiteRow> rowsOf(const QString& path, const QString& sql)
{
    auto connection = SQLiteConnection::open(path);
    EXPECT_TRUE(connection);
    if (!connection)
        return {};
    auto rows = connection->query(sql);
    EXPECT_TRUE(rows) << rows.error().message.toStdString();
    return rows ? std::vector<SQLiteRow>(rows->begin(), rows->end()) : std::vector<SQLiteRow>{};
}

// Builds a file in the old layout by hand, opens it through the index and checks that ids, order
// and texts survive while the search table is built anew.
TEST(ScreenshotIndex, upgradesTheFirstSchemaFromItsRowsWithoutLosingAScreenshot)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("screenshots.sqlite"));
    // The first schema: no prefix indexes, words split at marks.
    runOnFile(path, QStringLiteral("CREATE TABLE screenshots (\n    id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                                   "    path TEXT NOT NULL UNIQUE,\n    original_path TEXT,\n    title TEXT NOT NULL,\n"
                                   "    ocr_text TEXT NOT NULL,\n    created_at REAL NOT NULL\n)"));
    runOnFile(path, QStringLiteral("CREATE VIRTUAL TABLE screenshots_fts USING fts5(search_text)"));
    runOnFile(path, QStringLiteral("CREATE INDEX screenshots_created ON screenshots(created_at DESC)"));
    const struct {
        const char* path;
        const char16_t* title;
        const char16_t* text;
    } stored[] = {
        {"/s/invoice.png", u"fatura-acme", u"Toplam 120 TL"},
        {"/s/hindi.png", u"notes", u"हिंदी पाठ"},
        {"/s/hand.png", u"notes", u"हाथ"},
        // Its search row was lost; the stored row brings it back.
        {"/s/orphan.png", u"orphan", u"Yalnız kalan satır"},
    };
    // The table starts empty, so the rows get ids 1 to 4 in this order. Their times run from 100
    // to 103, which makes row 4 the newest.
    for (int i = 0; i < 4; ++i) {
        auto connection = SQLiteConnection::open(path);
        ASSERT_TRUE(connection);
        const QString title = QString::fromUtf16(stored[i].title);
        const QString text = QString::fromUtf16(stored[i].text);
        ASSERT_TRUE(connection->query(
            QStringLiteral("INSERT INTO screenshots (path, original_path, title, ocr_text, created_at) "
                           "VALUES (?, NULL, ?, ?, ?)"),
            {QString::fromLatin1(stored[i].path), title, text, double(100 + i)}));
        // The fourth row gets no search row, so it can only be found later if the upgrade reads
        // the screenshots table and not the old search table.
        if (i != 3) {
            // The search row takes the id of the screenshot just inserted; that shared id is the
            // only link between the two tables.
            ASSERT_TRUE(
                connection->query(QStringLiteral("INSERT INTO screenshots_fts (rowid, search_text) VALUES (?, ?)"),
                                  {connection->lastInsertRowID(),
                                   ModuleScreenshots::SearchNormalizer::normalize(title + QLatin1Char('\n') + text)}));
        }
    }

    {
        auto index = openIndex(path);
        ASSERT_TRUE(index);
        EXPECT_EQ(count(*index), 4);
        EXPECT_EQ(recent(*index), (QList<std::int64_t>{4, 3, 2, 1}));
        // Words match by their beginnings, so "12" finds "120".
        EXPECT_EQ(search(*index, QStringLiteral("toplam 12")), QList<std::int64_t>{1});
        // Row 4 had no search row before, so finding it proves the rebuild. The dotless ı in the
        // stored word is folded to a plain i.
        EXPECT_EQ(search(*index, QStringLiteral("yalniz")), QList<std::int64_t>{4});
        // A word with marks is one word: its first letter and mark no longer find the other.
        EXPECT_EQ(search(*index, QStringLiteral("हिंदी")), QList<std::int64_t>{2});
        // This beginning belongs to row 2 only and the next one to row 3 only. The bare letter
        // begins both words, so it finds both rows, the newer one first.
        EXPECT_EQ(search(*index, QStringLiteral("हि")), QList<std::int64_t>{2});
        EXPECT_EQ(search(*index, QStringLiteral("हा")), QList<std::int64_t>{3});
        EXPECT_EQ(search(*index, QStringLiteral("ह")), (QList<std::int64_t>{3, 2}));
        auto same = record(*index, 1);
        ASSERT_TRUE(same);
        EXPECT_EQ(same->title, QStringLiteral("fatura-acme"));
        EXPECT_EQ(same->text, QStringLiteral("Toplam 120 TL"));
    }
    // SQLite starts a new file at user_version 0, so 1 shows that the upgrade was recorded.
    const auto version = rowsOf(path, QStringLiteral("PRAGMA user_version"));
    ASSERT_EQ(version.size(), 1u);
    EXPECT_EQ(std::get<std::int64_t>(version.front().front()), 1);
    const auto schema = rowsOf(path, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'screenshots_fts'"));
    ASSERT_EQ(schema.size(), 1u);
    // The schema table keeps the text of the CREATE statement, so the option can be checked as a
    // string. It asks FTS5 for indexes over the first one, two and three characters of a word.
    EXPECT_TRUE(std::get<QString>(schema.front().front()).contains(QStringLiteral("prefix='1 2 3'")));
    // Opened again, nothing is rebuilt or lost.
    auto again = openIndex(path);
    ASSERT_TRUE(again);
    EXPECT_EQ(count(*again), 4);
    EXPECT_EQ(search(*again, QStringLiteral("fatura")), QList<std::int64_t>{1});
}

// Closes the index while its upgrade is running and checks three things: closing is quick, nothing
// of the upgrade stays in the file, and the next open completes it.
TEST(ScreenshotIndex, givesUpAnUpgradeWhenClosedAndRedoesItWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("screenshots.sqlite"));
    // Enough rows, each with about 1,470 characters of text, to make the rebuild run far beyond
    // the 500 ms allowed for closing.
    constexpr int rows = 8000;
    {
        auto connection = SQLiteConnection::open(path);
        ASSERT_TRUE(connection);
        // The list ends with BEGIN, so all the inserts below share one transaction. Without it
        // each insert would commit by itself and the setup would be very slow.
        for (const char* statement :
             {"CREATE TABLE screenshots (id INTEGER PRIMARY KEY AUTOINCREMENT, path TEXT NOT NULL UNIQUE, original_path TEXT, "
              "title TEXT NOT NULL, ocr_text TEXT NOT NULL, created_at REAL NOT NULL)",
              "CREATE VIRTUAL TABLE screenshots_fts USING fts5(search_text)", "BEGIN"})
            ASSERT_TRUE(connection->query(QString::fromLatin1(statement)));
        const QString text = QStringLiteral("Fatura toplam müşteri İstanbul ödeme tarih sayfa ").repeated(30);
        // Only the screenshots table is filled and user_version stays 0, so the next open has the
        // whole search table to build.
        for (int i = 0; i < rows; ++i) {
            ASSERT_TRUE(connection->query(
                QStringLiteral("INSERT INTO screenshots (path, title, ocr_text, created_at) VALUES (?, ?, ?, ?)"),
                {QStringLiteral("/s/%1.png").arg(i), QStringLiteral("shot %1").arg(i), text, double(i)}));
        }
        ASSERT_TRUE(connection->query(QStringLiteral("COMMIT")));
    }
    QElapsedTimer closing;
    {
        auto context = std::make_unique<QObject>();
        bool answered = false;
        // The call returns before the upgrade is done. Its answer needs the event loop, which does
        // not run in this block.
        ScreenshotIndex::open(path, context.get(), [&](auto) { answered = true; });
        // Started after the call to open, so only the closing is measured.
        closing.start();
        // The index goes with the only context its answer could reach.
        context.reset();
        EXPECT_FALSE(answered);
    }
    // One batch of the upgrade at most; the whole one takes seconds.
    EXPECT_LT(closing.elapsed(), 500) << "the quit waited for the whole upgrade";
    const auto version = rowsOf(path, QStringLiteral("PRAGMA user_version"));
    ASSERT_EQ(version.size(), 1u);
    // A version of 1 at this point would claim an upgrade that did not finish.
    EXPECT_EQ(std::get<std::int64_t>(version.front().front()), 0) << "rolled back whole";

    auto index = openIndex(path);
    ASSERT_TRUE(index);
    EXPECT_EQ(count(*index), rows);
    // The ids run from 1 to 8000 and the times from 0 to 7999, so with a limit of 1 the newest
    // match is the row whose id equals the number of rows.
    EXPECT_EQ(search(*index, QStringLiteral("istanbul odeme"), 1), QList<std::int64_t>{rows});
}

// A path belongs to one row at most. An upsert on a taken path replaces that row under a new id,
// whereas a move keeps the id of the moved row and removes whichever row held the target path.
TEST(ScreenshotIndex, replacesMovesAndRemovesRowsByPath)
{
    auto index = openIndex(std::nullopt);
    ASSERT_TRUE(index);
    const auto a = upsert(*index, QStringLiteral("/s/a.png"), QStringLiteral("a"), QStringLiteral("alpha"), 100);
    const auto again = upsert(*index, QStringLiteral("/s/a.png"), QStringLiteral("a2"), QStringLiteral("beta"), 100);
    // AUTOINCREMENT does not hand out an id again, so the replacement gets a larger one and the
    // old id finds nothing.
    EXPECT_GT(again.id, a.id);
    EXPECT_EQ(count(*index), 1);
    EXPECT_FALSE(record(*index, a.id));
    EXPECT_TRUE(search(*index, QStringLiteral("alpha")).isEmpty()); // the old search row went too

    const auto b = upsert(*index, QStringLiteral("/s/b.png"), QStringLiteral("b"), QStringLiteral("gamma"), 50);
    // Onto the path another row holds: that row and its search row go.
    ASSERT_TRUE(move(*index, b.id, QStringLiteral("/s/a.png"), QStringLiteral("moved"), QStringLiteral("/s/b.png")));
    // Row b now holds the path, and the row that was stored there is gone.
    EXPECT_EQ(count(*index), 1);
    EXPECT_TRUE(search(*index, QStringLiteral("beta")).isEmpty());
    const auto moved = record(*index, b.id);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->path, QStringLiteral("/s/a.png"));
    EXPECT_EQ(moved->originalPath, QStringLiteral("/s/b.png"));
    // The new title and the old text match together, so the search row was written again from
    // both, not from the title alone.
    EXPECT_EQ(search(*index, QStringLiteral("moved gamma")), QList<std::int64_t>{b.id});
    EXPECT_TRUE(move(*index, 9999, QStringLiteral("/x"), QStringLiteral("x"))); // no row: nothing, no error

    EXPECT_TRUE(await<bool>([&](QObject* c, auto answer) {
                    index->contains(QStringLiteral("/s/a.png"), c, answer);
                }).value_or(false));
    ASSERT_TRUE(await<void>([&](QObject* c, auto answer) { index->remove(QStringLiteral("/s/a.png"), c, answer); }));
    // The fallback value is the one that would fail the check, here true and false above, so a
    // failed call cannot pass as an answer.
    EXPECT_FALSE(await<bool>([&](QObject* c, auto answer) {
                     index->contains(QStringLiteral("/s/a.png"), c, answer);
                 }).value_or(true));
    // The table is empty after the removal, so removeAll needs a new row to have something to
    // delete.
    upsert(*index, QStringLiteral("/s/c.png"), QStringLiteral("c"), QStringLiteral("gamma"), 1);
    ASSERT_TRUE(await<void>([&](QObject* c, auto answer) { index->removeAll(c, answer); }));
    EXPECT_EQ(count(*index), 0);
    EXPECT_TRUE(search(*index, QStringLiteral("gamma")).isEmpty());
}

// Rows a and c share the time 100 and b has 300, so the order is b, then c before a because c has
// the larger id. The listing and the search must agree on it.
TEST(ScreenshotIndex, listsNewestFirstWithTiesByFallingIdAndBoundsTheLimit)
{
    auto index = openIndex(std::nullopt);
    ASSERT_TRUE(index);
    const auto a = upsert(*index, QStringLiteral("/a"), QStringLiteral("a"), QStringLiteral("word"), 100);
    const auto b = upsert(*index, QStringLiteral("/b"), QStringLiteral("b"), QStringLiteral("word"), 300);
    const auto c = upsert(*index, QStringLiteral("/c"), QStringLiteral("c"), QStringLiteral("word"), 100);
    const QList<std::int64_t> order{b.id, c.id, a.id};
    EXPECT_EQ(recent(*index), order);
    EXPECT_EQ(search(*index, QStringLiteral("word")), order);
    EXPECT_EQ(recent(*index, 2), order.first(2));
    // LIMIT -1 would mean no limit to SQLite.
    for (std::int64_t limit : {std::int64_t(0), std::int64_t(-1), std::int64_t(-100)}) {
        SCOPED_TRACE(limit);
        EXPECT_TRUE(recent(*index, limit).isEmpty());
        EXPECT_TRUE(search(*index, QStringLiteral("word"), limit).isEmpty());
        // A query without a word in it lists rows instead of matching them, as the "star" case of
        // the hostile queries shows, so the limit has to hold on that path as well.
        EXPECT_TRUE(search(*index, QStringLiteral("!"), limit).isEmpty());
    }
}

// A word in many rows is searched by walking the newest rows; the answer is the one sorting every
// match would give, ties by falling id included.
TEST(ScreenshotIndex, aCommonWordGivesTheSameRowsInTheSameOrderAsARareOne)
{
    auto index = openIndex(std::nullopt);
    ASSERT_TRUE(index);
    struct Row {
        std::int64_t id;
        double at;
        bool rare;
    };
    std::vector<Row> rows;
    // Since 101 is prime, i * 37 % 101 runs through all the values from 0 to 100 before repeating:
    // 1 gives 37, 2 gives 74 and 3 gives 10. Over 700 rows each time therefore occurs about seven
    // times, which puts the tie rule to work.
    for (int i = 0; i < 700; ++i) {
        // Out of insertion order, with many equal times; the oldest row is the newest screenshot.
        const double at = i == 0 ? 1000.0 : double((i * 37) % 101);
        // True for 0, 50, 100 and so on up to 650, which makes 14 rows. That is below the default
        // limit of 30, so the rare searches return their matches in full.
        const bool rare = i % 50 == 0;
        const QString text = rare ? QStringLiteral("common seldom") : QStringLiteral("common");
        rows.push_back({upsert(*index, QStringLiteral("/s/%1").arg(i), QStringLiteral("t"), text, at).id, at, rare});
    }
    // Sorts in the order the index promises, by falling time and then by falling id, so the
    // expected lists are built without its help.
    std::sort(rows.begin(), rows.end(),
              [](const Row& a, const Row& b) { return a.at != b.at ? a.at > b.at : a.id > b.id; });
    QList<std::int64_t> newest;
    QList<std::int64_t> newestRare;
    for (const Row& row : rows) {
        newest << row.id;
        if (row.rare)
            newestRare << row.id;
    }
    EXPECT_EQ(search(*index, QStringLiteral("common")), newest.first(30));
    // The limit is above the 700 rows, so this compares the complete order and not just its
    // beginning.
    EXPECT_EQ(search(*index, QStringLiteral("common"), 1000), newest);
    EXPECT_EQ(search(*index, QStringLiteral("seldom")), newestRare);
    // The rare rows contain both words, so adding the common one must not change the answer or its
    // order.
    EXPECT_EQ(search(*index, QStringLiteral("common seldom")), newestRare);
}

// Stored texts and queries have to fold to the same form. Both title and text are searched: the
// invoice row has only a title, and the city is found through its text.
TEST(ScreenshotIndex, findsWordsWhateverTheirCaseAccentsWidthOrTurkishI)
{
    auto index = openIndex(std::nullopt);
    ASSERT_TRUE(index);
    const auto invoice = upsert(*index, QStringLiteral("/1"), QStringLiteral("fatura-acme-2025-01-03"), QString(), 1);
    const auto city = upsert(*index, QStringLiteral("/2"), QStringLiteral("notes"),
                             QStringLiteral("İstanbul ÇAĞRI merkezi"), 2);
    const auto both = upsert(*index, QStringLiteral("/3"), QStringLiteral("x"), QStringLiteral("Fatura İzmir"), 3);
    struct Case {
        QString query;
        QList<std::int64_t> found;
    };
    const Case cases[] = {
        {QStringLiteral("fat"), {both.id, invoice.id}}, {QStringLiteral("FAT"), {both.id, invoice.id}},
        {QStringLiteral("fât"), {both.id, invoice.id}}, {QStringLiteral("ＦＡＴ"), {both.id, invoice.id}},
        {QStringLiteral("ISTANBUL"), {city.id}},        {QStringLiteral("istanbul"), {city.id}},
        {QStringLiteral("ıstanbul"), {city.id}},        {QString::fromUtf16(u"I\u0307stanbul"), {city.id}},
        {QStringLiteral("cagri"), {city.id}},           {QStringLiteral("izmir fatura"), {both.id}},
        {QStringLiteral("fatura 2025"), {invoice.id}},  {QStringLiteral("fatura merkezi"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        EXPECT_EQ(search(*index, c.query), c.found);
    }
}

// FTS5 has a query language of its own, and none of it may take effect here. Operators are
// ordinary words, punctuation only separates words, and a query left without words lists all rows.
TEST(ScreenshotIndex, answersHostileQueriesWithRowsAndNeverWidensTheMatch)
{
    auto index = openIndex(std::nullopt);
    ASSERT_TRUE(index);
    const auto invoice = upsert(*index, QStringLiteral("/1"), QStringLiteral("fatura acme"),
                                QStringLiteral("Toplam 120 TL"), 1);
    const auto words = upsert(*index, QStringLiteral("/2"), QStringLiteral("notes"),
                              QStringLiteral("near the river and or not"), 2);
    const auto code = upsert(*index, QStringLiteral("/3"), QStringLiteral("code"),
                             QStringLiteral("col search_text secret"), 3);
    const QList<std::int64_t> all{code.id, words.id, invoice.id};
    // The word and its space are 7 characters, so 150,000 repeats make 1,050,000.
    const QString megabyte = QStringLiteral("fatura ").repeated(150'000);
    QString distinctWords;
    for (int i = 0; distinctWords.size() < 1'000'000; ++i)
        distinctWords += QStringLiteral("w%1 ").arg(i);
    struct Case {
        const char* name;
        QString query;
        QList<std::int64_t> found;
    };
    // "NEAR(" becomes the word "near" and finds the second row. "fatura OR code" also asks for the
    // word "or", so no single row has all three. "fat" and "ura" are two words after the quote
    // splits them, and no stored word begins with "ura". "search_text:secret" finds the third row
    // because its text holds those words, not because a column was chosen.
    const Case cases[] = {
        {"lone quote", QStringLiteral("\""), all},
        {"unbalanced quotes", QStringLiteral("\"fatura"), {invoice.id}},
        {"quote inside", QStringLiteral("fat\"ura"), {}},
        {"NEAR group", QStringLiteral("NEAR(fatura acme)"), {}},
        {"open NEAR", QStringLiteral("NEAR("), {words.id}},
        {"OR", QStringLiteral("fatura OR code"), {}},
        {"NOT alone", QStringLiteral("NOT"), {words.id}},
        {"AND NOT", QStringLiteral("fatura NOT acme"), {}},
        {"column filter", QStringLiteral("search_text:secret"), {code.id}},
        {"unknown column", QStringLiteral("col:fatura"), {}},
        {"column set", QStringLiteral("{search_text}: fatura"), {}},
        {"star", QStringLiteral("*"), all},
        {"initial token", QStringLiteral("^fatura"), {invoice.id}},
        {"plus", QStringLiteral("fatura + acme"), {invoice.id}},
        {"parentheses", QStringLiteral("(fatura"), {invoice.id}},
        {"NUL and controls", QString::fromUtf16(u"fatura\u0000\u0001\u001bacme"), {invoice.id}},
        {"lone surrogate", QStringLiteral("fat") + QChar(0xD800), {invoice.id}},
        {"marks only", QString::fromUtf16(u"\u0301\u0308"), all},
        {"a megabyte of one word", megabyte, {invoice.id}},
        {"a megabyte of distinct words", distinctWords, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(search(*index, c.query), c.found);
    }
    // None of the queries may have changed the table.
    EXPECT_EQ(count(*index), 3);
}

// A change deletes an older row before it writes the new one, so a failure between the two steps
// could lose a screenshot. The triggers make the second step fail on demand, for the title "fail"
// only.
TEST(ScreenshotIndex, rollsBackAFailedChangeWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("screenshots.sqlite"));
    auto index = openIndex(path);
    ASSERT_TRUE(index);
    const auto kept = upsert(*index, QStringLiteral("/s/a.png"), QStringLiteral("kept"), QStringLiteral("alpha"), 100);
    const auto other = upsert(*index, QStringLiteral("/s/b.png"), QStringLiteral("other"), QStringLiteral("beta"), 200);
    // RAISE(ABORT) undoes just the statement that failed and leaves the transaction open. The
    // delete that came before it is therefore only undone if the index rolls the transaction back
    // itself.
    runOnFile(path,
              QStringLiteral("CREATE TRIGGER injected_insert BEFORE INSERT ON screenshots WHEN NEW.title = 'fail' "
                             "BEGIN SELECT RAISE(ABORT, 'injected failure'); END"));
    // A move changes the row with an UPDATE, which the insert trigger does not see.
    runOnFile(path,
              QStringLiteral("CREATE TRIGGER injected_update BEFORE UPDATE ON screenshots WHEN NEW.title = 'fail' "
                             "BEGIN SELECT RAISE(ABORT, 'injected failure'); END"));

    // Fails after the earlier row of the path was deleted.
    const auto failed = await<ScreenshotRecord>([&](QObject* c, auto answer) {
        index->upsert(QStringLiteral("/s/a.png"), QStringLiteral("fail"), QStringLiteral("gamma"), at(300),
                      std::nullopt, c, answer);
    });
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind, ScreenshotIndex::Error::Kind::statementFailed);
    EXPECT_TRUE(failed.error().message.contains(QStringLiteral("injected failure")));
    // The whole record is compared, id included, so a row that was deleted and inserted again
    // would not pass.
    EXPECT_EQ(record(*index, kept.id), kept);
    EXPECT_EQ(search(*index, QStringLiteral("alpha")), QList<std::int64_t>{kept.id});

    // Fails after the other row of the target path was deleted.
    EXPECT_FALSE(move(*index, kept.id, QStringLiteral("/s/b.png"), QStringLiteral("fail")));
    // The row at the target path must be back together with its search row, which the next line
    // checks.
    EXPECT_EQ(record(*index, other.id), other);
    EXPECT_EQ(search(*index, QStringLiteral("beta")), QList<std::int64_t>{other.id});
    EXPECT_EQ(count(*index), 2);

    // The index stays usable.
    upsert(*index, QStringLiteral("/s/c.png"), QStringLiteral("fine"), QStringLiteral("delta"), 400);
    EXPECT_EQ(count(*index), 3);
}

// A NUL inside a path or text must not cut it short, either when it is stored or when it is read
// back.
TEST(ScreenshotIndex, storesTextsHoldingNulWhole)
{
    auto index = openIndex(std::nullopt);
    ASSERT_TRUE(index);
    // The length is given because fromUtf16 would otherwise stop at the first NUL. It counts 6
    // characters, the NUL and 5 more; the path below has 4, the NUL and 5, which makes 10.
    const QString text = QString::fromUtf16(u"before\u0000after", 12);
    const auto stored = upsert(*index, QString::fromUtf16(u"/s/a\u0000b.png", 10), QStringLiteral("t"), text, 1);
    const auto read = record(*index, stored.id);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->text, text);
    EXPECT_EQ(read->path.size(), 10);
    // The word behind the NUL is found, so the search row holds the full text as well.
    EXPECT_EQ(search(*index, QStringLiteral("after")), QList<std::int64_t>{stored.id});
}

// SQLite columns accept values of other types, so a row can hold something a record cannot
// express. What cannot be replaced makes the row drop out, and what can be replaced gets a
// default.
TEST(ScreenshotIndex, skipsRowsOfTheWrongShape)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("screenshots.sqlite"));
    auto index = openIndex(path);
    ASSERT_TRUE(index);
    const auto good = upsert(*index, QStringLiteral("/good"), QStringLiteral("good"), QString(), 5);
    // The title is a blob, which leaves the record without a usable title, so this row is not
    // listed.
    runOnFile(path, QStringLiteral(
                        "INSERT INTO screenshots (path, title, ocr_text, created_at) VALUES ('/blob', X'00', '', 9)"));
    // A REAL column keeps a text that is not a number as text. The unusable original path is read
    // as absent and the unusable time as 0, and the row stays in the list.
    runOnFile(path, QStringLiteral("INSERT INTO screenshots (path, original_path, title, ocr_text, created_at) "
                                   "VALUES ('/odd', X'01', 'odd', '', 'yesterday')"));
    const auto rows = await<QList<ScreenshotRecord>>([&](QObject* c, auto answer) { index->recent(30, c, answer); });
    ASSERT_TRUE(rows);
    // SQLite sorts a text above every number.
    ASSERT_EQ(rows->size(), 2);
    EXPECT_EQ(rows->at(0).path, QStringLiteral("/odd"));
    EXPECT_FALSE(rows->at(0).originalPath);
    EXPECT_EQ(rows->at(0).createdAt.toSecsSinceEpoch(), 0);
    EXPECT_EQ(rows->at(1).id, good.id);
}

TEST(ScreenshotIndex, failsCleanlyOnFilesItCannotUse)
{
    QTemporaryDir dir;
    QFile notADatabase(dir.filePath(QStringLiteral("junk.sqlite")));
    ASSERT_TRUE(notADatabase.open(QIODevice::WriteOnly));
    // SQLite looks at the content of a file only when it first reads from it. Opening this file
    // therefore succeeds, and the first statement fails, which is why statementFailed is expected
    // below.
    notADatabase.write(QByteArray(4096, 'x'));
    notADatabase.close();
    QFile plainFile(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(plainFile.open(QIODevice::WriteOnly));
    plainFile.close();
    struct Case {
        const char* name;
        QString path;
        ScreenshotIndex::Error::Kind kind;
    };
    // The second path runs through a plain file, so its parent folder cannot be created. The third
    // names an existing folder, which cannot be opened as a database.
    const Case cases[] = {
        {"not a database", notADatabase.fileName(), ScreenshotIndex::Error::Kind::statementFailed},
        {"folder is a file", dir.filePath(QStringLiteral("file/sub/x.sqlite")),
         ScreenshotIndex::Error::Kind::folderUnavailable},
        {"path is a folder", dir.path(), ScreenshotIndex::Error::Kind::openFailed},
    };
    TestSupport::ExpectedMessages expected;
    expected.allowWarning(QRegularExpression(QStringLiteral("Not opening the screenshot index")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto opened = await<std::unique_ptr<ScreenshotIndex>>(
            [&](QObject* context, auto answer) { ScreenshotIndex::open(c.path, context, answer); });
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.error().kind, c.kind);
        EXPECT_FALSE(opened.error().message.isEmpty());
    }
}

// A file that cannot be examined gives 0, which equals none of the modes the test expects.
mode_t modeOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 0777;
}

TEST(ScreenshotIndex, keepsItsFilesToTheUserAlone)
{
    // Fixes the mask so that the folders made below get mode 0755 whatever the user's own setting
    // is. It is put back at the end because it holds for the whole process.
    const mode_t umaskBefore = ::umask(022);
    QTemporaryDir dir;
    // The variable is changed only around the call to defaultURL, which reads it, and then gets
    // its earlier value back.
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    // The data folder made by hand, open to everyone, as for the calendars.
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("data/brimvale/calendars"))));
    // Confirms that the folder starts out open, so that the check for 0700 below shows a real
    // change.
    ASSERT_EQ(modeOf(dir.filePath(QStringLiteral("data/brimvale"))), 0755u);
    const auto url = ScreenshotIndex::defaultURL();
    qputenv("XDG_DATA_HOME", dataHome);
    ASSERT_TRUE(url);
    // The folder is closed up by asking for the path alone, before an index has been opened there.
    EXPECT_EQ(modeOf(dir.filePath(QStringLiteral("data/brimvale"))), 0700u);
    {
        auto index = openIndex(*url);
        ASSERT_TRUE(index);
        EXPECT_EQ(modeOf(*url), 0600u);
        // Journals take the database's mode, in either journal mode.
        runOnFile(*url, QStringLiteral("PRAGMA journal_mode=WAL"));
        // The write makes SQLite create the -wal and -shm files. They are checked while the index
        // is open, because SQLite normally removes them when the last connection closes.
        upsert(*index, QStringLiteral("/s/a.png"), QStringLiteral("a"), QStringLiteral("private text"), 100);
        EXPECT_EQ(modeOf(*url + QStringLiteral("-wal")), 0600u);
        EXPECT_EQ(modeOf(*url + QStringLiteral("-shm")), 0600u);
    }
    // An index an earlier version left readable is closed up at the next open.
    ASSERT_EQ(::chmod(QFile::encodeName(*url).constData(), 0644), 0);
    // The index is dropped at the end of this line, so the mode read next is what opening it left
    // behind.
    EXPECT_TRUE(openIndex(*url));
    EXPECT_EQ(modeOf(*url), 0600u);
    ::umask(umaskBefore);
}

// Opening a FIFO can block until another process opens its other end, so such paths have to be
// turned down by their type before SQLite touches them.
TEST(ScreenshotIndex, refusesAnythingButARegularFile)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo.sqlite"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString device = dir.filePath(QStringLiteral("device.sqlite"));
    // The type is judged by what the link points to, so this path counts as a device.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), device));
    const QString journal = dir.filePath(QStringLiteral("journal.sqlite"));
    // Here the database file does not exist and only its journal is a FIFO. SQLite opens a journal
    // by this name on its own, so the neighbouring file has to be checked too.
    ASSERT_EQ(::mkfifo(QFile::encodeName(journal + QStringLiteral("-journal")).constData(), 0600), 0);
    const struct {
        QString path;
        const char* kind;
    } cases[] = {{fifo, "a FIFO"}, {device, "a device"}, {journal, "a FIFO"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Created anew for each case, so every path has to give its own warning with its own kind
        // in it.
        TestSupport::ExpectedMessages expected;
        expected.expectWarning(
            QRegularExpression(QStringLiteral("Not opening the screenshot index: .* is %1, not a regular file")
                                   .arg(QLatin1String(c.kind))));
        auto opened = await<std::unique_ptr<ScreenshotIndex>>(
            [&](QObject* context, auto answer) { ScreenshotIndex::open(c.path, context, answer); });
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.error().kind, ScreenshotIndex::Error::Kind::openFailed);
        EXPECT_TRUE(opened.error().message.contains(QLatin1String(c.kind))) << opened.error().message.toStdString();
    }
}

// An answer is tied to the life of its context, so a caller that goes away needs no cancelling of
// its own.
TEST(ScreenshotIndex, answersNothingToAContextThatIsGone)
{
    auto index = openIndex(std::nullopt);
    ASSERT_TRUE(index);
    bool called = false;
    {
        QObject context;
        // The context ends with this block, before the event loop has had a chance to deliver the
        // answer.
        index->count(&context, [&](auto) { called = true; });
    }
    // Still answers later callers, in order.
    EXPECT_EQ(count(*index), 0);
    // Answers come in the order of the calls, so the earlier count was dealt with before the one
    // above returned. Checked any sooner, the flag would be false simply because nothing had run
    // yet.
    EXPECT_FALSE(called);
}

} // namespace
