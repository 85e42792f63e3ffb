/*
 * Reads the text of image files with Tesseract on a thread pool. recognizeText queues a job that
 * gets an engine, loads the image in grey, feeds it to the engine whole or in bands, and posts the
 * joined lines to the context's thread. Cancelling works through a shared generation number: a job
 * remembers the number it was queued under and counts as cancelled once the number has moved on.
 * An engine is either made for each file or kept by its thread, since loading the language data is
 * slow. recognizeNow takes the same path on the calling thread, without cancelling.
 */
#include <ModuleScreenshots/Recognition/TesseractTextRecognizer.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMetaObject>
#include <QPointer>

#include <HubCore/Logging/HubLog.h>

#include <ModuleScreenshots/Recognition/TesseractLibrary.h>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace ModuleScreenshots {

namespace {

const QLoggingCategory& log() { return HubCore::HubLog::logger(QStringLiteral("screenshots")); }

// The engine checks for a cancel only between words, after laying out the whole page, which
// takes seconds for a very large one: such an image is read in bands of about this many pixels,
// with a check between them. Screens up to 4K are read whole.
constexpr std::int64_t bandPixels = 2'000'000;
// A 3840 × 2160 screen has 8'294'400 pixels and just fits.
constexpr std::int64_t wholePagePixels = 8'400'000;

// Above this many decoded pixels the freed memory is handed back to the system at once; the
// allocator would otherwise keep a big screenshot's worth of pages for good.
constexpr std::int64_t largeImagePixels = 4'000'000;

// What a job checks to know whether it still runs.
struct Cancellation {
    // Null for recognizeNow, whose work then never counts as cancelled.
    TesseractTextRecognizer::State* state = nullptr;
    std::uint64_t generation = 0;

