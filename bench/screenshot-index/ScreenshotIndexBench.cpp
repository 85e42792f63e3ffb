// Builds (once, in a temporary folder) an index of 50,000 screenshots with about 1.5 KB of
// recognised-like text each, then measures what a user's search and the page's listing cost.
//
// With BRIMVALE_BENCH_INDEX set to a file, that file is the index: built there when missing,
// opened as it is otherwise (an index of an earlier schema is upgraded, and the upgrade timed),
// and kept afterwards, so the sqlite3 shell can run the same statements on it
// (bench/screenshot-index/shell.sh).
#include "../Support/SqliteShell.h"

#include <ModuleScreenshots/Index/ScreenshotIndex.h>
#include <ModuleScreenshots/Index/SearchNormalizer.h>
#include <ModuleScreenshots/Index/SQLiteConnection.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

using namespace ModuleScreenshots;

namespace {

// Times searches, the recent listing, the count and upserts against one fixture that the
// benchmarks share. The index answers through callbacks, so await() turns a request into a
// blocking call by running a nested event loop; this needs the application object that main
// creates first. The fixture's texts and the queries draw on the same seeded vocabulary, in which
// a word's position decides how often it occurs. After the benchmarks main can time the sqlite3
// shell on the same file, and it drops the fixture before the application goes.
constexpr int screenshotCount = 50'000;

// The order matters: these words take the first places of the vocabulary, and the earlier a word
// stands, the more often the texts contain it.
const QStringList commonWords{
    QStringLiteral("ve"),          QStringLiteral("bir"),      QStringLiteral("bu"),        QStringLiteral("için"),
    QStringLiteral("ile"),         QStringLiteral("the"),      QStringLiteral("and"),       QStringLiteral("of"),
    QStringLiteral("to"),          QStringLiteral("in"),       QStringLiteral("is"),        QStringLiteral("toplam"),
    QStringLiteral("tarih"),       QStringLiteral("fatura"),   QStringLiteral("sayfa"),     QStringLiteral("merhaba"),
    QStringLiteral("teşekkürler"), QStringLiteral("invoice"),  QStringLiteral("total"),     QStringLiteral("date"),
    QStringLiteral("page"),        QStringLiteral("file"),     QStringLiteral("edit"),      QStringLiteral("view"),
    QStringLiteral("window"),      QStringLiteral("help"),     QStringLiteral("kullanıcı"), QStringLiteral("şifre"),
    QStringLiteral("giriş"),       QStringLiteral("çıkış"),    QStringLiteral("ayarlar"),   QStringLiteral("settings"),
    QStringLiteral("search"),      QStringLiteral("İstanbul"), QStringLiteral("Ankara"),    QStringLiteral("ödeme"),
    QStringLiteral("müşteri"),     QStringLiteral("sipariş"),  QStringLiteral("order"),     QStringLiteral("customer"),
    QStringLiteral("payment"),     QStringLiteral("class"),    QStringLiteral("import"),    QStringLiteral("return"),
    QStringLiteral("function"),    QStringLiteral("message"),
};

// Common words first, then made-up ones; word k is drawn with weight 1/(k+1): a Zipf spread.
QStringList vocabulary(std::mt19937& random)
{
    QStringList words = commonWords;
    const QString letters = QStringLiteral("abcçdefgğhıijklmnoöprsştuüvyz");
    std::uniform_int_distribution<int> length(3, 10);
    // Both ends of this distribution are included, hence the size less one.
    std::uniform_int_distribution<int> letter(0, int(letters.size()) - 1);
    while (words.size() < 20'000) {
        QString word;
        // The length is drawn once, when the loop starts, and gives words of 3 to 10 letters.
        // Adding, removing or reordering draws changes every later word, and with it what the
        // queries look for.
        for (int i = length(random); i > 0; --i)
            word += letters.at(letter(random));
        words.append(word);
    }
    return words;
}

// Starts an asynchronous index operation and returns its result once the callback has run. The
// callback refers to the locals here, which stay alive because the function does not return before
// the answer is in. A failed operation ends the program, so callers handle only the success value.
template <class T, class Call>
T await(Call&& call)
{
    QObject context;
    QEventLoop loop;
    std::optional<ScreenshotIndex::Result<T>> answer;
    call(&context, [&](ScreenshotIndex::Result<T> result) {
        answer.emplace(std::move(result));
        loop.quit();
    });
    // If the callback has already run, its quit() came before the loop started and would have no
    // effect; entering the loop then would wait for ever.
    if (!answer)
        loop.exec();
    if (!*answer)
        qFatal("index operation failed: %s", qPrintable(answer->error().message));
    // The value is moved out, which lets the result be a move-only type such as the unique_ptr
    // that open gives. For void there is nothing to return.
    if constexpr (!std::is_void_v<T>)
        return std::move(**answer);
}

// Holds the index under test and the source of its texts. Members are destroyed in reverse order,
// so the index goes before the temporary folder that may hold its file.
struct Fixture {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<ScreenshotIndex> index;
    QStringList words;
    std::mt19937 random{20250103};

