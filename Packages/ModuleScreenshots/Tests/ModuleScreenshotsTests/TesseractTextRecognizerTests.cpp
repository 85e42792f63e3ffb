#include <ModuleScreenshots/Recognition/TesseractTextRecognizer.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

using namespace ModuleScreenshots;

namespace {

using Result = std::expected<QString, TextRecognitionError>;

// Black text on white in DejaVu Sans, one line per entry.
QString drawText(const QTemporaryDir& dir, const QString& name, const QStringList& lines)
{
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
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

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
    if (!answer)
        loop.exec();
    EXPECT_TRUE(onMainThread);
    if (!answer) {
        ADD_FAILURE() << "no answer";
        return std::unexpected(TextRecognitionError::unreadableImage);
    }
    return *answer;
}

quint32 crc32Of(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose header claims `width` × `height` and holds no pixels.
QByteArray pngHeaderOnly(quint32 width, quint32 height)
{
    QByteArray ihdr("IHDR");
    const auto be32 = [](QByteArray& out, quint32 v) {
        out.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
    };
    be32(ihdr, width);
    be32(ihdr, height);
    ihdr.append(char(8)).append(char(6)).append(char(0)).append(char(0)).append(char(0));
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    be32(png, 13);
    png.append(ihdr);
    be32(png, crc32Of(ihdr));
    return png;
}

TEST(TesseractTextRecognizer, KeepsThePreferredLanguagesThatAreInstalled)
{
    QTemporaryDir data;
    const QStringList preferred = TesseractTextRecognizer::preferredLanguages;
    EXPECT_EQ(TesseractTextRecognizer::languageSpec(preferred, data.path()), QString());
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
    EXPECT_EQ(english->toLower(), QStringLiteral("quarterly invoice for acme\npayment due in thirty days"));

    const auto turkish = recognize(recognizer, drawText(dir, QStringLiteral("tr.png"), {QStringLiteral("Say\u0131n m\u00fc\u015fteri, fi\u015finiz ekte")}));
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
    EXPECT_EQ(recognize(recognizer, dir.filePath(QStringLiteral("blank.png"))), Result(QString()));

    const QString good = drawText(dir, QStringLiteral("good.png"), {QStringLiteral("Some text")});
    QFile source(good);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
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
        file.close();
        EXPECT_EQ(recognize(recognizer, file.fileName()), Result(std::unexpected(TextRecognitionError::unreadableImage)));
    }
    EXPECT_EQ(recognize(recognizer, dir.filePath(QStringLiteral("missing.png"))),
              Result(std::unexpected(TextRecognitionError::unreadableImage)));
}

TEST(TesseractTextRecognizer, NoAnswerReachesAContextThatIsGone)
{
    QTemporaryDir dir;
    const QString path = drawText(dir, QStringLiteral("a.png"), {QStringLiteral("Hello there")});
    bool answered = false;
    {
        TesseractTextRecognizer recognizer;
        auto context = std::make_unique<QObject>();
        recognizer.recognizeText(path, context.get(), [&](Result) { answered = true; });
        context.reset();
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(answered);
}

} // namespace
