#pragma once

#include <ModuleScreenshots/Index/ScreenshotIndex.h>
#include <ModuleScreenshots/Index/ScreenshotRecord.h>
#include <ModuleScreenshots/Pipeline/ScreenshotPipeline.h>

#include <HubCore/Platform/Scheduler.h>

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace NotchKit {
class ActivityPosting;
struct AppServices;
} // namespace NotchKit

namespace ModuleScreenshots {

class FolderWatcher;
class ScreenshotSettings;
class TextRecognizing;
class ThumbnailLoading;
class TitleGenerating;

// The screenshot module's coordinator: watches one folder, hands each new screenshot to the
// pipeline one at a time, and publishes what the pages draw (results, count, problem, backlog
// progress). Main thread only.
//
// Every answer of the pipeline, the index and the watcher lands on a context object of the
// current run, which `stop()` destroys: nothing of a stopped run touches the assistant again.
class ScreenshotAssistant : public QObject {
    Q_OBJECT
public:
    enum class Problem { folderUnavailable, indexUnavailable };
    struct BacklogProgress {
        int done = 0;
        int total = 0;
        bool operator==(const BacklogProgress&) const = default;
    };

    struct Environment {
        std::shared_ptr<TextRecognizing> recognizer;
        // None: no model titles.
        std::shared_ptr<TitleGenerating> titleGenerator;
        // Opens the index, answering on `context`'s thread.
        std::function<void(QObject* context, ScreenshotIndex::Answer<std::unique_ptr<ScreenshotIndex>> answer)>
            makeIndex;
        NotchKit::ActivityPosting* activityCenter = nullptr;
        HubCore::Scheduler* scheduler = nullptr;
        double stabilityTimeout = 5.0;
        double scanDelay = 0.3;
        // The folder watched without a usable bookmark.
        std::function<QString()> systemFolder;
        // Decodes the peek's and the page's thumbnails; none keeps their placeholders.
        std::shared_ptr<ThumbnailLoading> thumbnails;

        // Tesseract, no language model, the index at its default place, the services' activity
        // center and scheduler, the screenshot tools' folder, thumbnails on the services' decoders.
        static Environment live(const NotchKit::AppServices& services);
    };

    static constexpr int resultLimit = 30;
    static constexpr double peekDuration = 6.0;

    // `settings` and the environment's services must outlive the assistant.
    ScreenshotAssistant(ScreenshotSettings& settings, QString moduleID, Environment environment,
                        QObject* parent = nullptr);
    ~ScreenshotAssistant() override;

    // `done` runs once the index has opened or failed and watching has begun or failed.
    void start(std::function<void()> done = {});
    void stop();
    void retryFolderAccess();
    void refreshResults();
    void indexExistingScreenshots();
    // Stops the running backlog before its next file.
    void cancelBacklog();
    void clearIndex();
    void undoRename(std::int64_t recordID);

    // None without a decoder.
    ThumbnailLoading* thumbnails() const { return m_environment.thumbnails.get(); }
    const QList<ScreenshotRecord>& results() const { return m_results; }
    std::int64_t indexedCount() const { return m_indexedCount; }
    std::optional<Problem> problem() const { return m_problem; }
    std::optional<BacklogProgress> backlog() const { return m_backlog; }
    bool isRunning() const { return m_isRunning; }
    const QString& query() const { return m_query; }
    void setQuery(const QString& query);

    ScreenshotSettings& settings() const { return m_settings; }
    const QString& moduleID() const { return m_moduleID; }
    // Present while running with an open index.
    ScreenshotPipeline* pipeline() const { return m_pipeline.get(); }
    ScreenshotIndex* index() const { return m_index.get(); }
    const std::optional<QString>& watchedFolder() const { return m_watchedFolder; }
    bool isWatching() const;
    const QSet<QString>& knownPaths() const { return m_knownPaths; }
    const QHash<std::int64_t, QUuid>& peekIDs() const { return m_peekIDs; }
    // Files waiting for the pipeline, and whether one is in it.
    std::size_t queuedCount() const { return m_queue.size(); }
    bool isProcessing() const { return m_processing; }

Q_SIGNALS:
    // Any observable value changed.
    void changed();

private:
    QString resolveFolder() const;
    void observeFolderSetting();
    void beginWatching(const QString& folder);
    void folderDidChange();
    void scanForNewScreenshots();
    void enqueue(const QString& path);
    void processNext();
    void startRefresh();
    void postPeek(const ScreenshotRecord& record);
    void checkBacklog(std::shared_ptr<bool> cancelled, QStringList listed, QStringList unindexed, int position);
    void runBacklog(std::shared_ptr<bool> cancelled, QStringList files, int position);

    void setResults(QList<ScreenshotRecord> results, std::int64_t count);
    void setProblem(std::optional<Problem> problem);
    void setBacklog(std::optional<BacklogProgress> backlog);
    void setRunning(bool running);

    ScreenshotSettings& m_settings;
    QString m_moduleID;
    Environment m_environment;

    QList<ScreenshotRecord> m_results;
    std::int64_t m_indexedCount = 0;
    std::optional<Problem> m_problem;
    std::optional<BacklogProgress> m_backlog;
    bool m_isRunning = false;
    QString m_query;

    // The current run's context; gone after stop().
    QPointer<QObject> m_run;
    std::unique_ptr<ScreenshotIndex> m_index;
    std::unique_ptr<ScreenshotPipeline> m_pipeline;
    std::unique_ptr<FolderWatcher> m_watcher;
    std::optional<QString> m_watchedFolder;
    std::optional<QByteArray> m_observedBookmark;
    QSet<QString> m_knownPaths;
    QHash<std::int64_t, QUuid> m_peekIDs;
    HubCore::ScheduledTask m_scanTask;
    std::deque<QString> m_queue;
    bool m_processing = false;
    std::uint64_t m_refreshGeneration = 0;
    bool m_searchInFlight = false;
    bool m_refreshPending = false;
    std::shared_ptr<bool> m_backlogCancelled;
    bool m_backlogChecking = false;
};

} // namespace ModuleScreenshots
