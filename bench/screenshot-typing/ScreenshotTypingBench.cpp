// An assistant over an index of 50,000 screenshots (real files, so no row is pruned) receives
// a query one keystroke at a time, 50 ms apart, as a user types; measured is the time from the
// last keystroke until the assistant publishes that query's results. Beside it, the sqlite3
// shell runs the whole query's search statements on the same index file.
#include "../Support/SqliteShell.h"

#include <ModuleScreenshots/Index/ScreenshotIndex.h>
#include <ModuleScreenshots/Index/SearchNormalizer.h>
#include <ModuleScreenshots/Models/ScreenshotSettings.h>
#include <ModuleScreenshots/Pipeline/ScreenshotAssistant.h>
#include <ModuleScreenshots/Recognition/TextRecognizing.h>

#include <HubCore/Platform/InMemoryDefaults.h>
#include <HubCore/Platform/SystemClock.h>

#include <NotchKit/State/ActivityPosting.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>
#include <random>

using namespace ModuleScreenshots;

namespace {

constexpr int rowCount = 50'000;
// The query as typed, one keystroke at a time; its last word is a single letter.
const QString typedQuery = QStringLiteral("invoice12 payment4 musteri").left(20);

class NoRecognizer final : public TextRecognizing {
public:
    void recognizeText(const QString&, QObject* context, Answer answer) override
    {
        // Queued, so the answer arrives after recognizeText has returned, and is dropped if the
        // context is destroyed first.
        QMetaObject::invokeMethod(
            context, [answer] { answer(QString()); }, Qt::QueuedConnection);
    }
};

class NoPoster final : public NotchKit::ActivityPosting {
public:
    void post(const NotchKit::NotchActivity&) override {}
    void dismiss(const QUuid&) override {}
    void dismissAll(const QString&) override {}
};

// Member order matters: dir comes first because both paths are derived from it, and it is removed
// last. The assistant comes last, so it is destroyed before the settings, scheduler and poster it
// was given.
struct Fixture {
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("shots"));
    QString indexPath = dir.filePath(QStringLiteral("screenshots.sqlite"));
    HubCore::InMemoryDefaults defaults;
    ScreenshotSettings settings{defaults};
    HubCore::SystemClock clock;
    HubCore::QtScheduler scheduler{clock};
    NoPoster poster;
    std::unique_ptr<ScreenshotAssistant> assistant;