    QString text()
    {
        // With as many intervals as words over the range 0 to that number, the function is called
        // at the middle of each interval, at k + 0.5. Adding another 0.5 gives word k the weight
        // 1/(k + 1): 1 for the first word, 0.5 for the second and 0.1 for the tenth.
        std::discrete_distribution<int> pick(std::size_t(words.size()), 0.0, double(words.size()),
                                             [](double k) { return 1.0 / (k + 0.5); });
        QString out;
        // Stops at the first length of 1500 or more, so a text is longer than that by less than
        // one word and its separator. About one separator in nine is a line break.
        while (out.size() < 1500)
            out += words.at(pick(random)) + (random() % 9 == 0 ? QStringLiteral("\n") : QStringLiteral(" "));
        return out;
    }

    Fixture()
    {
        // Has to be the first use of the generator: benchWords() repeats just this step from the
        // same seed to get the same list.
        words = vocabulary(random);
        path = qEnvironmentVariable("BRIMVALE_BENCH_INDEX", dir.filePath(QStringLiteral("screenshots.sqlite")));
        // Asked before the index is opened, because opening creates a missing file.
        const bool existing = QFileInfo(path).isFile();
        QElapsedTimer opening;
        opening.start();
        index = await<std::unique_ptr<ScreenshotIndex>>(
            [&](QObject* c, auto answer) { ScreenshotIndex::open(path, c, answer); });
        // The time covers the opening alone, including any upgrade, and not the filling that
        // follows for a new file.
        std::fprintf(stderr, "index %s: %s in %lld ms\n", qPrintable(path), existing ? "opened" : "created",
                     static_cast<long long>(opening.elapsed()));
        // A file that was there keeps its contents; nothing is added to it here.
        if (existing)
            return;
        const QDateTime start = QDateTime::fromSecsSinceEpoch(1'700'000'000, QTimeZone::utc());
        int pending = 0;
        QEventLoop loop;
        QObject context;
        // Sends the requests without waiting for each answer. The screenshots are one minute apart
        // and go in oldest first, so a later one has a later creation time; the last is 49,999
        // minutes after the first.
        for (int i = 0; i < screenshotCount; ++i) {
            ++pending;
            index->upsert(QStringLiteral("/shots/%1.png").arg(i), QStringLiteral("Screenshot %1").arg(i), text(),
                          start.addSecs(i * 60), std::nullopt, &context, [&](auto) {
                              // The count rises with each request and falls with each answer, so
                              // the loop ends with the answer that brings it to zero.
                              if (--pending == 0)
                                  loop.quit();
                          });
        }
        loop.exec();
    }
};

// Made on first use and dropped before the application object goes: the index's thread must
// end while there is still an application.
std::unique_ptr<Fixture> fixtureObject;

Fixture& fixture()
{
    if (!fixtureObject)
        fixtureObject = std::make_unique<Fixture>();
    return *fixtureObject;
}

void searchFor(benchmark::State& state, const QString& query)
{
    // Taken before the loop, so building the index on first use is not part of the measured time.
    Fixture& f = fixture();
    for (auto _ : state) {
        auto rows = await<QList<ScreenshotRecord>>(
            [&](QObject* c, auto answer) { f.index->search(query, 30, c, answer); });
        benchmark::DoNotOptimize(rows);
    }
}

void recent(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            await<QList<ScreenshotRecord>>([&](QObject* c, auto a) { fixture().index->recent(30, c, a); }));
}

void count(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(await<std::int64_t>([&](QObject* c, auto a) { fixture().index->count(c, a); }));
}

void upsertInTransaction(benchmark::State& state)
{
    // The path counter wraps at 100, so from the 101st iteration on an upsert meets a path that an
    // earlier one has written. The text is made once, outside the timing.
    Fixture& f = fixture();
    int i = 0;
    const QString text = f.text();
    for (auto _ : state) {
        await<ScreenshotRecord>([&](QObject* c, auto a) {
            f.index->upsert(QStringLiteral("/bench/%1.png").arg(i++ % 100), QStringLiteral("bench"), text,
                            QDateTime::currentDateTimeUtc(), std::nullopt, c, a);
        });
    }
}

// The same statements, each committing by itself, on a connection of the bench's own.
void upsertWithoutTransaction(benchmark::State& state)
{
    Fixture& f = fixture();
    auto connection = SQLiteConnection::open(f.path);
    const QString text = f.text();
    int i = 0;
    for (auto _ : state) {
        const QString path = QStringLiteral("/bench/%1.png").arg(i++ % 100);
        // The search row has to go first: its rowid is found through the path in screenshots, and
        // once that row is deleted the subquery finds nothing.
        connection->query(
            QStringLiteral("DELETE FROM screenshots_fts WHERE rowid IN (SELECT id FROM screenshots WHERE path = ?)"),
            {path});
        connection->query(QStringLiteral("DELETE FROM screenshots WHERE path = ?"), {path});
        connection->query(
            QStringLiteral(
                "INSERT INTO screenshots (path, original_path, title, ocr_text, created_at) VALUES (?, ?, ?, ?, ?)"),
            {path, SQLiteNull{}, QStringLiteral("bench"), text, 1.0});
        // Read right after the insert into screenshots, before the insert into the search table
        // can change the last row id. The two tables are tied together by this number.
        const std::int64_t id = connection->lastInsertRowID();
        connection->query(QStringLiteral("DELETE FROM screenshots_fts WHERE rowid = ?"), {id});
        // The normalizing is done inside the loop, so its cost is part of each iteration. The
        // searchable text is the title, a line break and the recognised text.
        connection->query(QStringLiteral("INSERT INTO screenshots_fts (rowid, search_text) VALUES (?, ?)"),
                          {id, SearchNormalizer::normalize(QStringLiteral("bench\n") + text)});
    }
}

// The words the fixture's texts are drawn from, for the queries (the same seed as the fixture).
QStringList benchWords()
{
    // The seed must equal the one in Fixture. With another, the words picked by position would
    // mostly be absent from the texts, and the rare and medium queries would find little or
    // nothing.
    std::mt19937 random{20250103};
    return vocabulary(random);
}

using BenchSupport::shellMilliseconds;

struct Query {
    const char* name;
    QString query;
};

// The peer: the sqlite3 shell running, on the same file, the one-statement search (every match
// collected, then sorted) and the first window this index reads.
void shellBeside(const QString& path, const std::vector<Query>& queries)
{
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    // A missing shell only leaves out this comparison; the benchmark results are already printed
    // when it follows them.
    if (shell.isEmpty()) {
        std::fprintf(stderr, "no sqlite3 shell on PATH\n");
        return;
    }
    const QString select = QStringLiteral(
        "SELECT id, path, original_path, title, ocr_text, created_at FROM screenshots ");
    std::printf("\nsqlite3 shell on %s (median of 10, ms; the shell prints whole milliseconds)\n", qPrintable(path));
    std::printf("%-28s %14s %14s\n", "query", "one statement", "first window");
    for (const Query& q : queries) {
        // A query that yields no match expression has nothing to run, so its row is left out of
        // the table.
        const auto expression = SearchNormalizer::matchExpression(q.query);
        if (!expression)
            continue;
        const QString match =
            QStringLiteral("SELECT rowid FROM screenshots_fts WHERE screenshots_fts MATCH '%1'").arg(*expression);
        const auto whole = shellMilliseconds(
            shell, path,
            select + QStringLiteral("WHERE id IN (%1) ORDER BY created_at DESC, id DESC LIMIT 30").arg(match), 10);
        // The inner query keeps only the 32 matches with the highest rowids, so at most 32 rows
        // are sorted by time, while the statement above sorts every match. Taking the highest
        // rowids as the newest fits the fixture, which adds its screenshots in order of time.
        const auto window = shellMilliseconds(
            shell, path,
            select
                + QStringLiteral("WHERE id IN (%1 ORDER BY rowid DESC LIMIT 32) ORDER BY created_at DESC, id DESC")
                      .arg(match),
            10);
        // A statement for which no time came back shows as -1.0.
        std::printf("%-28s %14.1f %14.1f\n", q.name, whole.value_or(-1), window.value_or(-1));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Rare, medium and frequent words, alone and in pairs, as a user would type them.
    const QStringList words = benchWords();
    // The positions set the frequency: word 400 has weight 1/401 and word 15,000 has 1/15,001, so
    // the medium word is drawn about 37 times as often as the rare one.
    const std::vector<Query> queries{
        {"rare", QStringLiteral("zqx")},
        {"rare word", words.at(15'000)},
        {"medium", words.at(400)},
        {"frequent", QStringLiteral("ve")},
        {"most frequent", commonWords.at(0)},
        {"two rare", words.at(12'000) + QLatin1Char(' ') + words.at(14'000)},
        {"two medium", words.at(300) + QLatin1Char(' ') + words.at(500)},
        {"two frequent", QStringLiteral("fatura toplam")},
        {"one letter", QStringLiteral("a")},
        {"one letter (Turkish)", QStringLiteral("ş")},
        {"word and a letter", QStringLiteral("fatura t")},
    };
    // Only the shell, on a file as it is (an index of any schema, left unchanged).
    if (qEnvironmentVariableIsSet("BRIMVALE_BENCH_SHELL_ONLY")) {
        // Returns before a benchmark is registered or the fixture is made, so no upsert reaches
        // the file.
        shellBeside(qEnvironmentVariable("BRIMVALE_BENCH_INDEX"), queries);
        return 0;
    }
    for (const auto& q : queries)
        // The work runs on the index's thread: wall time is what counts (and what decides the
        // number of iterations).
        benchmark::RegisterBenchmark((std::string("search/") + q.name).c_str(), searchFor, q.query)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Repetitions(10)
            ->ReportAggregatesOnly(true)
            ->ComputeStatistics("p95", [](const std::vector<double>& v) {
                // Sorted in a copy, since the input is const. The rank is rounded up and then made
                // zero-based: for 10 repetitions ceil(9.5) - 1 = 9, the last element, so the p95
                // shown is the slowest repetition.
                std::vector<double> s = v;
                std::sort(s.begin(), s.end());
                return s[std::size_t(std::ceil(0.95 * double(s.size()))) - 1];
            });
    benchmark::RegisterBenchmark("recent30", recent)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(10)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("count", count)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(10)
        ->ReportAggregatesOnly(true);
    // A fixed 200 iterations, the same for both upsert benchmarks, go over the 100 paths twice.
    // The second benchmark finds the paths the first one wrote.
    benchmark::RegisterBenchmark("upsert/transaction", upsertInTransaction)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(200);
    benchmark::RegisterBenchmark("upsert/no transaction", upsertWithoutTransaction)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(200);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Runs after the benchmarks, so the file also holds the rows the upserts added. If a filter
    // left out every benchmark that uses the fixture, this call builds or opens the index.
    if (qEnvironmentVariableIsSet("BRIMVALE_BENCH_INDEX"))
        shellBeside(fixture().path, queries);
    fixtureObject.reset();
    return 0;
}
