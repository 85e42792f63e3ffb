/*
 * Takes a screenshot from a fresh file to an index row, and puts a moved file back. process builds
 * its steps as lambdas from last to first, so they run in the reverse of their order on the page:
 * wait, recognise, decide, place, write, finish. Each lambda carries copies of what it needs, and
 * the Run object ties the callbacks to the caller's context. Both directions pick a free name,
 * announce it through willMove, move the file and only then touch the index, so a refused move
 * leaves the index as it was.
 */
#include <ModuleScreenshots/Pipeline/ScreenshotPipeline.h>

#include <ModuleScreenshots/Naming/ScreenshotNamer.h>
#include <ModuleScreenshots/Watching/ScreenshotFolder.h>

#include <QCalendar>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>

#include <fcntl.h>
#include <sys/stat.h>

#include <memory>

namespace ModuleScreenshots {

namespace {

// One call's state, a child of the caller's context: it goes with the context, and with it the
// stability wait and every later step's callbacks.
class Run : public QObject {
public:
    using QObject::QObject;
    HubCore::ScheduledTask wait;
};

// Splits at the last dot, as extensionOf does: "a.b.png" gives "a.b" and "png", which freeName
// joins again to the same name.
QString baseNameOf(const QString& path) { return QFileInfo(path).completeBaseName(); }
QString extensionOf(const QString& path) { return QFileInfo(path).suffix(); }
QString folderOf(const QString& path) { return QFileInfo(path).path(); }

bool existsAt(const QString& path)
{
    // lstat, so a dangling link also counts as a taken name.
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

template <class Answer, class Value>
void answerLater(QObject* context, Answer answer, Value value)
{
    // Queued even when the caller is on the context's thread, so the answer comes after the call
    // has returned; Qt drops it if the context is destroyed first.
    QMetaObject::invokeMethod(
        context, [answer = std::move(answer), value = std::move(value)]() mutable { answer(std::move(value)); },
        Qt::QueuedConnection);
}

} // namespace

std::optional<QDateTime> ScreenshotPipeline::creationDate(const QString& path)
{
    struct statx info {};
    if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), 0, STATX_BTIME | STATX_MTIME, &info) != 0)
        return std::nullopt;
    const auto at = [](const statx_timestamp& t) {
        // Whole milliseconds: 10 s and 250'000'000 ns give 10'250.
        return QDateTime::fromMSecsSinceEpoch(qint64(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000);
    };
    // The mask tells which times the file system really filled in; a field without its bit must
    // not be read as a date.
    if (info.stx_mask & STATX_BTIME)
        return at(info.stx_btime);
    if (info.stx_mask & STATX_MTIME)
        return at(info.stx_mtime);
    return std::nullopt;
}

QString ScreenshotPipeline::freeName(const QString& folder, const QString& baseName, const QString& extension)
{
    const auto named = [&](const QString& base) {
        return QDir(folder).filePath(extension.isEmpty() ? base : base + QLatin1Char('.') + extension);
    };
    QString candidate = named(baseName);
    // With shot.png and shot-2.png taken, the result is shot-3.png. The name is only free at this
    // moment: a file that appears before the move makes ScreenshotFiler::move fail instead of
    // being replaced.
    for (int counter = 2; existsAt(candidate); ++counter)
        candidate = named(baseName + QLatin1Char('-') + QString::number(counter));
    return candidate;
}

