// A folder of 10,000 files, most of them screenshots, some other files and subfolders, listed
// as the assistant's scan lists it. Target: under 50 ms.
#include <ModuleScreenshots/Watching/ScreenshotFolder.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace ModuleScreenshots;

namespace {

// Function-local statics build the folder on the first call only, so repeated benchmark runs share
// it. One file in ten is a text file (1,000 in all), and 200 carry the Turkish name: i = 7, 57,
// 107 and so on.
const QString& folder()
{
    static QTemporaryDir dir;
    static const bool made = [] {
        for (int i = 0; i < 10'000; ++i) {
            QString name;
            if (i % 10 == 9)
                name = QStringLiteral("notes %1.txt").arg(i);
            else if (i % 50 == 7)
                name = QStringLiteral("Ekran Görüntüsü %1.jpeg").arg(i);
            else
                name = QStringLiteral("Screenshot 2025-01-03 at 10.%1.png").arg(i, 5, 10, QLatin1Char('0'));
            QFile file(dir.filePath(name));
            file.open(QIODevice::WriteOnly);
            file.write("x");
        }
        for (int i = 0; i < 20; ++i)
            QDir(dir.path()).mkdir(QStringLiteral("Folder %1").arg(i));
        return true;
    }();
    (void)made;
    static const QString path = dir.path();
    return path;
}

void listFolder(benchmark::State& state)
{
    // Fetched before the loop, so creating the files stays out of the measured time.
    const QString& path = folder();
    for (auto _ : state) {
        auto listed = ScreenshotFolder::screenshots(path);
        benchmark::DoNotOptimize(listed);
        // 10,000 files less the 1,000 text files; the 20 subfolders must not be counted either.
        if (!listed || listed->size() != 9'000)
            state.SkipWithError("wrong listing");
    }
}

} // namespace

BENCHMARK(listFolder)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
