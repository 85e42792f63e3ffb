/*
 * Carries a folder notification through to a published result: a delayed scan compares the listing
 * with m_knownPaths, new paths enter m_queue, and each pipeline answer starts the next file and
 * refreshes the search results. The backlog pass is a second route into the same pipeline, driven
 * by its own chain of callbacks and a shared cancel flag. start() must open the index before a
 * pipeline or watcher exists, so most entry points return early without them. Asynchronous answers
 * are tied to m_run, and stop() resets by hand the flags those lost answers would have cleared.
 */
#include <ModuleScreenshots/Pipeline/ScreenshotAssistant.h>

#include <ModuleScreenshots/Models/ScreenshotSettings.h>
#include <ModuleScreenshots/Naming/LanguageModelTitleGenerator.h>
#include <ModuleScreenshots/Recognition/TesseractTextRecognizer.h>
#include <ModuleScreenshots/Recognition/TextRecognizing.h>
#include <ModuleScreenshots/Views/ScreenshotPeekContent.h>
#include <ModuleScreenshots/Views/ThumbnailLoader.h>
#include <ModuleScreenshots/Watching/FolderWatcher.h>
#include <ModuleScreenshots/Watching/ScreenshotFolder.h>

#include <NotchKit/App/AppServices.h>
#include <NotchKit/State/ActivityCenter.h>
#include <NotchKit/State/ActivityPosting.h>
#include <NotchKit/State/NotchActivity.h>

#include <HubCore/Logging/HubLog.h>
#include <HubCore/Platform/FileBookmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

#include <sys/stat.h>

#include <cerrno>