    Fixture()
    {
        QDir().mkpath(folder);
        const QStringList words{QStringLiteral("invoice"), QStringLiteral("fatura"),  QStringLiteral("toplam"),
                                QStringLiteral("müşteri"), QStringLiteral("payment"), QStringLiteral("settings"),
                                QStringLiteral("window"),  QStringLiteral("ödeme"),   QStringLiteral("order"),
                                QStringLiteral("search"),  QStringLiteral("tarih"),   QStringLiteral("istanbul"),
                                QStringLiteral("class"),   QStringLiteral("import")};
        // A fixed seed, so repeated runs of one build index the same text.
        std::mt19937 random(20250103);
        {
            // This scope releases the seeding index before the assistant opens the same file
            // below.
            QEventLoop loop;
            QObject context;
            std::unique_ptr<ScreenshotIndex> index;
            ScreenshotIndex::open(indexPath, &context, [&](auto opened) {
                index = std::move(*opened);
                loop.quit();
            });
            loop.exec();
            // Raised before each upsert and lowered in its callback; the callback that brings it
            // to zero ends the wait.
            int pending = 0;
            // Rows are one second apart, so no two share a created_at and newest-first order has
            // no ties.
            const QDateTime start = QDateTime::fromSecsSinceEpoch(1'700'000'000);
            for (int i = 0; i < rowCount; ++i) {
                const QString path = QDir(folder).filePath(QStringLiteral("shot-%1.png").arg(i));
                QFile file(path);
                // The file stays empty; its searchable text goes straight to the index through
                // upsert.
                file.open(QIODevice::WriteOnly);
                QString text;
                // 14 words times 500 numbers give 7,000 possible tokens, so with 200 draws a row,
                // one exact token such as "invoice12" lands in roughly 1,400 of the 50,000 rows.
                for (int w = 0; w < 200; ++w)
                    text += words[random() % words.size()] + QString::number(random() % 500) + QLatin1Char(' ');
                ++pending;
                index->upsert(path, QStringLiteral("shot-%1").arg(i), text, start.addSecs(i), std::nullopt, &context,
                              [&](auto) {
                                  if (--pending == 0)
                                      loop.quit();
                              });
            }
            loop.exec();
        }
        ScreenshotAssistant::Environment environment;
        environment.recognizer = std::make_shared<NoRecognizer>();
        environment.makeIndex = [this](QObject* context, auto answer) {
            ScreenshotIndex::open(indexPath, context, answer);
        };
        environment.activityCenter = &poster;
        environment.scheduler = &scheduler;
        environment.systemFolder = [this] { return folder; };
        assistant = std::make_unique<ScreenshotAssistant>(settings, QStringLiteral("screenshots"),
                                                          std::move(environment));
        QEventLoop loop;
        // The constructor returns only after start has called back, which keeps startup out of the
        // typing.
        assistant->start([&] { loop.quit(); });
        loop.exec();
    }
};

// Made on first use and dropped before the application object goes.
std::unique_ptr<Fixture> fixture;

void typeQuery(benchmark::State& state)
{
    if (!fixture)
        fixture = std::make_unique<Fixture>();
    Fixture& f = *fixture;
    for (auto _ : state) {
        // Each iteration begins from an empty query instead of the full one left by the iteration
        // before.
        f.assistant->setQuery(QString());
        QEventLoop loop;
        QElapsedTimer sinceLast;
        const QString& typed = typedQuery;
        // What the page must end up showing for the whole query.
        QList<ScreenshotRecord> expected;
        {
            QEventLoop searched;
            QObject context;
            // Asks the index directly, before any typing, with the assistant's own limit, so the
            // two lists can be compared whole. A failed search counts as an empty list.
            f.assistant->index()->search(typed, ScreenshotAssistant::resultLimit, &context, [&](auto rows) {
                expected = rows.value_or(QList<ScreenshotRecord>());
                searched.quit();
            });
            searched.exec();
        }
        bool lastTyped = false;
        // Results for a shorter prefix may equal the expected ones, and the query may change
        // before its results do, so the last keystroke, the query and the rows must all agree
        // before the wait ends.
        const auto published = [&] {
            if (lastTyped && f.assistant->query() == typed && f.assistant->results() == expected)
                loop.quit();
        };
        const auto connection = QObject::connect(f.assistant.get(), &ScreenshotAssistant::changed, &loop, published);
        // All 20 timers are armed up front, at 50 to 1,000 ms, so handling one key does not push
        // back the due time of the next. 20 is the length of the query: 9 + 1 + 8 + 1 + 1.
        for (int i = 1; i <= 20; ++i) {
            QTimer::singleShot(50 * i, &loop, [&, i] {
                if (i == 20) {
                    lastTyped = true;
                    // Started before setQuery, so the work done inside that call is counted too.
                    sinceLast.start();
                }
                f.assistant->setQuery(typed.left(i));
                // Checks once directly, in case the right rows are already in place and no further
                // change is signalled.
                if (i == 20)
                    published();
            });
        }
        // Gives up 20 s after the timers were armed, about 19 s after the last keystroke; the time
        // up to then is what gets recorded.
        QTimer::singleShot(20'000, &loop, &QEventLoop::quit);
        loop.exec();
        QObject::disconnect(connection);
        state.SetIterationTime(sinceLast.nsecsElapsed() / 1e9);
    }
}

// Median milliseconds of `statement` run ten times by the sqlite3 shell on `path`.
std::optional<double> shellMilliseconds(const QString& shell, const QString& path, const QString& statement)
{
    return BenchSupport::shellMilliseconds(shell, path, statement, 10);
}

// Prints nothing if the benchmark never built the fixture, sqlite3 is not on the PATH, or the
// query yields no match expression.
void shellBeside()
{
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    const auto expression = SearchNormalizer::matchExpression(typedQuery);
    if (!fixture || shell.isEmpty() || !expression)
        return;
    const QString select = QStringLiteral(
        "SELECT id, path, original_path, title, ocr_text, created_at FROM screenshots ");
    const QString match =
        QStringLiteral("SELECT rowid FROM screenshots_fts WHERE screenshots_fts MATCH '%1'").arg(*expression);
    // Every matching row is a candidate here: all are sorted by date before 30 are kept.
    const auto whole = shellMilliseconds(
        shell, fixture->indexPath,
        select + QStringLiteral("WHERE id IN (%1) ORDER BY created_at DESC, id DESC LIMIT 30").arg(match));
    // Here the inner query keeps only the 32 highest matching rowids, so at most 32 rows are
    // fetched and sorted by date.
    const auto window = shellMilliseconds(
        shell, fixture->indexPath,
        select
            + QStringLiteral("WHERE id IN (%1 ORDER BY rowid DESC LIMIT 32) ORDER BY created_at DESC, id DESC")
                  .arg(match));
    // A time of -1 means the shell gave no measurement.
    std::printf(
        "\nsqlite3 shell, \"%s\" on the same file (median of 10, whole ms): one statement %.1f ms, first window %.1f ms\n",
        qPrintable(typedQuery), whole.value_or(-1), window.value_or(-1));
}

} // namespace

// With manual time only the seconds passed to SetIterationTime count, leaving out the seeding, the
// reference search and the second spent typing. The iteration count is fixed because each one
// takes over a second of real time.
BENCHMARK(typeQuery)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Runs before the reset, since the index file lives in the fixture's temporary folder and goes
    // with it.
    shellBeside();
    fixture.reset();
    return 0;
}
