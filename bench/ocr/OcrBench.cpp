// Draws one screen-sized PNG of window-like text, then measures one recognition of it with
// "eng" and with "tur+eng", the engine kept between files and made for each file.
#include <ModuleScreenshots/Recognition/TesseractTextRecognizer.h>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace ModuleScreenshots;
using EngineUse = TesseractTextRecognizer::EngineUse;

namespace {

// Measures text recognition on one picture that is drawn on first use and shared by the
// benchmarks. recognize() makes a recognizer for the given languages and engine use, asks
// screenshotPath() for the file and times only the recognitions in its loop. The picture depends
// on a running QGuiApplication, because its text is drawn with Qt fonts, so main creates the
// application before it runs the benchmarks.
const QString& screenshotPath()
{
    // Declared before the path because the path's initializer writes into this folder. Being
    // static, the folder stays until the program ends and is removed then.
    static QTemporaryDir dir;
    static const QString path = [] {
        QImage image(2560, 1600, QImage::Format_RGB32);
        image.fill(QColor(246, 246, 246));
        QPainter painter(&image);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(26);
        painter.setFont(font);
        painter.setPen(QColor(30, 30, 30));
        const QStringList words{QStringLiteral("Invoice"),  QStringLiteral("Fatura"),   QStringLiteral("Toplam"),
                                QStringLiteral("Müşteri"),  QStringLiteral("payment"),  QStringLiteral("due"),
                                QStringLiteral("İstanbul"), QStringLiteral("settings"), QStringLiteral("window"),
                                QStringLiteral("ödeme"),    QStringLiteral("order"),    QStringLiteral("search"),
                                QStringLiteral("tarih"),    QStringLiteral("2025")};
        // Forty rows make two columns of twenty lines: even rows start at x = 80 and odd ones at
        // 1320, and the last baseline is 70 + 19 * 76 = 1514, inside the height of 1600. The step
        // of 3 through 14 words keeps the nine words of a line distinct: row 0 takes words 0, 3,
        // 6, 9, 12, 1, 4, 7 and 10.
        for (int row = 0; row < 40; ++row) {
            QStringList line;
            for (int word = 0; word < 9; ++word)
                line.append(words[(row * 7 + word * 3) % words.size()]);
            painter.drawText(80 + (row % 2) * 1240, 70 + (row / 2) * 76, line.join(QLatin1Char(' ')));
        }
        // Painting has to be finished before the image is saved.
        painter.end();
        const QString file = dir.filePath(QStringLiteral("Screenshot.png"));
        image.save(file, "PNG");
        return file;
    }();
    return path;
}

void recognize(benchmark::State& state, const char* languages, EngineUse use)
{
    TesseractTextRecognizer recognizer(QString::fromLatin1(languages), use, 1);
    // Fetched before the loop, so drawing and saving the picture is not timed.
    const QString& path = screenshotPath();
    // The first file of a reused engine loads the data; what is measured is every later one.
    if (use == EngineUse::reused)
        benchmark::DoNotOptimize(recognizer.recognizeNow(path));
    for (auto _ : state)
        benchmark::DoNotOptimize(recognizer.recognizeNow(path));
}

} // namespace

BENCHMARK_CAPTURE(recognize, eng_reused, "eng", EngineUse::reused)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(recognize, eng_per_file, "eng", EngineUse::perFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(recognize, tur_eng_reused, "tur+eng", EngineUse::reused)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(recognize, tur_eng_per_file, "tur+eng", EngineUse::perFile)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

int main(int argc, char** argv)
{
    // Qt picks its platform plugin when the application is constructed, so the variable has to be
    // set before that. A value the caller gave is kept.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
