#include <ModuleScreenshots/Recognition/TesseractTextRecognizer.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMetaObject>
#include <QPointer>

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <map>
#include <memory>

namespace ModuleScreenshots {

namespace {

QString tesseractName(const QString& language)
{
    const QString base = language.section(QLatin1Char('-'), 0, 0).toLower();
    static const std::map<QString, QString> names{
        {QStringLiteral("tr"), QStringLiteral("tur")}, {QStringLiteral("en"), QStringLiteral("eng")},
        {QStringLiteral("de"), QStringLiteral("deu")}, {QStringLiteral("fr"), QStringLiteral("fra")},
    };
    const auto found = names.find(base);
    return found == names.end() ? QString() : found->second;
}

std::unique_ptr<tesseract::TessBaseAPI> makeEngine(const QString& languages)
{
    auto engine = std::make_unique<tesseract::TessBaseAPI>();
    const QByteArray spec = languages.toUtf8();
    const QByteArray dataPath = QFile::encodeName(TesseractTextRecognizer::defaultDataPath());
    // The engine's own default language when none of ours is installed.
    if (engine->Init(dataPath.isEmpty() ? nullptr : dataPath.constData(), spec.isEmpty() ? nullptr : spec.constData(),
                     tesseract::OEM_LSTM_ONLY)
        != 0)
        return nullptr;
    engine->SetPageSegMode(tesseract::PSM_AUTO);
    // Keeps the engine's progress chatter off the application's standard error.
    engine->SetVariable("debug_file", "/dev/null");
    return engine;
}

struct ThreadEngine {
    QString languages;
    std::unique_ptr<tesseract::TessBaseAPI> engine;
};

thread_local ThreadEngine t_engine;

tesseract::TessBaseAPI* threadEngine(const QString& languages)
{
    if (!t_engine.engine || t_engine.languages != languages) {
        t_engine.engine = makeEngine(languages);
        t_engine.languages = languages;
    }
    return t_engine.engine.get();
}

std::expected<QString, TextRecognitionError> recognize(tesseract::TessBaseAPI& engine, const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return std::unexpected(TextRecognitionError::unreadableImage);
    image = image.convertToFormat(QImage::Format_Grayscale8);
    if (image.isNull())
        return std::unexpected(TextRecognitionError::unreadableImage);

    engine.SetImage(image.constBits(), image.width(), image.height(), 1, int(image.bytesPerLine()));
    // Screen pixels; without it the engine guesses, and says so on standard error.
    engine.SetSourceResolution(96);
    QStringList lines;
    if (engine.Recognize(nullptr) == 0) {
        std::unique_ptr<tesseract::ResultIterator> it(engine.GetIterator());
        if (it) {
            do {
                std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
                if (!text)
                    continue;
                const QString line = QString::fromUtf8(text.get()).trimmed();
                if (!line.isEmpty())
                    lines.append(line);
            } while (it->Next(tesseract::RIL_TEXTLINE));
        }
    }
    engine.Clear();
    return lines.join(QLatin1Char('\n'));
}

} // namespace

TesseractTextRecognizer::TesseractTextRecognizer(EngineUse engineUse, int maxThreads)
    : TesseractTextRecognizer(languageSpec(preferredLanguages, defaultDataPath()), engineUse, maxThreads)
{
}

TesseractTextRecognizer::TesseractTextRecognizer(QString languages, EngineUse engineUse, int maxThreads)
    : m_languages(std::move(languages)), m_engineUse(engineUse)
{
    m_pool.setMaxThreadCount(std::max(1, maxThreads));
    // Idle threads keep their engines instead of loading the data again.
    m_pool.setExpiryTimeout(-1);
}

TesseractTextRecognizer::~TesseractTextRecognizer() { m_pool.waitForDone(); }

void TesseractTextRecognizer::recognizeText(const QString& path, QObject* context, Answer answer)
{
    QPointer<QObject> guard(context);
    m_pool.start([this, path, guard, answer = std::move(answer)]() mutable {
        auto result = recognizeNow(path);
        if (!guard)
            return;
        QMetaObject::invokeMethod(
            guard.data(), [answer = std::move(answer), result = std::move(result)] { answer(result); },
            Qt::QueuedConnection);
    });
}

std::expected<QString, TextRecognitionError> TesseractTextRecognizer::recognizeNow(const QString& path) const
{
    if (m_engineUse == EngineUse::perFile) {
        auto engine = makeEngine(m_languages);
        if (!engine)
            return std::unexpected(TextRecognitionError::unreadableImage);
        return recognize(*engine, path);
    }
    tesseract::TessBaseAPI* engine = threadEngine(m_languages);
    if (!engine)
        return std::unexpected(TextRecognitionError::unreadableImage);
    return recognize(*engine, path);
}

QString TesseractTextRecognizer::languageSpec(const QStringList& preferred, const QString& dataPath)
{
    QStringList kept;
    for (const QString& language : preferred) {
        const QString name = tesseractName(language);
        if (!name.isEmpty() && !kept.contains(name)
            && QFileInfo(QDir(dataPath).filePath(name + QStringLiteral(".traineddata"))).isFile())
            kept.append(name);
    }
    return kept.join(QLatin1Char('+'));
}

QString TesseractTextRecognizer::defaultDataPath()
{
    const QString prefix = qEnvironmentVariable("TESSDATA_PREFIX");
    if (!prefix.isEmpty())
        return prefix;
    for (const char* folder : {"/usr/share/tesseract-ocr/5/tessdata", "/usr/share/tesseract-ocr/4.00/tessdata",
                               "/usr/share/tessdata", "/usr/local/share/tessdata"}) {
        if (QFileInfo(QString::fromLatin1(folder)).isDir())
            return QString::fromLatin1(folder);
    }
    return QString();
}

} // namespace ModuleScreenshots
