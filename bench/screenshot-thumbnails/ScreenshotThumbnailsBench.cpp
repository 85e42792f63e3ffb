// Thirty screen-sized PNGs decoded to 208-pixel thumbnails, as a page of rows asks for them.
// Prints the time per batch and the process's peak resident memory.
#include <ModuleScreenshots/Views/ThumbnailLoader.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

using namespace ModuleScreenshots;

namespace {

const QStringList& files()
{
    static QTemporaryDir dir;
    static const QStringList paths = [] {
        QStringList made;
        for (int i = 0; i < 30; ++i) {
            QImage image(2560, 1600, QImage::Format_RGB32);
            // Hues run from 0 to 29 * 12 = 348, inside the 0 to 359 that fromHsv accepts.
            image.fill(QColor::fromHsv(i * 12, 80, 230));
            QPainter painter(&image);
            // The bands stay inside the image: the last one spans y 1522 to 1542 of 1600, and the
            // right edge reaches at most 40 + 2399 = 2439 of 2560.
            for (int band = 0; band < 40; ++band)
                painter.fillRect(40, 40 + band * 38, 1200 + (band * 37 + i) % 1200, 20, QColor(30, 30, 30));
            // An image must not be destroyed under an active painter.
            painter.end();
            const QString path = dir.filePath(QStringLiteral("Screenshot %1.png").arg(i));
            image.save(path, "PNG");
            made.append(path);
        }
        return made;
    }();
    return paths;
}

void decodeThirty(benchmark::State& state)
{
    const QStringList& paths = files();
    for (auto _ : state) {
        for (const QString& path : paths)
            benchmark::DoNotOptimize(ThumbnailLoader::decode(path, 208));
    }
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB. The peak covers the whole process so far, including drawing
    // the source images at about 15.6 MiB each.
    state.counters["peak_MiB"] = double(usage.ru_maxrss) / 1024.0;
}

} // namespace

BENCHMARK(decodeThirty)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Has to precede the QGuiApplication, which picks its platform plugin on construction; a value
    // already set wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
