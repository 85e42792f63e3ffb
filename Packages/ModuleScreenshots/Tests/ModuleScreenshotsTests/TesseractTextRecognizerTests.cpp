/*
 * Runs the real OCR engine on images drawn on the spot and checks its text, its errors, its
 * cancelling and its memory use. Most tests go through a helper that turns the asynchronous answer
 * into a return value by spinning an event loop on the main thread. Quitting is tested in a child
 * process, which reports its progress through markers on stdout and is ended with SIGTERM. The
 * tests need the DejaVu Sans font and the installed Turkish and English data.
 */
#include <ModuleScreenshots/Recognition/TesseractTextRecognizer.h>

#include <TestSupport/ChildProcess.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

using namespace ModuleScreenshots;

namespace {

using Result = std::expected<QString, TextRecognitionError>;

// Black text on white in DejaVu Sans, one line per entry.
QString drawText(const QTemporaryDir& dir, const QString& name, const QStringList& lines)
{
    // Baselines lie 90 pixels apart from y = 100, so two lines give a height of 300 with baselines
    // at 100 and 190.
    QImage image(1200, 120 + 90 * int(lines.size()), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(40);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(60, 100 + 90 * i, lines[i]);
    painter.end();
    const QString path = dir.filePath(name);
    // EXPECT rather than ASSERT, since ASSERT returns without a value and can't be used in a
    // function that returns one.
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

// Waits up to 60 seconds for one answer. The callback writes to locals of this function by
// reference, so it must not run after the return; `context` lives in the same frame and ends with
// them.
Result recognize(TesseractTextRecognizer& recognizer, const QString& path)
{
    QObject context;
    QEventLoop loop;
    std::optional<Result> answer;
    bool onMainThread = false;
    recognizer.recognizeText(path, &context, [&](Result result) {
        onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        answer = std::move(result);
        loop.quit();
    });
    EXPECT_FALSE(answer) << "answered during the call";
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    // A quit() before exec() is lost, so entering the loop with the answer already there would
    // wait out the whole timer.
    if (!answer)
        loop.exec();
    EXPECT_TRUE(onMainThread);
    if (!answer) {
        ADD_FAILURE() << "no answer";
        // Only fills the return type. Some tests expect this very error, so the ADD_FAILURE above
        // is what makes a missing answer fail.
        return std::unexpected(TextRecognitionError::unreadableImage);
    }
    return *answer;
}

// The CRC-32 that PNG asks for at the end of each chunk, worked out bit by bit: it starts from all
// ones and is inverted at the end.
quint32 crc32Of(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        // Without the cast a byte of 0x80 or more could be sign-extended and disturb the upper 24
        // bits.
        crc ^= quint8(byte);
        // Subtracting the low bit from 0 makes a mask: 1 gives all ones and mixes the polynomial
        // in, 0 gives 0 and leaves just the shift.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose header claims `width` × `height` and holds no pixels.
QByteArray pngHeaderOnly(quint32 width, quint32 height)
{
    // The type is part of this buffer because the chunk's CRC covers type and data, but not the
    // length written before them.
    QByteArray ihdr("IHDR");
    const auto be32 = [](QByteArray& out, quint32 v) {
        out.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
    };
    be32(ihdr, width);
    be32(ihdr, height);
    // 8 bits per channel, RGBA, then the standard compression and filter methods and no
    // interlacing.
    ihdr.append(char(8)).append(char(6)).append(char(0)).append(char(0)).append(char(0));
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    // The length counts the data alone: 4 + 4 bytes of size and the 5 bytes after it, without the
    // 4 of "IHDR".
    be32(png, 13);
    png.append(ihdr);
    be32(png, crc32Of(ihdr));
    return png;
}

// A 5600 × 5600 screenshot packed with lines of text: minutes of recognition when left to run.
QString drawLargePage(const QTemporaryDir& dir)
{
    // 31,360,000 pixels, a size that is read unscaled, so the engine gets the full load.
    QImage image(5600, 5600, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(28);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QString line =
        QStringLiteral("Invoice 2025 payment due toplam tutar m\u00fc\u015fteri numaras\u0131 ").repeated(6);
    // Lines at y = 40, 84, 128 and so on up to 5584: 127 in all.
    for (int y = 40; y < image.height(); y += 44)
        painter.drawText(20, y, line);
    painter.end();
    const QString path = dir.filePath(QStringLiteral("large.png"));
    // For PNG, quality 100 means no compression: a bigger file, but quick to write.
    EXPECT_TRUE(image.save(path, "PNG", 100));
    return path;
}

// Resident memory of this process in MiB.
double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The kernel gives the value in kB: "VmRSS: 204800 kB" becomes 200. If the file or the
        // line can't be read, the result is 0.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// Runs main-thread events until the condition holds, testing it before the deadline on each pass.
// processEvents returns early when nothing is pending, so this polls tightly instead of sleeping.
bool driveUntil(const std::function<bool()>& condition, int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Global because a signal handler can't capture anything: the handler writes to [1], the event
// loop watches [0].
int signalPipe[2] = {-1, -1};

// Recognises the image named by its argument until SIGTERM, then quits as the application does:
// leaves its loop and destroys the recogniser, which is still reading.
const TestSupport::ChildEntry recognizingChild("recognize-until-terminated", [](const QStringList& arguments) {
    if (arguments.size() != 1 || ::pipe(signalPipe) != 0)
        return 2;
    struct sigaction action {};
    // A handler may only make async-signal-safe calls. write() is one, quitting an event loop is
    // not, so the byte wakes the notifier below and that one quits the loop.
    action.sa_handler = [](int) {
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
    };
    ::sigaction(SIGTERM, &action, nullptr);
    QEventLoop loop;
    QSocketNotifier terminated(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&terminated, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
    auto recognizer = std::make_unique<TesseractTextRecognizer>();
    QObject context;
    recognizer->recognizeText(arguments.first(), &context, [](Result) { std::fputs("@answered@\n", stdout); });
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        // The marker must wait until the engine is at work; a signal sent sooner would test
        // quitting while idle.
        if (recognizer->recognizing() > 0) {
            std::fputs("@recognizing@\n", stdout);
            // stdout is a pipe here and fully buffered, so without the flush the parent would wait
            // for the marker in vain.
            std::fflush(stdout);
            watch.stop();
        }
    });
    watch.start(5);
    loop.exec();
    // Destroyed while `context` is still alive, so it is the recogniser's own teardown that has to
    // hold the answer back.
    recognizer.reset();
    return 0;
});

TEST(TesseractTextRecognizer, KeepsThePreferredLanguagesThatAreInstalled)
{
    QTemporaryDir data;
    const QStringList preferred = TesseractTextRecognizer::preferredLanguages;
    EXPECT_EQ(TesseractTextRecognizer::languageSpec(preferred, data.path()), QString());
    // Opening for writing creates an empty file; the name alone decides whether a language counts
    // as installed. English comes first here, yet the result below is "tur+eng": the order is that
    // of preference.
    QFile(data.filePath(QStringLiteral("eng.traineddata"))).open(QIODevice::WriteOnly);
    EXPECT_EQ(TesseractTextRecognizer::languageSpec(preferred, data.path()), QStringLiteral("eng"));
    QFile(data.filePath(QStringLiteral("tur.traineddata"))).open(QIODevice::WriteOnly);
    EXPECT_EQ(TesseractTextRecognizer::languageSpec(preferred, data.path()), QStringLiteral("tur+eng"));
    // The system's data, as the live recogniser finds it.
    EXPECT_EQ(TesseractTextRecognizer().languages(), QStringLiteral("tur+eng"));
}

TEST(TesseractTextRecognizer, ReadsDrawnLinesInEnglishAndTurkish)
{
    QTemporaryDir dir;
    TesseractTextRecognizer recognizer;
    const auto english = recognize(recognizer, drawText(dir, QStringLiteral("en.png"),
                                                        {QStringLiteral("Quarterly invoice for Acme"),
                                                         QStringLiteral("Payment due in thirty days")}));
    ASSERT_TRUE(english);
    // Lines are joined by a newline with none at the end. Case is ignored here, while the Turkish
    // text below must match exactly.
    EXPECT_EQ(english->toLower(), QStringLiteral("quarterly invoice for acme\npayment due in thirty days"));

    const auto turkish = recognize(
        recognizer,
        drawText(dir, QStringLiteral("tr.png"), {QStringLiteral("Say\u0131n m\u00fc\u015fteri, fi\u015finiz ekte")}));
    ASSERT_TRUE(turkish);
    EXPECT_EQ(*turkish, QStringLiteral("Say\u0131n m\u00fc\u015fteri, fi\u015finiz ekte"));
}

TEST(TesseractTextRecognizer, BlankIsEmptyAndBrokenImagesAreUnreadable)
{
    QTemporaryDir dir;
    TesseractTextRecognizer recognizer;
    QImage blank(800, 400, QImage::Format_RGB32);
    blank.fill(Qt::white);
    ASSERT_TRUE(blank.save(dir.filePath(QStringLiteral("blank.png"))));
    // A page without text is a success with an empty string, not an error.
    EXPECT_EQ(recognize(recognizer, dir.filePath(QStringLiteral("blank.png"))), Result(QString()));

    const QString good = drawText(dir, QStringLiteral("good.png"), {QStringLiteral("Some text")});
    QFile source(good);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    // The truncated file keeps its valid start and loses the rest, so the failure shows up only
    // once decoding is under way; the corrupt one has no PNG signature at all.
    const struct {
        const char* name;
        QByteArray bytes;
    } broken[] = {
        {"empty.png", QByteArray()},
        {"truncated.png", bytes.left(bytes.size() / 3)},
        {"corrupt.png", QByteArray(4096, '\x5a')},
        // Over the decoder's allocation limit: refused before any pixel is allocated.
        {"huge.png", pngHeaderOnly(20000, 20000)},
    };
    for (const auto& c : broken) {
        SCOPED_TRACE(c.name);
        QFile file(dir.filePath(QString::fromLatin1(c.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        // Closing flushes QFile's buffer; otherwise the recogniser could find the file still
        // empty.
        file.close();
        EXPECT_EQ(recognize(recognizer, file.fileName()),
                  Result(std::unexpected(TextRecognitionError::unreadableImage)));
    }
    EXPECT_EQ(recognize(recognizer, dir.filePath(QStringLiteral("missing.png"))),
              Result(std::unexpected(TextRecognitionError::unreadableImage)));
}

TEST(TesseractTextRecognizer, CancellingStopsTheEngineAndDropsTheAnswers)
{
    QTemporaryDir dir;
    const QString large = drawLargePage(dir);
    const QString small = drawText(dir, QStringLiteral("small.png"), {QStringLiteral("Still reading")});
    TesseractTextRecognizer recognizer;
    QObject context;
    int answers = 0;
    recognizer.recognizeText(large, &context, [&](Result) { ++answers; });
    // Waiting behind the first on a one-file-at-a-time pool would start after it.
    recognizer.recognizeText(large, &context, [&](Result) { ++answers; });
    recognizer.recognizeText(large, &context, [&](Result) { ++answers; });
    // Cancelling has to hit a reading in progress, not just requests that are still queued.
    ASSERT_TRUE(driveUntil([&] { return recognizer.recognizing() > 0; }, 60000));

    // Within the quit grace (a few hundred milliseconds here: one band's layout at most).
    recognizer.cancelAll();
    ASSERT_TRUE(
        driveUntil([&] { return recognizer.recognizing() == 0; }, TesseractTextRecognizer::shutdownGraceMilliseconds))
        << "the engine kept reading";

    // Later files are read as usual; none of the cancelled ones ever answers.
    const auto later = recognize(recognizer, small);
    ASSERT_TRUE(later);
    EXPECT_EQ(later->toLower(), QStringLiteral("still reading"));
    // Delivers whatever may still be queued for `context` before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(answers, 0);
}

TEST(TesseractTextRecognizer, QuitsWithinTheGraceWhileReadingALargeScreenshot)
{
    QTemporaryDir dir;
    const QString large = drawLargePage(dir);
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                TestSupport::childArguments(QStringLiteral("recognize-until-terminated"), {large}));
    ASSERT_TRUE(child.waitForStarted());
    QByteArray output;
    // Searches all output so far, as the marker may arrive split over two reads.
    while (!output.contains("@recognizing@") && child.waitForReadyRead(60000))
        output += child.readAllStandardOutput();
    ASSERT_TRUE(output.contains("@recognizing@")) << output.constData();

    QElapsedTimer quitting;
    quitting.start();
    ::kill(pid_t(child.processId()), SIGTERM);
    // Waits far longer than the 2 seconds allowed, so that a slow quit is measured rather than cut
    // off.
    const bool ended = child.waitForFinished(30000);
    const qint64 took = quitting.elapsed();
    if (!ended)
        child.kill();
    ASSERT_TRUE(ended);
    EXPECT_LT(took, 2000);
    // SIGTERM's default action would end the child as a crash; a normal exit shows that its
    // handler and teardown ran.
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_FALSE((output + child.readAllStandardOutput()).contains("@answered@"));
}

TEST(TesseractTextRecognizer, ReadsHugeImagesScaledAndGivesTheirMemoryBack)
{
    // The rows follow a cap of 40,000,000 pixels. 8000 × 5000 meets it exactly and stays. 10000 ×
    // 5000 is scaled by √0.8 ≈ 0.8944 and rounded down to 8944 × 4472. In the last row the width
    // can't go below 1, so the height alone has to come down to the cap.
    const struct {
        QSize size;
        QSize reading;
    } sizes[] = {
        {{5600, 5600}, {5600, 5600}},   {{8000, 5000}, {8000, 5000}},        {{10000, 5000}, {8944, 4472}},
        {{20000, 20000}, {6324, 6324}}, {{1, 100'000'000}, {1, 40'000'000}},
    };
    for (const auto& c : sizes) {
        EXPECT_EQ(TesseractTextRecognizer::readingSize(c.size), c.reading) << c.size.width() << "x" << c.size.height();
        EXPECT_LE(std::int64_t(c.reading.width()) * c.reading.height(), TesseractTextRecognizer::maximumPixels);
    }

    // A big screenshot with little text: read whole, then its decoded pixels leave the process.
    QTemporaryDir dir;
    QImage image(5600, 5600, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(40);
        painter.setFont(font);
        painter.drawText(60, 100, QStringLiteral("Large and mostly empty"));
    }
    const QString large = dir.filePath(QStringLiteral("large.png"));
    ASSERT_TRUE(image.save(large, "PNG"));
    // Frees the test's own pixels, about 120 MiB at 4 bytes each, before the baseline is measured.
    image = QImage();
    const QString small = drawText(dir, QStringLiteral("small.png"), {QStringLiteral("Warm up")});
    TesseractTextRecognizer recognizer(TesseractTextRecognizer::EngineUse::reused, 1);
    // Loads the engine and its language data first, so that their memory is part of the baseline
    // and not of the growth.
    ASSERT_TRUE(recognize(recognizer, small));
    [[maybe_unused]] const double before = residentMiB();
    const auto text = recognize(recognizer, large);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->toLower(), QStringLiteral("large and mostly empty"));
#if !defined(__SANITIZE_ADDRESS__)
    // Without handing the pages back: about 40 MiB more for good. (AddressSanitizer's quarantine
    // keeps every freed buffer resident, so there the growth says nothing.)
    EXPECT_LT(residentMiB() - before, 20.0) << "before " << before << " MiB";
#endif
}

TEST(TesseractTextRecognizer, NoAnswerReachesAContextThatIsGone)
{
    QTemporaryDir dir;
    const QString path = drawText(dir, QStringLiteral("a.png"), {QStringLiteral("Hello there")});
    bool answered = false;
    {
        // The block ends the context first and the recogniser after it; the events run afterwards
        // would bring any answer still queued.
        TesseractTextRecognizer recognizer;
        auto context = std::make_unique<QObject>();
        recognizer.recognizeText(path, context.get(), [&](Result) { answered = true; });
        context.reset();
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(answered);
}

} // namespace
