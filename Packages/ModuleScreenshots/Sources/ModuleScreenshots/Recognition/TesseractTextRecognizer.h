#pragma once

#include <ModuleScreenshots/Recognition/TextRecognizing.h>

#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <expected>

namespace ModuleScreenshots {

// Text recognition with Tesseract's LSTM engine and automatic page segmentation, in the
// preferred languages whose data is installed.
//
// Work runs on a thread pool of its own, never on the caller's thread. Each pool thread makes
// its engine once and reuses it for every later file (loading the language data is the slow
// part); the threads stay alive while the recogniser does. Destroying the recogniser waits for
// the files already asked for; their answers still go to live contexts.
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

    void recognizeText(const QString& path, QObject* context, Answer answer) override;

    // The same work on the calling thread, with this thread's engine.
    std::expected<QString, TextRecognitionError> recognizeNow(const QString& path) const;

    const QString& languages() const { return m_languages; }

    // The installed ones of `preferred` as Tesseract names joined with "+" ("tur+eng"), looked up
    // in `dataPath`; empty when none is installed.
    static QString languageSpec(const QStringList& preferred, const QString& dataPath);
    // TESSDATA_PREFIX when set, else the first of the system's data folders that exists.
    static QString defaultDataPath();

private:
    QString m_languages;
    EngineUse m_engineUse;
    QThreadPool m_pool;
};

} // namespace ModuleScreenshots
