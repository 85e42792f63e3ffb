#pragma once

#include <ModuleScreenshots/Index/ScreenshotIndex.h>
#include <ModuleScreenshots/Index/ScreenshotRecord.h>
#include <ModuleScreenshots/Models/SortingRule.h>
#include <ModuleScreenshots/Naming/TitleGenerating.h>
#include <ModuleScreenshots/Pipeline/ScreenshotFiler.h>
#include <ModuleScreenshots/Recognition/TextRecognizing.h>

#include <HubCore/Platform/Scheduler.h>

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <expected>
#include <functional>
#include <optional>
#include <variant>

namespace ModuleScreenshots {

using ScreenshotPipelineError = std::variant<ScreenshotFilerError, ScreenshotIndexError>;

// One new screenshot, start to end: wait until it is complete, read its text, name it, pick its
// keyword folder, move it (inside its own folder, never over another file) and write its row.
// And the way back for a file it moved.
//
// Each call is a chain of steps on the main thread: the stability wait on the scheduler, the
// recognition on the recogniser's pool, the index calls on the index's thread. It answers once,
// on `context`'s thread and never during the call; when `context` goes first, the chain stops
// where it is and no answer comes. The services must outlive every run.
class ScreenshotPipeline {
public:
    struct Options {
        bool renamesFiles = false;
        // Absent: the file is not sorted into a subfolder.
        std::optional<QList<SortingRule>> rules;
        bool usesLanguageModel = true;
    };

    struct Environment {
        TextRecognizing* recognizer = nullptr;
        // None: no model titles.
        TitleGenerating* titleGenerator = nullptr;
        ScreenshotIndex* index = nullptr;
        HubCore::Scheduler* scheduler = nullptr;
        double stabilityTimeout = 5.0;
        // Whether the file's writer has closed it (the folder watcher's record); none: always.
        std::function<bool(const QString& path)> isSettled;
        // Told each destination just before a file moves there, so a scan in between knows it.
        std::function<void(const QString& path)> willMove;
        ScreenshotFiler::MoveOptions moveOptions;
    };

    // Nothing when the file did not become stable in time.
    using ProcessAnswer = std::function<void(std::expected<std::optional<ScreenshotRecord>, ScreenshotPipelineError>)>;
    using UndoAnswer = std::function<void(std::expected<ScreenshotRecord, ScreenshotPipelineError>)>;

    static constexpr double pollInterval = 0.15;

    explicit ScreenshotPipeline(Environment environment) : m_environment(std::move(environment)) {}

    void process(const QString& path, const Options& options, QObject* context, ProcessAnswer answer) const;
    // A record without an original path comes back unchanged and nothing is touched.
    void undo(const ScreenshotRecord& record, QObject* context, UndoAnswer answer) const;

    // The file's birth time; its modification time where the file system keeps no birth time;
    // nothing when neither can be read.
    static std::optional<QDateTime> creationDate(const QString& path);
    // `folder`/`baseName`.`extension`, or the first of `baseName`-2, -3, … at which no file is.
    static QString freeName(const QString& folder, const QString& baseName, const QString& extension);

private:
    Environment m_environment;
};

} // namespace ModuleScreenshots