namespace ModuleScreenshots {

namespace {

const QLoggingCategory& log() { return HubCore::HubLog::logger(QStringLiteral("screenshots")); }

// The label array is indexed by the numeric value of the filer error's kind, so its order must
// follow that enum. An error that is not a filer error must be an index error, or std::get throws.
QString errorText(const ScreenshotPipelineError& error)
{
    if (const auto* filer = std::get_if<ScreenshotFilerError>(&error)) {
        static const char* const kinds[] = {"outside the folder", "source missing", "file system"};
        return QStringLiteral("%1 (errno %2) at %3")
            .arg(QLatin1String(kinds[int(filer->kind)]))
            .arg(filer->code)
            .arg(filer->path);
    }
    return std::get<ScreenshotIndexError>(error).message;
}

enum class Existence { exists, gone, unknown };

// Gone only when the file system says so of a folder it can still list: an unmounted disk or
// a folder that lost its permission says nothing about the file.
Existence existence(const QString& path)
{
    struct stat info {};
    const QByteArray bytes = QFile::encodeName(path);
    if (::stat(bytes.constData(), &info) == 0)
        return Existence::exists;
    // Only ENOENT can mean a deleted file; a permission error, for example, proves nothing.
    if (errno != ENOENT)
        return Existence::unknown;
    // stat also reports ENOENT when a parent folder is missing, as with an unmounted disk, so the
    // parent must still be listable before the file counts as gone.
    return HubCore::FileBookmark::isListableDirectory(QFile::encodeName(QFileInfo(path).path())) ? Existence::gone
                                                                                                 : Existence::unknown;
}

} // namespace

ScreenshotAssistant::Environment ScreenshotAssistant::Environment::live(const NotchKit::AppServices& services)
{
    Environment environment;
    environment.recognizer = std::make_shared<TesseractTextRecognizer>();
    environment.titleGenerator = std::make_shared<LanguageModelTitleGenerator>();
    environment.makeIndex = [](QObject* context, ScreenshotIndex::Answer<std::unique_ptr<ScreenshotIndex>> answer) {
        const auto url = ScreenshotIndex::defaultURL();
        if (!url) {
            // Queued so that this early failure, like an answer from the event loop, does not run
            // inside makeIndex.
            QMetaObject::invokeMethod(
                context, [answer, error = url.error()] { answer(std::unexpected(error)); }, Qt::QueuedConnection);
            return;
        }
        ScreenshotIndex::open(*url, context, std::move(answer));
    };
    environment.activityCenter = services.activityCenter;
    environment.scheduler = services.scheduler;
    environment.systemFolder = [] { return ScreenshotFolder::systemDefault(QDir::homePath()); };
    if (services.decoders)
        environment.thumbnails = std::make_shared<ThumbnailLoader>(*services.decoders);
    return environment;
}

ScreenshotAssistant::ScreenshotAssistant(ScreenshotSettings& settings, QString moduleID, Environment environment,
                                         QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_moduleID(std::move(moduleID))
    , m_environment(std::move(environment))
{
    // resolveFolder() calls systemFolder unchecked, so an environment without one gets the default
    // here. makeIndex gets no such default and must be set before start().
    if (!m_environment.systemFolder)
        m_environment.systemFolder = [] { return ScreenshotFolder::systemDefault(QDir::homePath()); };
}

ScreenshotAssistant::~ScreenshotAssistant() { stop(); }

bool ScreenshotAssistant::isWatching() const { return m_watcher && m_watcher->isWatching(); }

void ScreenshotAssistant::start(std::function<void()> done)
{
    if (m_isRunning) {
        if (done)
            done();
        return;
    }
    // Emits changed() before the index exists, so a listener can see isRunning() as true while
    // index() and pipeline() are still null.
    setRunning(true);
    m_run = new QObject(this);
    QPointer<ScreenshotAssistant> self(this);
    m_environment.makeIndex(m_run, [self, done](ScreenshotIndex::Result<std::unique_ptr<ScreenshotIndex>> opened) {
        if (!self)
            return;
        if (!opened) {
            // The run stays marked as running but has no pipeline, so scanning, searching and
            // retryFolderAccess() do nothing until a stop() and a new start().
            self->setProblem(Problem::indexUnavailable);
            qCWarning(log()).noquote() << "Could not open the screenshot index:"
                                       << HubCore::HubLog::privateValue(opened.error().message);
        } else {
            self->m_index = std::move(*opened);
            ScreenshotPipeline::Environment pipeline;
            // The pipeline gets raw pointers to objects owned by m_environment and m_index, which
            // is why stop() destroys the pipeline before the index.
            pipeline.recognizer = self->m_environment.recognizer.get();
            pipeline.titleGenerator = self->m_environment.titleGenerator.get();
            pipeline.index = self->m_index.get();
            pipeline.scheduler = self->m_environment.scheduler;
            pipeline.stabilityTimeout = self->m_environment.stabilityTimeout;
            // The watcher can only judge files directly in its own folder. Without a watcher, or
            // for a path elsewhere, the file is reported as settled rather than held back.
            pipeline.isSettled = [self](const QString& path) {
                if (!self || !self->m_watcher || QFileInfo(path).path() != self->m_watcher->folder())
                    return true;
                return self->m_watcher->isSettled(QFileInfo(path).fileName());
            };
            // Known before the file lands there, so a scan in between never takes it for new.
            pipeline.willMove = [self](const QString& destination) {
                if (self && self->m_isRunning)
                    self->m_knownPaths.insert(destination);
            };
            self->m_pipeline = std::make_unique<ScreenshotPipeline>(std::move(pipeline));
            // changed() fires for any setting, so the bookmark is compared first to avoid
            // rebuilding the watcher needlessly. The queued hop lets the signal finish before the
            // watcher is replaced, and using m_run as context ends the connection with the run.
            connect(&self->m_settings, &ScreenshotSettings::changed, self->m_run, [self] {
                if (self && self->m_settings.customFolderBookmark() != self->m_observedBookmark)
                    QMetaObject::invokeMethod(
                        self->m_run, [self] { self->observeFolderSetting(); }, Qt::QueuedConnection);
            });
            self->observeFolderSetting();
            self->refreshResults();
        }
        if (done)
            done();
    });
}

void ScreenshotAssistant::stop()
{
    if (!m_isRunning)
        return;
    setRunning(false);
    m_scanTask.reset();
    m_queue.clear();
    // The pipeline answer that would clear this flag is lost with m_run. Left set, it would keep
    // enqueue() in the next run from ever starting a file.
    m_processing = false;
    // The callbacks of a backlog pass share this flag, so setting it reaches them even after the
    // member lets go of it.
    if (m_backlogCancelled)
        *m_backlogCancelled = true;
    m_backlogCancelled.reset();
    m_backlogChecking = false;
    ++m_refreshGeneration;
    // Cleared for the same reason as m_processing: a stale true would make every later refresh
    // wait for a search that never answers.
    m_searchInFlight = false;
    m_refreshPending = false;
    // Deleted at once rather than with deleteLater(), so answers already queued to it are
    // discarded before the members they use are torn down.
    delete m_run.data();
    // A file in the recogniser would otherwise hold a thread (and a quit) for as long as it takes.
    if (m_environment.recognizer)
        m_environment.recognizer->cancelAll();
    m_watcher.reset();
    m_watchedFolder.reset();
    m_observedBookmark.reset();
    m_pipeline.reset();
    m_index.reset();
    m_knownPaths.clear();
    m_peekIDs.clear();
    const bool hadResults = !m_results.isEmpty();
    m_results.clear();
    const bool hadBacklog = m_backlog.has_value();
    m_backlog.reset();
    const bool hadProblem = m_problem.has_value();
    m_problem.reset();
    // One signal covers all the cleared values, sent when they are already empty.
    if (hadResults || hadBacklog || hadProblem)
        Q_EMIT changed();
    if (m_environment.activityCenter)
        m_environment.activityCenter->dismissAll(m_moduleID);
}

// A custom folder is used only if its bookmark can be read, resolves, and points to a directory; a
// failure at any of these steps falls back to the system folder.
QString ScreenshotAssistant::resolveFolder() const
{
    if (const auto& data = m_settings.customFolderBookmark()) {
        if (const auto bookmark = HubCore::FileBookmark::fromData(*data)) {
            if (const auto resolved = bookmark->resolve();
                resolved && QFileInfo(QFile::decodeName(resolved->path)).isDir())
                return QFile::decodeName(resolved->path);
        }
    }
    return m_environment.systemFolder();
}

void ScreenshotAssistant::observeFolderSetting()
{
    if (!m_isRunning || !m_pipeline)
        return;
    // Recorded before watching begins, so the settings handler compares later changes with the
    // bookmark now in use, even if its folder turns out to be unreadable.
    m_observedBookmark = m_settings.customFolderBookmark();
    beginWatching(resolveFolder());
}

// Resolves the unchanged setting again, for a folder that has become readable since, such as one
// on a disk mounted again.
void ScreenshotAssistant::retryFolderAccess()
{
    if (m_isRunning && m_pipeline)
        beginWatching(resolveFolder());
}

// Replaces the watcher and takes the present listing as the baseline: files already there count as
// known and are not queued by scans. They reach the index through indexExistingScreenshots()
// instead. If the listing fails, the earlier set of known paths is kept.
void ScreenshotAssistant::beginWatching(const QString& folder)
{
    m_watcher.reset();
    m_watchedFolder = folder;
    const auto listed = ScreenshotFolder::screenshots(folder);
    if (listed)
        m_knownPaths = QSet<QString>(listed->begin(), listed->end());
    QPointer<ScreenshotAssistant> self(this);
    QPointer<QObject> run(m_run);
    auto watcher = FolderWatcher::make(folder, [self, run] {
        // May come from any thread: only hop.
        if (run)
            QMetaObject::invokeMethod(
                run,
                [self] {
                    if (self)
                        self->folderDidChange();
                },
                Qt::QueuedConnection);
    });
    // Both the listing and the watcher must succeed; a folder that can be watched but not listed
    // is still reported as unavailable.
    if (listed && watcher) {
        m_watcher = std::move(*watcher);
        setProblem(std::nullopt);
        return;
    }
    setProblem(Problem::folderUnavailable);
    qCInfo(log()) << "The screenshot folder cannot be read";
}

void ScreenshotAssistant::folderDidChange()
{
    if (!m_isRunning)
        return;
    // Notifications do not scan directly; the scan waits for scanDelay, and m_scanTask holds a
    // single task, so a newer notification takes the place of the previous one.
    m_scanTask = m_environment.scheduler->after(m_environment.scanDelay, [this] { scanForNewScreenshots(); });
}

void ScreenshotAssistant::scanForNewScreenshots()
{
    if (!m_isRunning || !m_watchedFolder)
        return;
    const auto listed = ScreenshotFolder::screenshots(*m_watchedFolder);
    // An unreadable folder leaves the known paths and the results as they are.
    if (!listed)
        return;
    QStringList fresh;
    for (const QString& path : *listed) {
        if (!m_knownPaths.contains(path))
            fresh.append(path);
    }
    // Marked as known before processing, because a file can wait in the queue through several
    // scans and would otherwise be queued again by each.
    for (const QString& path : fresh)
        m_knownPaths.insert(path);
    // The change may have been a deletion, so the results are refreshed to drop files that are
    // gone.
    if (fresh.isEmpty()) {
        refreshResults();
        return;
    }
    for (const QString& path : fresh)
        enqueue(path);
}

// While m_processing is set, the pending pipeline answer will pick up the new path through
// processNext(), so starting it here would put two queued files in the pipeline at once.
void ScreenshotAssistant::enqueue(const QString& path)
{
    m_queue.push_back(path);
    if (!m_processing)
        processNext();
}

// Takes one file and calls itself again from the pipeline's answer until the queue is empty.
// Settings are read when a file is taken, so a change applies to files still waiting.
void ScreenshotAssistant::processNext()
{
    if (m_queue.empty() || !m_isRunning || !m_pipeline) {
        m_processing = false;
        return;
    }
    m_processing = true;
    const QString path = m_queue.front();
    m_queue.pop_front();
    ScreenshotPipeline::Options options;
    options.renamesFiles = m_settings.renamesFiles();
    if (m_settings.sortsIntoFolders())
        options.rules = m_settings.rules();
    options.usesLanguageModel = m_settings.usesLanguageModel();
    QPointer<ScreenshotAssistant> self(this);
    m_pipeline->process(path, options, m_run,
                        [self](std::expected<std::optional<ScreenshotRecord>, ScreenshotPipelineError> result) {
                            if (!self)
                                return;
                            if (!result) {
                                qCWarning(log()).noquote() << "Could not process a screenshot:"
                                                           << HubCore::HubLog::privateValue(errorText(result.error()));
                            } else if (*result && self->m_isRunning) {
                                // The record's path can differ from the one queued after a rename
                                // or a move, so the final path is made known as well.
                                self->m_knownPaths.insert((*result)->path);
                                self->refreshResults();
                                if (self->m_settings.showsPeek())
                                    self->postPeek(**result);
                            }
                            // Runs after a failure or an empty result too, so one bad file does
                            // not hold up the queue.
                            self->processNext();
                        });
}

// The query is kept even when no index is open; the refresh in start() then uses it.
void ScreenshotAssistant::setQuery(const QString& query)
{
    if (query == m_query)
        return;
    m_query = query;
    Q_EMIT changed();
    refreshResults();
}

void ScreenshotAssistant::refreshResults()
{
    if (!m_pipeline || !m_index)
        return;
    // Raised even when the request only waits, so a count still on its way for an older search is
    // discarded. With "a", "ab" and "abc" typed during one search, the first search finishes and a
    // single further one runs for "abc".
    ++m_refreshGeneration;
    // The index answers in order and cannot drop a search once asked, so while one is out only
    // the latest request waits behind it: typing never piles up a search per keystroke.
    if (m_searchInFlight) {
        m_refreshPending = true;
        return;
    }
    startRefresh();
}

void ScreenshotAssistant::startRefresh()
{
    m_searchInFlight = true;
    const std::uint64_t generation = m_refreshGeneration;
    QPointer<ScreenshotAssistant> self(this);
    ScreenshotIndex* index = m_index.get();
    QPointer<QObject> run(m_run);
    index->search(m_query, resultLimit, m_run,
                  [self, index, run, generation](ScreenshotIndex::Result<QList<ScreenshotRecord>> found) {
                      if (!self || !run)
                          return;
                      self->m_searchInFlight = false;
                      // The query may have changed since this search was asked, so its answer is
                      // dropped before any file is checked and one new search replaces it.
                      if (self->m_refreshPending) {
                          self->m_refreshPending = false;
                          self->startRefresh();
                          return;
                      }
                      // A failed search leaves the previous results on display.
                      if (!found)
                          return;
                      QList<ScreenshotRecord> kept;
                      for (const ScreenshotRecord& record : *found) {
                          switch (existence(record.path)) {
                          case Existence::exists: kept.append(record); break;
                          case Existence::gone:
                              index->remove(record.path, run, [](ScreenshotIndex::Result<void>) {});
                              break;
                          case Existence::unknown:
                              // Not shown, but its row stays for when the folder comes back.
                              break;
                          }
                      }
                      // Asked after the removals and answered in order, so the count leaves out
                      // rows just removed. Of five found rows with one gone and one unknown, three
                      // are shown while the count falls by one.
                      index->count(run, [self, generation, kept](ScreenshotIndex::Result<std::int64_t> count) {
                          // m_searchInFlight is already false here, so a newer refresh may have
                          // begun while the count was out; only the latest generation may publish.
                          if (!self || generation != self->m_refreshGeneration || !self->m_isRunning)
                              return;
                          self->setResults(kept, count.value_or(0));
                      });
                  });
}

void ScreenshotAssistant::postPeek(const ScreenshotRecord& record)
{
    const QString caption = record.originalPath
                                ? QCoreApplication::translate("ScreenshotAssistant", "Renamed")
                                : QCoreApplication::translate("ScreenshotAssistant", "Screenshot saved");
    QPointer<ScreenshotAssistant> self(this);
    const std::int64_t id = record.id;
    // Holds only the record's id; undoRename() reads the row again when asked, so it acts on what
    // the index holds then.
    const std::function<void()> undo = [self, id] {
        if (self)
            self->undoRename(id);
    };
    // The content builder captures copies, including a shared pointer to the thumbnail loader,
    // because it can run after this method has returned.
    const NotchKit::NotchActivity activity(
        QUuid::createUuid(), m_moduleID, NotchKit::NotchActivity::Priority::normal,
        NotchKit::NotchActivity::Lifetime::fixed(peekDuration), NotchKit::NotchActivity::Style::preview,
        QFileInfo(record.path).fileName(), caption, std::nullopt, false, false, {},
        [record, caption, undo, thumbnails = m_environment.thumbnails](QWidget* parent) -> QWidget* {
            return new ScreenshotPeekContent(record, caption, undo, thumbnails.get(), parent);
        });
    // Kept per record so that undoRename() can find and dismiss the peek it belongs to.
    m_peekIDs.insert(record.id, activity.id());
    if (m_environment.activityCenter)
        m_environment.activityCenter->post(activity);
}

// Works in two steps: the row is read from the index, then handed to the pipeline to undo. A
// missing row or a failed read ends it silently.
void ScreenshotAssistant::undoRename(std::int64_t recordID)
{
    if (!m_pipeline || !m_index)
        return;
    QPointer<ScreenshotAssistant> self(this);
    ScreenshotPipeline* pipeline = m_pipeline.get();
    QPointer<QObject> run(m_run);
    m_index->record(
        recordID, m_run, [self, pipeline, run, recordID](ScreenshotIndex::Result<std::optional<ScreenshotRecord>> row) {
            if (!self || !run || !row || !*row)
                return;
            pipeline->undo(
                **row, run, [self, recordID](std::expected<ScreenshotRecord, ScreenshotPipelineError> undone) {
                    if (!self)
                        return;
                    // The restored name appears in the watched folder as a new path, so it is made
                    // known to keep a scan from processing it again.
                    if (undone)
                        self->m_knownPaths.insert(undone->path);
                    else
                        qCWarning(log()).noquote()
                            << "Could not undo a rename:" << HubCore::HubLog::privateValue(errorText(undone.error()));
                    // The peek goes away whether or not the undo succeeded.
                    if (const auto peek = self->m_peekIDs.find(recordID); peek != self->m_peekIDs.end()) {
                        const QUuid peekID = *peek;
                        self->m_peekIDs.erase(peek);
                        if (self->m_environment.activityCenter)
                            self->m_environment.activityCenter->dismiss(peekID);
                    }
                    self->refreshResults();
                });
        });
}

void ScreenshotAssistant::indexExistingScreenshots()
{
    // m_backlogChecking covers the lookup phase and m_backlog the processing phase, so a second
    // request during either is ignored.
    if (!m_isRunning || m_backlog || m_backlogChecking || !m_pipeline || !m_watchedFolder)
        return;
    if (m_backlogCancelled)
        *m_backlogCancelled = true;
    // Each pass has its own flag, so an old callback cannot be revived by a new pass.
    auto cancelled = std::make_shared<bool>(false);
    m_backlogCancelled = cancelled;
    m_backlogChecking = true;
    const QStringList listed = ScreenshotFolder::screenshots(*m_watchedFolder).value_or(QStringList());

    checkBacklog(cancelled, listed, {}, 0);
}

// Walks the listing by calling itself from each lookup's answer, with position as the loop
// counter. A pass cancelled in this phase never reaches runBacklog(), so no progress is shown for
// it.
void ScreenshotAssistant::checkBacklog(std::shared_ptr<bool> cancelled, QStringList listed, QStringList unindexed,
                                       int position)
{
    if (*cancelled || position >= listed.size()) {
        m_backlogChecking = false;
        if (!*cancelled)
            runBacklog(cancelled, unindexed, -1);
        return;
    }
    // One file at a time, so the unindexed ones keep the listing order.
    QPointer<ScreenshotAssistant> self(this);
    const QString path = listed[position];
    m_index->contains(path, m_run,
                      [self, cancelled, listed, unindexed, path, position](ScreenshotIndex::Result<bool> held) mutable {
                          if (!self)
                              return;
                          // A failed lookup counts as not indexed: the file is processed rather
                          // than skipped.
                          if (!held || !*held)
                              unindexed.append(path);
                          self->checkBacklog(cancelled, std::move(listed), std::move(unindexed), position + 1);
                      });
}

// A position of -1 marks the first call, which publishes the total. Three files give 0/3, 1/3, 2/3
// and 3/3, and the next call, at position 3, clears the progress. An empty list is published and
// cleared in the same call.
void ScreenshotAssistant::runBacklog(std::shared_ptr<bool> cancelled, QStringList files, int position)
{
    if (position < 0) {
        setBacklog(BacklogProgress{0, int(files.size())});
        position = 0;
    }
    if (*cancelled || position >= files.size() || !m_pipeline) {
        setBacklog(std::nullopt);
        // Clears the member only if it still belongs to this pass.
        if (m_backlogCancelled == cancelled)
            m_backlogCancelled.reset();
        refreshResults();
        return;
    }
    QPointer<ScreenshotAssistant> self(this);
    // Fixed options instead of the user's settings, with no sorting rules. These files go straight
    // to the pipeline, beside m_queue and without touching m_processing.
    const ScreenshotPipeline::Options options{false, std::nullopt, true};
    // The result is ignored, so a file that fails still counts as done and the pass moves on.
    m_pipeline->process(files[position], options, m_run, [self, cancelled, files, position](auto) {
        if (!self)
            return;
        self->setBacklog(BacklogProgress{position + 1, int(files.size())});
        self->runBacklog(cancelled, files, position + 1);
    });
}

// Only sets the flag; the file in the pipeline finishes first, and the progress stays visible
// until then.
void ScreenshotAssistant::cancelBacklog()
{
    if (m_backlogCancelled)
        *m_backlogCancelled = true;
}

void ScreenshotAssistant::clearIndex()
{
    if (!m_pipeline || !m_index)
        return;
    QPointer<ScreenshotAssistant> self(this);
    // m_knownPaths is left alone, so scans do not bring the cleared files back;
    // indexExistingScreenshots() can.
    m_index->removeAll(m_run, [self](ScreenshotIndex::Result<void>) {
        if (self)
            self->refreshResults();
    });
}

// Like the three setters below, emits changed() only when a value really differs, so a refresh
// that finds the same rows causes no redraw.
void ScreenshotAssistant::setResults(QList<ScreenshotRecord> results, std::int64_t count)
{
    if (results == m_results && count == m_indexedCount)
        return;
    m_results = std::move(results);
    m_indexedCount = count;
    Q_EMIT changed();
}

void ScreenshotAssistant::setProblem(std::optional<Problem> problem)
{
    if (problem == m_problem)
        return;
    m_problem = problem;
    Q_EMIT changed();
}

void ScreenshotAssistant::setBacklog(std::optional<BacklogProgress> backlog)
{
    if (backlog == m_backlog)
        return;
    m_backlog = backlog;
    Q_EMIT changed();
}

void ScreenshotAssistant::setRunning(bool running)
{
    if (running == m_isRunning)
        return;
    m_isRunning = running;
    Q_EMIT changed();
}

} // namespace ModuleScreenshots