    bool isCancelled() const { return state && state->generation.load() != generation; }
};

// The engine's name for a language tag, by its first part: "en-GB" gives "eng". A language not
// listed gives an empty string, which languageSpec skips.
QString tesseractName(const QString& language)
{
    const QString base = language.section(QLatin1Char('-'), 0, 0).toLower();
    static const std::map<QString, QString> names{
        {QStringLiteral("tr"), QStringLiteral("tur")},
        {QStringLiteral("en"), QStringLiteral("eng")},
        {QStringLiteral("de"), QStringLiteral("deu")},
        {QStringLiteral("fr"), QStringLiteral("fra")},
    };
    const auto found = names.find(base);
    return found == names.end() ? QString() : found->second;
}

struct EngineDeleter {
    // The table cannot be null here: an engine exists only if makeEngine got the table, and
    // unique_ptr does not call its deleter for null.
    void operator()(TessBaseAPI* engine) const { TesseractLibrary::get()->destroy(engine); }
};
using Engine = std::unique_ptr<TessBaseAPI, EngineDeleter>;

Engine makeEngine(const QString& languages)
{
    const TesseractLibrary* library = TesseractLibrary::get();
    if (!library)
        return nullptr;
    Engine engine(library->create());
    if (!engine)
        return nullptr;
    const QByteArray spec = languages.toUtf8();
    const QByteArray dataPath = QFile::encodeName(TesseractTextRecognizer::defaultDataPath());
    // The engine's own default language when none of ours is installed.
    if (library->init(engine.get(), dataPath.isEmpty() ? nullptr : dataPath.constData(),
                      spec.isEmpty() ? nullptr : spec.constData(), tesseract::OEM_LSTM_ONLY)
        != 0)
        return nullptr;
    library->setPageSegMode(engine.get(), tesseract::PSM_AUTO);
    // Keeps the engine's progress chatter off the application's standard error.
    library->setVariable(engine.get(), "debug_file", "/dev/null");
    return engine;
}

struct ThreadEngine {
    QString languages;
    Engine engine;
};

// An engine is not shared between threads, so each pool thread that reads a file loads its own;
// memory grows with the thread count.
thread_local ThreadEngine t_engine;

TessBaseAPI* threadEngine(const QString& languages)
{
    // A failed makeEngine leaves the engine null, so the next file on this thread tries again.
    if (!t_engine.engine || t_engine.languages != languages) {
        // The new engine is made before the old one is released, so both exist for a moment when
        // the languages change.
        t_engine.engine = makeEngine(languages);
        t_engine.languages = languages;
    }
    return t_engine.engine.get();
}

// The image in grey, at most `maximumPixels` of it.
QImage readImage(const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // Asked for before decoding, so that a large image can be scaled as it is read. An unknown
    // size is invalid; readingSize returns it unchanged and the image is read as it is.
    const QSize size = reader.size();
    if (const QSize reading = TesseractTextRecognizer::readingSize(size); reading != size) {
        qCInfo(log()).noquote() << QStringLiteral("Reading a %1 × %2 screenshot at %3 × %4 (larger than %5 pixels)")
                                       .arg(size.width())
                                       .arg(size.height())
                                       .arg(reading.width())
                                       .arg(reading.height())
                                       .arg(TesseractTextRecognizer::maximumPixels);
        reader.setScaledSize(reading);
    }
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // One byte per pixel: bandEnds counts dark pixels byte by byte, and recognize tells the engine
    // the same.
    return image.convertToFormat(QImage::Format_Grayscale8);
}

// The rows at which an image is cut into bands: about bandPixels each, each cut on the row with
// the fewest dark pixels in the band's last quarter, so text lines are rarely split.
std::vector<int> bandEnds(const QImage& grey)
{
    const int width = grey.width();
    const int height = grey.height();
    if (std::int64_t(width) * height <= wholePagePixels)
        return {height};
    // At 5000 pixels wide a band has 400 rows. The floor of 64 keeps bands of very wide images
    // from becoming too thin.
    const int rows = int(std::max<std::int64_t>(64, bandPixels / std::max(1, width)));
    std::vector<int> ends;
    for (int top = 0; top < height;) {
        const int limit = top + rows;
        if (limit >= height) {
            ends.push_back(height);
            break;
        }
        int best = limit;
        int fewest = width + 1;
        // For 400 rows from the top this tries rows 400 down to 301 and stops at the first without
        // dark pixels. On a tie the lower row stays, as only a smaller count replaces it. The cut
        // is thus always below `top`, so the outer loop moves on.
        for (int y = limit; y > top + rows * 3 / 4 && fewest > 0; --y) {
            const uchar* line = grey.constScanLine(y);
            const int dark = int(std::count_if(line, line + width, [](uchar v) { return v < 128; }));
            if (dark < fewest) {
                fewest = dark;
                best = y;
            }
        }
        // The end is exclusive: the cut row itself is the first row of the next band.
        ends.push_back(best);
        top = best;
    }
    return ends;
}

bool engineCancels(void* data, int /*words*/) { return static_cast<const Cancellation*>(data)->isCancelled(); }

std::expected<QString, TextRecognitionError> recognize(TessBaseAPI* engine, const QString& path,
                                                       const Cancellation& cancellation)
{
    const TesseractLibrary& library = *TesseractLibrary::get();
    QImage image = readImage(path);
    if (image.isNull())
        return std::unexpected(TextRecognitionError::unreadableImage);
    const bool large = std::int64_t(image.width()) * image.height() > largeImagePixels;
    if (cancellation.isCancelled())
        return std::unexpected(TextRecognitionError::cancelled);
    const std::vector<int> ends = bandEnds(image);

    tesseract::ETEXT_DESC monitor;
    monitor.cancel = &engineCancels;
    // The engine hands this pointer back to engineCancels, which only reads it; the object must
    // outlive the recognize call.
    monitor.cancel_this = const_cast<Cancellation*>(&cancellation);
    QStringList lines;
    int top = 0;
    for (const int end : ends) {
        if (cancellation.isCancelled())
            break;
        // Each band as an image of its own (the engine copies it): a rectangle of the whole
        // page is laid out differently and reads worse.
        library.setImage(engine, image.constScanLine(top), image.width(), end - top, 1, int(image.bytesPerLine()));
        // Screen pixels; without it the engine guesses, and says so on standard error.
        library.setSourceResolution(engine, 96);
        top = end;
        if (cancellation.state)
            ++cancellation.state->recognizing;
        const int recognized = library.recognize(engine, &monitor);
        if (cancellation.state)
            --cancellation.state->recognizing;
        // A band that fails adds no lines, and the others are still read. After a cancel the check
        // at the loop's head, or the one after the loop, ends the work.
        if (recognized != 0 || cancellation.isCancelled())
            continue;
        if (TessResultIterator* it = library.iterator(engine)) {
            do {
                char* text = library.lineText(it, tesseract::RIL_TEXTLINE);
                // In a do-while, continue goes to the condition, so a line without text still
                // moves the iterator on.
                if (!text)
                    continue;
                const QString line = QString::fromUtf8(text).trimmed();
                library.deleteText(text);
                if (!line.isEmpty())
                    lines.append(line);
            } while (library.next(it, tesseract::RIL_TEXTLINE));
            library.deleteIterator(it);
        }
    }
    // Drops the page and its results but keeps the language data, so a thread's engine is ready
    // for the next file.
    library.clear(engine);
    // The pixels must be released before malloc_trim, or there would be little to hand back.
    image = QImage();
    if (large)
        malloc_trim(0);
    if (cancellation.isCancelled())
        return std::unexpected(TextRecognitionError::cancelled);
    return lines.join(QLatin1Char('\n'));
}

// An engine that cannot be made is reported with the same error as an image that cannot be read,
// so callers cannot tell them apart.
std::expected<QString, TextRecognitionError> run(const QString& languages, TesseractTextRecognizer::EngineUse engineUse,
                                                 const QString& path, const Cancellation& cancellation)
{
    if (engineUse == TesseractTextRecognizer::EngineUse::perFile) {
        auto engine = makeEngine(languages);
        if (!engine)
            return std::unexpected(TextRecognitionError::unreadableImage);
        return recognize(engine.get(), path, cancellation);
    }
    TessBaseAPI* engine = threadEngine(languages);
    if (!engine)
        return std::unexpected(TextRecognitionError::unreadableImage);
    return recognize(engine, path, cancellation);
}

} // namespace

