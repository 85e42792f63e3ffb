#pragma once

#include <ModuleScreenshots/Index/ScreenshotRecord.h>
#include <ModuleScreenshots/Index/SQLiteConnection.h>

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QThread>

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>

namespace ModuleScreenshots {

struct ScreenshotIndexError {
    enum class Kind {
        // The database's folder could not be found or created.
        folderUnavailable,
        openFailed,
        statementFailed,
    };
    Kind kind = Kind::statementFailed;
    QString message;

    static ScreenshotIndexError from(const SQLiteError& error);
    bool operator==(const ScreenshotIndexError&) const = default;
};

// Every screenshot the assistant processed, one row per file, with a full-text table over the
// normalized title and text (SearchNormalizer).
//
// One serialised object: a thread of its own owns the connection and runs the operations one at
// a time, in the order they were asked for; SQLite never runs on the caller's thread. Each
// operation answers once, through `answer` queued to `context`'s thread; no answer comes when
// `context` is gone by then. Operations that change several statements' worth (upsert, move,
// remove, removeAll) are one transaction each: they happen whole or not at all. Queries reach
// SQL only as bound parameters; a search's MATCH gets SearchNormalizer::matchExpression only.
//
// Destroying the index lets the operations already asked for finish (their answers still come)
// and then closes the database.
class ScreenshotIndex {
public:
    using Error = ScreenshotIndexError;
    template <class T>
    using Result = std::expected<T, Error>;
    template <class T>
    using Answer = std::function<void(Result<T>)>;

    // $XDG_DATA_HOME/brimvale/screenshots.sqlite; the folder is made 0700, also when it exists.
    static Result<QString> defaultURL();

    // Creates the file's folder (0700) when missing, opens the database (in memory without a
    // path) and creates what of the schema is missing. The database and its journals are kept
    // 0600; anything but a regular file there (a FIFO, a device, a folder) is refused with a
    // logged reason. Opening an existing index changes nothing.
    static void open(const std::optional<QString>& path, QObject* context,
                     Answer<std::unique_ptr<ScreenshotIndex>> answer);

    ~ScreenshotIndex();
    ScreenshotIndex(const ScreenshotIndex&) = delete;
    ScreenshotIndex& operator=(const ScreenshotIndex&) = delete;

    // Replaces any row of `path` with a new one (a new id).
    void upsert(const QString& path, const QString& title, const QString& text, const QDateTime& createdAt,
                const std::optional<QString>& originalPath, QObject* context, Answer<ScreenshotRecord> answer);
    // Gives row `id` a new path and title, dropping any other row of that path; nothing for an
    // id without a row.
    void move(std::int64_t id, const QString& path, const QString& title, const std::optional<QString>& originalPath,
              QObject* context, Answer<void> answer);
    void remove(const QString& path, QObject* context, Answer<void> answer);
    void removeAll(QObject* context, Answer<void> answer);

    void count(QObject* context, Answer<std::int64_t> answer);
    void contains(const QString& path, QObject* context, Answer<bool> answer);
    void record(std::int64_t id, QObject* context, Answer<std::optional<ScreenshotRecord>> answer);
    // At most `limit` records (none for a negative limit), newest first; equal times by falling id.
    void recent(std::int64_t limit, QObject* context, Answer<QList<ScreenshotRecord>> answer);
    // The records whose title or text hold every word of `query` as a word prefix, newest first;
    // a query without letters or digits answers as `recent`.
    void search(const QString& query, std::int64_t limit, QObject* context, Answer<QList<ScreenshotRecord>> answer);

    class Store;

private:
    ScreenshotIndex();
    template <class T>
    void post(QObject* context, std::function<Result<T>(Store&)> work, Answer<T> answer);

    QThread m_thread;
    QObject* m_worker = nullptr;
    std::unique_ptr<Store> m_store;
};

} // namespace ModuleScreenshots
