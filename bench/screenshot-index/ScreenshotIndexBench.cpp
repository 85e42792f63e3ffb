// Builds (once, in a temporary folder) an index of 50,000 screenshots with about 1.5 KB of
// recognised-like text each, then measures what a user's search and the page's listing cost.
#include <ModuleScreenshots/Index/ScreenshotIndex.h>
#include <ModuleScreenshots/Index/SearchNormalizer.h>
#include <ModuleScreenshots/Index/SQLiteConnection.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

using namespace ModuleScreenshots;

namespace {

constexpr int screenshotCount = 50'000;

const QStringList commonWords{
    "ve", "bir", "bu", "için", "ile", "the", "and", "of", "to", "in", "is", "toplam", "tarih", "fatura", "sayfa",
    "merhaba", "teşekkürler", "invoice", "total", "date", "page", "file", "edit", "view", "window", "help",
    "kullanıcı", "şifre", "giriş", "çıkış", "ayarlar", "settings", "search", "İstanbul", "Ankara", "ödeme",
    "müşteri", "sipariş", "order", "customer", "payment", "class", "import", "return", "function", "message",
};

// Common words first, then made-up ones; word k is drawn with weight 1/(k+1): a Zipf spread.
QStringList vocabulary(std::mt19937& random)
{
    QStringList words = commonWords;
    const QString letters = QStringLiteral("abcçdefgğhıijklmnoöprsştuüvyz");
    std::uniform_int_distribution<int> length(3, 10);
    std::uniform_int_distribution<int> letter(0, int(letters.size()) - 1);
    while (words.size() < 20'000) {
        QString word;
        for (int i = length(random); i > 0; --i)
            word += letters.at(letter(random));
        words.append(word);
    }
    return words;
}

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
    if (!answer)
        loop.exec();
    if (!*answer)
        qFatal("index operation failed: %s", qPrintable(answer->error().message));
    if constexpr (!std::is_void_v<T>)
        return std::move(**answer);
}

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<ScreenshotIndex> index;
    QStringList words;
    std::mt19937 random{20250103};

    QString text()
    {
        std::discrete_distribution<int> pick(std::size_t(words.size()), 0.0, double(words.size()),
                                             [](double k) { return 1.0 / (k + 0.5); });
        QString out;
        while (out.size() < 1500)
            out += words.at(pick(random)) + (random() % 9 == 0 ? QStringLiteral("\n") : QStringLiteral(" "));
        return out;
    }

    Fixture()
    {
        words = vocabulary(random);
        index = await<std::unique_ptr<ScreenshotIndex>>([&](QObject* c, auto answer) {
            ScreenshotIndex::open(dir.filePath(QStringLiteral("screenshots.sqlite")), c, answer);
        });
        const QDateTime start = QDateTime::fromSecsSinceEpoch(1'700'000'000, QTimeZone::utc());
        int pending = 0;
        QEventLoop loop;
        QObject context;
        for (int i = 0; i < screenshotCount; ++i) {
            ++pending;
            index->upsert(QStringLiteral("/shots/%1.png").arg(i), QStringLiteral("Screenshot %1").arg(i), text(),
                          start.addSecs(i * 60), std::nullopt, &context, [&](auto) {
                              if (--pending == 0)
                                  loop.quit();
                          });
        }
        loop.exec();
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void searchFor(benchmark::State& state, const QString& query)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        auto rows = await<QList<ScreenshotRecord>>([&](QObject* c, auto answer) { f.index->search(query, 30, c, answer); });
        benchmark::DoNotOptimize(rows);
    }
}

void recent(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(await<QList<ScreenshotRecord>>([&](QObject* c, auto a) { fixture().index->recent(30, c, a); }));
}

void count(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(await<std::int64_t>([&](QObject* c, auto a) { fixture().index->count(c, a); }));
}

void upsertInTransaction(benchmark::State& state)
{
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
    auto connection = SQLiteConnection::open(f.dir.filePath(QStringLiteral("screenshots.sqlite")));
    const QString text = f.text();
    int i = 0;
    for (auto _ : state) {
        const QString path = QStringLiteral("/bench/%1.png").arg(i++ % 100);
        connection->query(QStringLiteral("DELETE FROM screenshots_fts WHERE rowid IN (SELECT id FROM screenshots WHERE path = ?)"), {path});
        connection->query(QStringLiteral("DELETE FROM screenshots WHERE path = ?"), {path});
        connection->query(QStringLiteral("INSERT INTO screenshots (path, original_path, title, ocr_text, created_at) VALUES (?, ?, ?, ?, ?)"),
                          {path, SQLiteNull{}, QStringLiteral("bench"), text, 1.0});
        const std::int64_t id = connection->lastInsertRowID();
        connection->query(QStringLiteral("DELETE FROM screenshots_fts WHERE rowid = ?"), {id});
        connection->query(QStringLiteral("INSERT INTO screenshots_fts (rowid, search_text) VALUES (?, ?)"),
                          {id, SearchNormalizer::normalize(QStringLiteral("bench\n") + text)});
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Rare, medium and frequent words, alone and in pairs, as a user would type them.
    const struct {
        const char* name;
        QString query;
    } queries[] = {
        {"rare", QStringLiteral("zqx")},     {"rare word", fixture().words.at(15'000)},
        {"medium", fixture().words.at(400)}, {"frequent", QStringLiteral("ve")},
        {"most frequent", commonWords.at(0)}, {"two rare", fixture().words.at(12'000) + " " + fixture().words.at(14'000)},
        {"two medium", fixture().words.at(300) + " " + fixture().words.at(500)},
        {"two frequent", QStringLiteral("fatura toplam")}, {"one letter", QStringLiteral("a")},
        {"one letter (Turkish)", QStringLiteral("ş")},
    };
    for (const auto& q : queries)
        benchmark::RegisterBenchmark((std::string("search/") + q.name).c_str(), searchFor, q.query)
            ->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true)
            ->ComputeStatistics("p95", [](const std::vector<double>& v) {
                std::vector<double> s = v;
                std::sort(s.begin(), s.end());
                return s[std::size_t(std::ceil(0.95 * double(s.size()))) - 1];
            });
    benchmark::RegisterBenchmark("recent30", recent)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("count", count)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("upsert/transaction", upsertInTransaction)->Unit(benchmark::kMillisecond)->Iterations(200);
    benchmark::RegisterBenchmark("upsert/no transaction", upsertWithoutTransaction)->Unit(benchmark::kMillisecond)->Iterations(200);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