// The installed languages are looked up once, here; data added later is not noticed by this
// recogniser.
TesseractTextRecognizer::TesseractTextRecognizer(EngineUse engineUse, int maxThreads)
    : TesseractTextRecognizer(languageSpec(preferredLanguages, defaultDataPath()), engineUse, maxThreads)
{
}

TesseractTextRecognizer::TesseractTextRecognizer(QString languages, EngineUse engineUse, int maxThreads)
    : m_languages(std::move(languages))
    , m_engineUse(engineUse)
{
    m_pool->setMaxThreadCount(std::max(1, maxThreads));
    // Idle threads keep their engines instead of loading the data again.
    m_pool->setExpiryTimeout(-1);
}

TesseractTextRecognizer::~TesseractTextRecognizer()
{
    // Queued jobs are dropped and a running one is told to stop, so the wait below is only for the
    // engine to reach its next check.
    cancelAll();
    if (m_pool->waitForDone(shutdownGraceMilliseconds)) {
        delete m_pool;
        return;
    }
    // Deleting the pool would wait for the job without end.
    qCWarning(log()).noquote() << QStringLiteral(
                                      "Text recognition did not stop within %1 ms; leaving it to end with the process")
                                      .arg(shutdownGraceMilliseconds);
}

void TesseractTextRecognizer::cancelAll()
{
    m_pool->clear();
    // Raised after the queue is cleared, so a job that starts in between is cancelled too. A job
    // queued under 0 sees 1 and stops, while a later request takes 1 and runs.
    ++m_state->generation;
}

void TesseractTextRecognizer::recognizeText(const QString& path, QObject* context, Answer answer)
{
    QPointer<QObject> guard(context);
    // The generation is taken at the request, not when the job starts, so a cancel while it still
    // waits in the queue also counts.
    const Cancellation cancellation{m_state.get(), m_state->generation.load()};
    // The job holds copies and never `this`, because it may outlast the recogniser when the
    // destructor gives up waiting. The captured `state` keeps the raw pointer inside
    // `cancellation` valid.
    m_pool->start([languages = m_languages, engineUse = m_engineUse, state = m_state, cancellation, path, guard,
                   answer = std::move(answer)]() mutable {
        if (cancellation.isCancelled())
            return;
        auto result = run(languages, engineUse, path, cancellation);
        // A cancelled request gets no answer at all, not even an error.
        if (!guard || cancellation.isCancelled())
            return;
        QMetaObject::invokeMethod(
            guard.data(), [answer = std::move(answer), result = std::move(result)] { answer(result); },
            Qt::QueuedConnection);
    });
}

std::expected<QString, TextRecognitionError> TesseractTextRecognizer::recognizeNow(const QString& path) const
{
    // Without engines per file, the calling thread gets an engine of its own that stays loaded
    // after the call.
    return run(m_languages, m_engineUse, path, Cancellation{});
}

QSize TesseractTextRecognizer::readingSize(const QSize& size)
{
    const std::int64_t pixels = std::int64_t(size.width()) * size.height();
    if (!size.isValid() || pixels <= maximumPixels)
        return size;
    // Both sides shrink by the square root of the ratio, so their product shrinks by the ratio:
    // four times too many pixels halves each side.
    const double factor = std::sqrt(double(maximumPixels) / double(pixels));
    const int width = std::max(1, int(size.width() * factor));
    // The cap matters for very thin images. At 1 pixel wide and four times the maximum high, the
    // width is raised from 0 back to 1, and half the height would still be twice the maximum.
    const int height = std::max(
        1, int(std::min<std::int64_t>(std::int64_t(size.height() * factor), maximumPixels / width)));
    return {width, height};
}

// Keeps the order of preference and drops duplicates and languages without a data file: "tr",
// "en-GB", "en" with both files installed give "tur+eng". An empty result makes makeEngine pass
// null for the language.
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
    // The environment variable wins and is taken unchecked; otherwise the first folder that exists
    // is used, even if it holds no language data.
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
