#pragma once

#include <ModuleScreenshots/Recognition/TextRecognizing.h>

#include <QSize>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <atomic>
#include <cstdint>
#include <expected>
#include <memory>

namespace ModuleScreenshots {

// Text recognition with Tesseract's LSTM engine and automatic page segmentation, in the
// preferred languages whose data is installed.
//
// Work runs on a thread pool of its own, never on the caller's thread. Each pool thread makes
// its engine once and reuses it for every later file (loading the language data is the slow
// part); the threads stay alive while the recogniser does.
//
// `cancelAll()` drops every file asked for: waiting ones never start, a running one stops at the
// engine's next check; none of them answers. Destroying the recogniser cancels the same way and
// waits for the pool at most `shutdownGraceMilliseconds` (the application's quit grace); a
// thread still busy after that is left to end with the process. Images above `maximumPixels`
// are read scaled down to it, and pages above a 4K screen in bands, so a cancel is heard
// within a band's layout rather than a whole page's.
class TesseractTextRecognizer final : public TextRecognizing {
public:
    enum class EngineUse {
        reused,
        // A new engine for each file; only for measuring what reuse saves.
        perFile,
    };

    static inline const QStringList preferredLanguages{QStringLiteral("tr-TR"), QStringLiteral("en-US")};

    explicit TesseractTextRecognizer(EngineUse engineUse = EngineUse::reused, int maxThreads = 2);
    // Uses exactly `languages` (a Tesseract spec such as "eng"); empty means the engine's default.
    TesseractTextRecognizer(QString languages, EngineUse engineUse, int maxThreads = 2);
    ~TesseractTextRecognizer() override;

    // Larger images are read at this many pixels (keeping their shape), so one file costs
    // bounded time and memory.
    static constexpr std::int64_t maximumPixels = 40'000'000;
    static constexpr int shutdownGraceMilliseconds = 2000;
    // The size an image of `size` is read at: itself, or scaled within maximumPixels.
    static QSize readingSize(const QSize& size);

    void recognizeText(const QString& path, QObject* context, Answer answer) override;
    void cancelAll() override;

    // The same work on the calling thread, with this thread's engine; not cancellable.
    std::expected<QString, TextRecognitionError> recognizeNow(const QString& path) const;

    // Files inside the engine at this moment (read by tests that cancel one there).
    int recognizing() const { return m_state->recognizing.load(); }

    const QString& languages() const { return m_languages; }

    // The installed ones of `preferred` as Tesseract names joined with "+" ("tur+eng"), looked up
    // in `dataPath`; empty when none is installed.
    static QString languageSpec(const QStringList& preferred, const QString& dataPath);
    // TESSDATA_PREFIX when set, else the first of the system's data folders that exists.
    static QString defaultDataPath();

    // Shared with the pool's jobs, which may outlive the recogniser past the grace.
    struct State {
        // Raised by each cancelAll(); a job runs while the generation it began in is current.
        std::atomic<std::uint64_t> generation{0};
        std::atomic<int> recognizing{0};
    };

private:
    QString m_languages;
    EngineUse m_engineUse;
    std::shared_ptr<State> m_state = std::make_shared<State>();
    // Owned, but abandoned rather than waited for without end when a job outlives the grace.
    QThreadPool* m_pool = new QThreadPool;
};

} // namespace ModuleScreenshots