void ScreenshotPipeline::process(const QString& path, const Options& options, QObject* context,
                                 ProcessAnswer answer) const
{
    // A copy for the lambdas, so a pending run does not need the pipeline object itself, only the
    // services the pointers name.
    const Environment env = m_environment;
    auto* run = new Run(context);
    // Ends a run with its answer. The deletion is deferred because finish can be running inside
    // the callback of run->wait, which an immediate delete would destroy under it.
    const auto finish = [run, answer](std::expected<std::optional<ScreenshotRecord>, ScreenshotPipelineError> result) {
        answer(std::move(result));
        run->deleteLater();
    };

    const auto write = [env, path, run, finish](const QString& finalPath, const QString& text, const QDateTime& date,
                                                bool moved) {
        // The old path goes into the row only when the file was moved; undo relies on it to tell
        // whether there is anything to take back.
        env.index->upsert(finalPath, baseNameOf(finalPath), text, date, moved ? std::optional(path) : std::nullopt, run,
                          [finish](ScreenshotIndex::Result<ScreenshotRecord> record) {
                              if (!record)
                                  finish(std::unexpected(ScreenshotPipelineError(record.error())));
                              else
                                  finish(std::optional(*record));
                          });
    };

    const auto place = [env, path, run, finish, write](const QString& text, const QDateTime& date,
                                                       const QString& newBase,
                                                       const std::optional<QString>& folderName) {
        const QString currentBase = baseNameOf(path);
        const QString currentFolder = folderOf(path);
        // Nothing changes, so the file stays. Without this case freeName would find the file
        // itself in the way and turn shot.png into shot-2.png.
        if (newBase == currentBase && !folderName) {
            write(path, text, date, false);
            return;
        }
        // The keyword folder is a child of the screenshot's current folder, which is also the root
        // given to the move, so a folder name that leads out of it is refused.
        const QString targetFolder = folderName ? QDir(currentFolder).filePath(*folderName) : currentFolder;
        const QString destination = freeName(targetFolder, newBase, extensionOf(path));
        if (env.willMove)
            env.willMove(destination);
        if (auto moved = ScreenshotFiler::move(path, destination, currentFolder, env.moveOptions); !moved) {
            finish(std::unexpected(ScreenshotPipelineError(moved.error())));
            return;
        }
        write(destination, text, date, true);
    };

    const auto decide = [env, options, path, run, place, write](const QString& text) {
        // Read while the file is still at `path`; the scheduler's clock stands in when the file
        // gives no time.
        const QDateTime date = creationDate(path).value_or(env.scheduler->clock().wallNow());
        const std::optional<QString> folderName = options.rules ? SortingRule::folderNameFor(text, *options.rules)
                                                                : std::nullopt;
        if (options.renamesFiles) {
            // Without a language model the namer gets a null generator and is still asked for a
            // suggestion.
            const ScreenshotNamer namer(options.usesLanguageModel ? env.titleGenerator : nullptr);
            namer.suggestion(
                text, date.toLocalTime(), QCalendar(), run,
                [path, text, date, folderName, place](std::optional<ScreenshotNamer::Suggestion> suggestion) {
                    // No suggestion keeps the current name, but a matching folder can still move
                    // the file.
                    place(text, date, suggestion ? suggestion->name : baseNameOf(path), folderName);
                });
            return;
        }
        if (folderName)
            place(text, date, baseNameOf(path), folderName);
        else
            write(path, text, date, false);
    };

    // The task is kept in the Run, so the wait lasts no longer than the run. An environment
    // without isSettled counts every file as settled.
    run->wait = ScreenshotFolder::waitUntilStable(
        path, *env.scheduler, pollInterval, env.stabilityTimeout,
        [env, path] { return !env.isSettled || env.isSettled(path); },
        [env, path, run, finish, decide](bool stable) {
            // Running out of time is an answer without a record, not an error; the file is neither
            // read nor moved.
            if (!stable) {
                finish(std::optional<ScreenshotRecord>());
                return;
            }
            env.recognizer->recognizeText(path, run, [decide](std::expected<QString, TextRecognitionError> text) {
                // Failed recognition becomes empty text, so the screenshot still goes through
                // naming and sorting and gets its row.
                decide(text.value_or(QString()));
            });
        });
}

void ScreenshotPipeline::undo(const ScreenshotRecord& record, QObject* context, UndoAnswer answer) const
{
    if (!record.originalPath) {
        answerLater(context, std::move(answer), std::expected<ScreenshotRecord, ScreenshotPipelineError>(record));
        return;
    }
    const QString original = *record.originalPath;
    // The original name may have been taken since; the file then comes back beside it, as
    // shot-2.png for shot.png.
    const QString target = freeName(folderOf(original), baseNameOf(original), extensionOf(original));
    if (m_environment.willMove)
        m_environment.willMove(target);
    if (auto moved = ScreenshotFiler::move(record.path, target, folderOf(original), m_environment.moveOptions);
        !moved) {
        // The refusal is known during the call, so it is posted; the successful path answers from
        // the index's callback instead.
        answerLater(context, std::move(answer),
                    std::expected<ScreenshotRecord, ScreenshotPipelineError>(
                        std::unexpected(ScreenshotPipelineError(moved.error()))));
        return;
    }
    // Path and title follow the name really used, not the original one. The cleared original path
    // makes an undo of the restored record do nothing.
    ScreenshotRecord restored = record;
    restored.path = target;
    restored.title = baseNameOf(target);
    restored.originalPath.reset();
    m_environment.index->move(record.id, target, restored.title, std::nullopt, context,
                              [restored, answer](ScreenshotIndex::Result<void> written) {
                                  if (!written)
                                      answer(std::unexpected(ScreenshotPipelineError(written.error())));
                                  else
                                      answer(restored);
                              });
}

} // namespace ModuleScreenshots
