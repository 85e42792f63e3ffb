/*
 * Stores screenshot records in SQLite and searches them by word prefixes, doing all database work
 * on a thread of its own. Each public operation packs its arguments into a lambda, `post` queues
 * it for the worker, and `Store` runs it there; the result comes back as a queued call in the
 * context object's thread. The rows live in `screenshots` and their normalized words in
 * `screenshots_fts`, joined by row id, and the writes change both inside one transaction. `open`
 * comes first, since it prepares the files and the schema the other operations rely on.
 */
#include <ModuleScreenshots/Index/ScreenshotIndex.h>

#include <ModuleScreenshots/Index/SearchNormalizer.h>

#include <HubCore/Logging/HubLog.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimeZone>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace ModuleScreenshots {

namespace {

// The order matters: `recordFrom` reads these by position, and `newestMatches` takes the id from
// the first column and the creation time from the last.
const QString columns = QStringLiteral("id, path, original_path, title, ocr_text, created_at");

// AUTOINCREMENT keeps ids rising and never gives a deleted row's id to a new one, which helps
// `newestMatches`, where recent rows are expected to have high ids. As `path` is unique, `upsert`
// and `move` first clear away a row that already holds the path.
const QString createTable = QStringLiteral("CREATE TABLE IF NOT EXISTS screenshots (\n"
                                           "    id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                                           "    path TEXT NOT NULL UNIQUE,\n"
                                           "    original_path TEXT,\n"
                                           "    title TEXT NOT NULL,\n"
                                           "    ocr_text TEXT NOT NULL,\n"
                                           "    created_at REAL NOT NULL\n"
                                           ")");
// Prefix indexes of one to three characters, so a short last word (typed or a frequent
// prefix) reads one list instead of merging every word it starts; marks stay inside words, as
// SearchNormalizer::tokens keeps them.
const QString createSearchTable = QStringLiteral(
    "CREATE VIRTUAL TABLE IF NOT EXISTS screenshots_fts USING fts5(search_text, prefix='1 2 3', "
    "tokenize=\"unicode61 categories 'L* N* Co M*'\")");
// PRAGMA user_version of the schema above; 0 is the first one (no prefix indexes, words split
// at marks), rebuilt from the stored rows when met.
constexpr std::int64_t schemaVersion = 1;
// Rows read per round in `rebuildSearchText`. The stop flag is looked at between rounds, so this
// also bounds how much work follows a request to stop.
constexpr std::int64_t rebuildBatch = 500;
const QString createTimeIndex = QStringLiteral(
    "CREATE INDEX IF NOT EXISTS screenshots_created ON screenshots(created_at DESC)");
// The result order itself: the newest rows below a row id are found without a sort.
const QString createNewestIndex = QStringLiteral(
    "CREATE INDEX IF NOT EXISTS screenshots_newest ON screenshots(created_at DESC, id DESC)");

SQLiteValue textOrNull(const std::optional<QString>& text)
{
    return text ? SQLiteValue{*text} : SQLiteValue{SQLiteNull{}};
}

// Gives nothing for a row with the wrong number of columns or without a usable id, path, title or
// text. Only the original path may be null, and then stays unset in the record.
std::optional<ScreenshotRecord> recordFrom(const SQLiteRow& row)
{
    if (row.size() != 6)
        return std::nullopt;
    const auto* id = std::get_if<std::int64_t>(&row[0]);
    const auto* path = std::get_if<QString>(&row[1]);
    const auto* title = std::get_if<QString>(&row[3]);
    const auto* text = std::get_if<QString>(&row[4]);
    if (!id || !path || !title || !text)
        return std::nullopt;
    ScreenshotRecord record;
    record.id = *id;
    record.path = *path;
    if (const auto* original = std::get_if<QString>(&row[2]))
        record.originalPath = *original;
    record.title = *title;
    record.text = *text;
    double seconds = 0;
    if (const auto* real = std::get_if<double>(&row[5]))
        seconds = *real;
    else if (const auto* integer = std::get_if<std::int64_t>(&row[5]))
        seconds = double(*integer);
    // `std::llround` has no meaningful result for an infinity or a NaN, so such a time becomes
    // 1970 instead.
    if (!std::isfinite(seconds))
        seconds = 0;
    // Seconds with a fraction become whole milliseconds: 1700000000.25 gives 1700000000250.
    // Rounding, rather than cutting off, undoes the small error left by the division in
    // `secondsSince1970`.
    record.createdAt = QDateTime::fromMSecsSinceEpoch(std::llround(seconds * 1000.0), QTimeZone::utc());
    return record;
}

// Rows that `recordFrom` turns down are left out, so the list can be shorter than the rows given.
QList<ScreenshotRecord> recordsFrom(const QList<SQLiteRow>& rows)
{
    QList<ScreenshotRecord> records;
    records.reserve(rows.size());
    for (const SQLiteRow& row : rows) {
        if (auto record = recordFrom(row))
            records.append(std::move(*record));
    }
    return records;
}

// A stored creation time as SQLite compares it.
double seconds(const SQLiteValue& value)
{
    if (const auto* real = std::get_if<double>(&value))
        return *real;
    if (const auto* integer = std::get_if<std::int64_t>(&value))
        return double(*integer);
    return 0;
}

// An invalid date is stored as 0, because the column takes no null; such a screenshot sorts as if
// made at the start of 1970. Milliseconds survive as a fraction, 1500 becoming 1.5.
double secondsSince1970(const QDateTime& date)
{
    return date.isValid() ? double(date.toMSecsSinceEpoch()) / 1000.0 : 0.0;
}

// Creates `folder` (0700) and any missing folders above it.
ScreenshotIndex::Result<void> ensureFolder(const QString& folder)
{
    const QFileInfo info(folder);
    if (info.isDir())
        return {};
    QDir parent = info.absoluteDir();
    // `mkpath` makes the folders above with default permissions; the 0700 mode applies just to the
    // last one, made by `mkdir`.
    if (!QDir().mkpath(parent.absolutePath())
        || !parent.mkdir(info.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        // `mkdir` also fails when the folder exists by now, for instance because another process
        // made it after the check above. That counts as success, so only a folder still absent is
        // an error.
        if (!QFileInfo(folder).isDir())
            return std::unexpected(ScreenshotIndexError{ScreenshotIndexError::Kind::folderUnavailable,
                                                        QStringLiteral("could not create the folder %1").arg(folder)});
    }
    return {};
}

const QLoggingCategory& log() { return HubCore::HubLog::logger(QStringLiteral("screenshots")); }

QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("not a regular file");
}

// The database and the files SQLite keeps beside it: regular files only (a FIFO or a device
// would block or misdirect the open), readable by the user alone. A missing database is made
// here, 0600, and SQLite gives its journals the database's mode.
ScreenshotIndex::Result<void> prepareFiles(const QString& path)
{
    // The empty suffix stands for the database itself, so it passes the same checks as its
    // companions.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        const QByteArray name = QFile::encodeName(path) + suffix;
        struct stat info {};
        if (::stat(name.constData(), &info) != 0)
            continue;
        if (!S_ISREG(info.st_mode)) {
            const QString problem =
                QStringLiteral("%1 is %2, not a regular file").arg(QFile::decodeName(name), kindOf(info.st_mode));
            // The log gets the path through `privateValue`, while the returned error carries it in
            // full for the caller.
            qCWarning(log()).noquote() << QStringLiteral(
                                              "Not opening the screenshot index: %1 is %2, not a regular file")
                                              .arg(HubCore::HubLog::privateValue(QFile::decodeName(name)),
                                                   kindOf(info.st_mode));
            return std::unexpected(ScreenshotIndexError{ScreenshotIndexError::Kind::openFailed, problem});
        }
        // Any permission bit for group or others triggers the change: 0644 & 077 is 044, so the
        // file becomes 0600. Files of another user are left alone, since their mode is not ours to
        // change.
        if ((info.st_mode & 077) != 0 && info.st_uid == ::geteuid())
            ::chmod(name.constData(), 0600);
    }
    const QByteArray name = QFile::encodeName(path);
    // O_EXCL makes this fail when the file exists, which is the usual case and is ignored. A new
    // file stays empty, which SQLite accepts as a fresh database, and creating it here rather than
    // in SQLite is what gives it the narrow mode from the start.
    const int made = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (made >= 0)
        ::close(made);
    return {};
}

// Carries the news of a finished operation from the worker thread to the asker's. The signal has
// no arguments, so result types need no registration with Qt and may be move-only; the result
// itself travels in a shared holder made by `post`.
class AnswerRelay : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void ready();
};

} // namespace

ScreenshotIndexError ScreenshotIndexError::from(const SQLiteError& error)
{
    return {error.kind == SQLiteError::Kind::openFailed ? Kind::openFailed : Kind::statementFailed, error.message};
}

// The synchronous work; lives on the index's thread.
class ScreenshotIndex::Store {
public:
    template <class T>
    using Result = ScreenshotIndex::Result<T>;

    // Prepares folder and files before SQLite touches them, then connects and brings the schema up
    // to date. A failed schema drops the connection again, so later operations report that the
    // index is not open instead of working on half a schema.
    Result<void> open(const std::optional<QString>& path)
    {
        if (path) {
            if (auto made = ensureFolder(QFileInfo(*path).absolutePath()); !made)
                return made;
            if (auto prepared = prepareFiles(*path); !prepared)
                return prepared;
        }
        auto connection = SQLiteConnection::open(path);
        if (!connection)
            return std::unexpected(Error::from(connection.error()));
        m_connection.emplace(std::move(*connection));
        auto made = makeSchema();
        if (!made)
            m_connection.reset();
        return made;
    }

    Result<QList<SQLiteRow>> run(const QString& sql, const std::vector<SQLiteValue>& parameters = {})
    {
        if (!m_connection)
            return std::unexpected(Error{Error::Kind::openFailed, QStringLiteral("the index is not open")});
        auto rows = m_connection->query(sql, parameters);
        if (!rows)
            return std::unexpected(Error::from(rows.error()));
        return std::move(*rows);
    }

    // `work` whole or not at all.
    template <class T>
    Result<T> inTransaction(const std::function<Result<T>()>& work)
    {
        // IMMEDIATE takes the write lock at once, so what `work` reads cannot be changed by
        // another connection before it writes. SQLite does not nest BEGIN, so `work` must not call
        // a method that opens its own transaction; that is why `upsert` uses `removeRows` and not
        // `remove`.
        if (auto begun = run(QStringLiteral("BEGIN IMMEDIATE")); !begun)
            return std::unexpected(begun.error());
        Result<T> result = work();
        if (result) {
            if (auto committed = run(QStringLiteral("COMMIT")); committed)
                return result;
            else
                result = std::unexpected(committed.error());
        }
        // Reached when `work` failed or the commit did. The outcome of the rollback is ignored so
        // that the caller sees the first error.
        run(QStringLiteral("ROLLBACK"));
        return result;
    }

    Result<void> makeSchema()
    {
        // These statements do nothing on a database that already has the table and indexes, so
        // they run at every open. The search table is made below instead, as its form depends on
        // the version.
        for (const QString& statement : {createTable, createTimeIndex, createNewestIndex}) {
            if (auto done = run(statement); !done)
                return std::unexpected(done.error());
        }
        // Another copy may be upgrading the same file: the version is read inside the write.
        return inTransaction<void>([&]() -> Result<void> {
            auto version = integer(QStringLiteral("PRAGMA user_version"));
            if (!version)
                return std::unexpected(version.error());
            // A database with a higher version than this one is left as it is. A new database
            // starts at 0 and so takes the upgrade path too, with no rows to rebuild.
            if (*version >= schemaVersion)
                return {};
            for (const QString& statement : {QStringLiteral("DROP TABLE IF EXISTS screenshots_fts"), createSearchTable,
                                             QStringLiteral("PRAGMA user_version = %1").arg(schemaVersion)}) {
                if (auto done = run(statement); !done)
                    return std::unexpected(done.error());
            }
            return rebuildSearchText();
        });
    }

    // Every screenshot's search row anew from its stored title and text.
    Result<void> rebuildSearchText()
    {
        // Pages by id rather than by offset: each round asks for ids above the last one seen, so
        // no round reads past earlier rows again.
        std::int64_t after = std::numeric_limits<std::int64_t>::min();
        std::int64_t rebuilt = 0;
        for (;;) {
            if (stopping)
                return std::unexpected(Error{Error::Kind::statementFailed, QStringLiteral("closed while upgrading")});
            auto rows = run(
                QStringLiteral("SELECT id, title, ocr_text FROM screenshots WHERE id > ? ORDER BY id LIMIT ?"),
                {after, rebuildBatch});
            if (!rows)
                return std::unexpected(rows.error());
            for (const SQLiteRow& row : *rows) {
                const auto* id = std::get_if<std::int64_t>(&row[0]);
                if (!id)
                    continue;
                after = *id;
                const auto* title = std::get_if<QString>(&row[1]);
                const auto* text = std::get_if<QString>(&row[2]);
                if (auto done = run(QStringLiteral("INSERT INTO screenshots_fts (rowid, search_text) VALUES (?, ?)"),
                                    {*id, SearchNormalizer::normalize((title ? *title : QString()) + QLatin1Char('\n')
                                                                      + (text ? *text : QString()))});
                    !done)
                    return std::unexpected(done.error());
                ++rebuilt;
            }
            // A short round is the last one. With 1200 rows the rounds read 500, 500 and 200 and
            // stop; with exactly 500, a second round reads none and stops.
            if (rows->size() < rebuildBatch)
                break;
        }
        if (rebuilt > 0)
            qCInfo(log()).noquote()
                << QStringLiteral("Rebuilt the screenshot search index for %1 screenshots").arg(rebuilt);
        return {};
    }

    // Reads the first column of the first row. No row, a null or a value of another type counts as
    // 0, so only a failed statement is an error.
    Result<std::int64_t> integer(const QString& sql, const std::vector<SQLiteValue>& parameters = {})
    {
        auto rows = run(sql, parameters);
        if (!rows)
            return std::unexpected(rows.error());
        if (rows->isEmpty() || rows->first().empty())
            return 0;
        const auto* value = std::get_if<std::int64_t>(&rows->first().front());
        return value ? *value : 0;
    }

    // Replaces rather than updates: a row with the same path is deleted and the new one gets a new
    // id, so ids held from before no longer find it. The answer is the given record with that id
    // filled in.
    Result<ScreenshotRecord> upsert(const ScreenshotRecord& given)
    {
        return inTransaction<ScreenshotRecord>([&]() -> Result<ScreenshotRecord> {
            if (auto removed = removeRows(given.path); !removed)
                return std::unexpected(removed.error());
            auto inserted = run(
                QStringLiteral("INSERT INTO screenshots (path, original_path, title, ocr_text, created_at) "
                               "VALUES (?, ?, ?, ?, ?)"),
                {given.path, textOrNull(given.originalPath), given.title, given.text,
                 secondsSince1970(given.createdAt)});
            if (!inserted)
                return std::unexpected(inserted.error());
            ScreenshotRecord record = given;
            // Read directly after the insert, because `writeSearchText` does an INSERT of its own
            // on this connection.
            record.id = m_connection->lastInsertRowID();
            if (auto written = writeSearchText(record.id, record.title, record.text); !written)
                return std::unexpected(written.error());
            return record;
        });
    }

    // Keeps the id, the text and the creation time while the path, title and original path change.
    // An unknown id changes nothing and still succeeds.
    Result<void> move(std::int64_t id, const QString& path, const QString& title,
                      const std::optional<QString>& originalPath)
    {
        return inTransaction<void>([&]() -> Result<void> {
            auto existing = record(id);
            if (!existing)
                return std::unexpected(existing.error());
            if (!*existing)
                return {};
            // Another row at the target path would break the unique constraint, so it is removed
            // with its search row. `id != ?` spares the moved row itself when the path stays the
            // same and only the title changes.
            for (const QString& statement :
                 {QStringLiteral(
                      "DELETE FROM screenshots_fts WHERE rowid IN (SELECT id FROM screenshots WHERE path = ? AND id != ?)"),
                  QStringLiteral("DELETE FROM screenshots WHERE path = ? AND id != ?")}) {
                if (auto done = run(statement, {path, id}); !done)
                    return std::unexpected(done.error());
            }
            if (auto done = run(
                    QStringLiteral("UPDATE screenshots SET path = ?, title = ?, original_path = ? WHERE id = ?"),
                    {path, title, textOrNull(originalPath), id});
                !done)
                return std::unexpected(done.error());
            // The search row holds title and text together, so a new title means writing it anew
            // with the text read above.
            return writeSearchText(id, title, (*existing)->text);
        });
    }

    // Succeeds also when no row has this path.
    Result<void> remove(const QString& path)
    {
        return inTransaction<void>([&] { return removeRows(path); });
    }

    // Deleting the rows does not reset the AUTOINCREMENT counter, so later screenshots go on with
    // higher ids.
    Result<void> removeAll()
    {
        return inTransaction<void>([&]() -> Result<void> {
            for (const QString& statement :
                 {QStringLiteral("DELETE FROM screenshots_fts"), QStringLiteral("DELETE FROM screenshots")}) {
                if (auto done = run(statement); !done)
                    return std::unexpected(done.error());
            }
            return {};
        });
    }

    Result<std::int64_t> count() { return integer(QStringLiteral("SELECT COUNT(*) FROM screenshots")); }

    Result<bool> contains(const QString& path)
    {
        auto rows = run(QStringLiteral("SELECT 1 FROM screenshots WHERE path = ? LIMIT 1"), {path});
        if (!rows)
            return std::unexpected(rows.error());
        return !rows->isEmpty();
    }

    // Tells two cases apart: a failed statement is an error, while an id without a readable row is
    // an empty optional.
    Result<std::optional<ScreenshotRecord>> record(std::int64_t id)
    {
        auto rows = run(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM screenshots WHERE id = ?"), {id});
        if (!rows)
            return std::unexpected(rows.error());
        QList<ScreenshotRecord> records = recordsFrom(*rows);
        if (records.isEmpty())
            return std::optional<ScreenshotRecord>{};
        return std::optional<ScreenshotRecord>{records.first()};
    }

    Result<QList<ScreenshotRecord>> recent(std::int64_t limit)
    {
        auto rows = run(QStringLiteral("SELECT ") + columns
                            + QStringLiteral(" FROM screenshots ORDER BY created_at DESC, id DESC LIMIT ?"),
                        {std::max<std::int64_t>(limit, 0)});
        if (!rows)
            return std::unexpected(rows.error());
        return recordsFrom(*rows);
    }

    Result<QList<ScreenshotRecord>> search(const QString& query, std::int64_t limit)
    {
        // A query that yields no match expression shows the newest screenshots instead of an empty
        // result.
        const std::optional<QString> expression = SearchNormalizer::matchExpression(query);
        if (!expression)
            return recent(limit);
        if (auto impossible = tooManyTerms(*expression); !impossible)
            return std::unexpected(impossible.error());
        else if (*impossible)
            return QList<ScreenshotRecord>{};
        return newestMatches(*expression, std::max<std::int64_t>(limit, 0));
    }

private:
    // The newest `limit` matches without collecting every match. Full-text matches come by
    // falling row id and stop after `window` of them; sorted, they are the answer once no row
    // below the lowest of them (matching or not) is newer than the last one kept. Ids mostly
    // follow creation, so the first window nearly always proves itself; when it does not, a
    // window four times as large is tried, up to all matches.
    Result<QList<ScreenshotRecord>> newestMatches(const QString& expression, std::int64_t limit)
    {
        if (limit == 0)
            return QList<ScreenshotRecord>{};
        // Starts at 32 even for small limits: with a limit of 10 the windows are 32, 128, 512 and
        // so on. The loop has no end condition of its own; it ends once a window holds all matches
        // or proves itself.
        for (std::int64_t window = std::max<std::int64_t>(limit, 32);; window *= 4) {
            auto rows = run(
                QStringLiteral("SELECT ") + columns
                    + QStringLiteral(" FROM screenshots\n"
                                     "WHERE id IN (SELECT rowid FROM screenshots_fts WHERE screenshots_fts MATCH ? "
                                     "ORDER BY rowid DESC LIMIT ?)\n"
                                     "ORDER BY created_at DESC, id DESC"),
                {expression, window});
            if (!rows)
                return std::unexpected(rows.error());
            // Fewer rows than the window allows means no match was cut off. Otherwise at least 32
            // rows came back, and as `limit` is above 0 here, `rows->back()` below has a row to
            // read.
            const bool all = std::int64_t(rows->size()) < window;
            std::int64_t lowest = std::numeric_limits<std::int64_t>::max();
            for (const SQLiteRow& row : *rows) {
                if (const auto* id = std::get_if<std::int64_t>(&row.front()))
                    lowest = std::min(lowest, *id);
            }
            // Trimmed only after `lowest` is known: the matches not yet seen lie below the whole
            // window, not just below the rows kept.
            if (std::int64_t(rows->size()) > limit)
                rows->resize(qsizetype(limit));
            if (all)
                return recordsFrom(*rows);
            // INDEXED BY makes the statement fail if that index cannot serve it, rather than
            // quietly scan and sort. For example, with a limit of 10, the window's lowest id is 69
            // and the tenth row kept has time 900. If the newest row below 69 has time 500, no
            // unseen match can enter the list; if it has 950, it might be a match that belongs
            // there, so the window grows.
            auto below = run(QStringLiteral("SELECT created_at FROM screenshots INDEXED BY screenshots_newest "
                                            "WHERE id < ? ORDER BY created_at DESC, id DESC LIMIT 1"),
                             {lowest});
            if (!below)
                return std::unexpected(below.error());
            // Equal times order by falling id, and every id below is lower.
            if (below->isEmpty() || seconds(below->first().front()) <= seconds(rows->back().back()))
                return recordsFrom(*rows);
        }
    }

    // Each term of a match expression needs a word of its own in a row (no term starts another),
    // and a row of n characters has at most (n + 1) / 2 words: a query with more terms than the
    // longest row can hold matches nothing, which is known without asking FTS5 term by term.
    Result<bool> tooManyTerms(const QString& expression)
    {
        constexpr qsizetype fewTerms = 64;
        // Takes each term to end in a closing quote and a star, so counting that pair counts the
        // terms. A change to how `SearchNormalizer` writes expressions must keep this in step.
        const qsizetype terms = expression.count(QStringLiteral("\"*"));
        // Up to 64 terms go straight to the search, which spares ordinary queries the length
        // lookup.
        if (terms <= fewTerms)
            return false;
        auto rows = run(QStringLiteral("SELECT max(length(search_text)) FROM screenshots_fts"));
        if (!rows)
            return std::unexpected(rows.error());
        std::int64_t longest = 0;
        if (!rows->isEmpty() && !rows->first().empty()) {
            if (const auto* value = std::get_if<std::int64_t>(&rows->first().front()))
                longest = *value;
        }
        // If the longest text has 199 characters it holds at most 100 words, so 101 terms cannot
        // match while 100 are still tried. An empty table gives a null maximum, read as 0, and so
        // no match.
        return terms > (longest + 1) / 2;
    }

    // Opens no transaction, so that `upsert` can call it inside its own. The search rows go first,
    // since their ids are looked up through the `screenshots` rows that the second statement
    // deletes.
    Result<void> removeRows(const QString& path)
    {
        for (const QString& statement :
             {QStringLiteral("DELETE FROM screenshots_fts WHERE rowid IN (SELECT id FROM screenshots WHERE path = ?)"),
              QStringLiteral("DELETE FROM screenshots WHERE path = ?")}) {
            if (auto done = run(statement, {path}); !done)
                return std::unexpected(done.error());
        }
        return {};
    }

    // Deletes before inserting, so it serves both a new row and a changed one. `rebuildSearchText`
    // joins and normalizes title and text in the same way; if one changes, the other must too, and
    // `schemaVersion` must rise for stored rows to follow.
    Result<void> writeSearchText(std::int64_t id, const QString& title, const QString& text)
    {
        if (auto done = run(QStringLiteral("DELETE FROM screenshots_fts WHERE rowid = ?"), {id}); !done)
            return std::unexpected(done.error());
        if (auto done = run(QStringLiteral("INSERT INTO screenshots_fts (rowid, search_text) VALUES (?, ?)"),
                            {id, SearchNormalizer::normalize(title + QLatin1Char('\n') + text)});
            !done)
            return std::unexpected(done.error());
        return {};
    }

    // Empty until `open` has succeeded; `run` checks this before each statement.
    std::optional<SQLiteConnection> m_connection;

public:
    // Set when the index goes: an upgrade still rebuilding gives up (and rolls back) at its
    // next batch instead of holding the quit.
    std::atomic<bool> stopping{false};
};

// The worker has no parent, because Qt does not move an object with a parent to another thread. It
// does nothing itself and serves as the address for queued work, which then runs on its thread.
ScreenshotIndex::ScreenshotIndex() : m_worker(new QObject), m_store(std::make_unique<Store>())
{
    m_thread.setObjectName(QStringLiteral("ScreenshotIndex"));
    m_worker->moveToThread(&m_thread);
    m_thread.start();
}

// Blocks until the operations already queued have run, since the quit is queued behind them. Only
// a rebuild looks at `stopping` and ends early; the others finish normally. The worker is deleted
// after the wait, when no thread can still be delivering calls to it.
ScreenshotIndex::~ScreenshotIndex()
{
    m_store->stopping = true;
    // Behind every operation already asked for.
    QMetaObject::invokeMethod(
        m_worker, [] { QThread::currentThread()->quit(); }, Qt::QueuedConnection);
    m_thread.wait();
    delete m_worker;
}

// Also makes sure the folder exists and is closed to others. `ensureFolder` sets the mode only on
// a folder it creates, so one that was already there is narrowed here, provided it belongs to this
// user: 0755 becomes 0700.
ScreenshotIndex::Result<QString> ScreenshotIndex::defaultURL()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return std::unexpected(Error{Error::Kind::folderUnavailable, QStringLiteral("no data folder is known")});
    const QString folder = base + QStringLiteral("/brimvale");
    if (auto made = ensureFolder(folder); !made)
        return std::unexpected(made.error());
    // Made by hand (as for the calendars) it may be open to everyone; the index holds the text
    // of every screenshot.
    struct stat info {};
    const QByteArray name = QFile::encodeName(folder);
    if (::stat(name.constData(), &info) == 0 && S_ISDIR(info.st_mode) && (info.st_mode & 077) != 0
        && info.st_uid == ::geteuid())
        ::chmod(name.constData(), 0700);
    return folder + QStringLiteral("/screenshots.sqlite");
}

template <class T>
void ScreenshotIndex::post(QObject* context, std::function<Result<T>(Store&)> work, Answer<T> answer)
{
    // Created in the calling thread and so bound to it; that thread needs a running event loop for
    // the `deleteLater` below to take effect.
    auto* relay = new AnswerRelay;
    // Filled by the worker before it emits and read only in the queued answer, so the two threads
    // never use it at the same time. It starts empty because a result need not have a default
    // value.
    auto result = std::make_shared<std::optional<Result<T>>>();
    // With `context` as receiver the answer runs in its thread, and Qt drops the connection when
    // `context` is destroyed: the work is still done, but no answer comes. The relay frees itself
    // through its own connection, whether or not `context` still exists.
    QObject::connect(
        relay, &AnswerRelay::ready, context, [result, answer = std::move(answer)] { answer(std::move(**result)); },
        Qt::QueuedConnection);
    QObject::connect(relay, &AnswerRelay::ready, relay, &QObject::deleteLater, Qt::QueuedConnection);
    // A plain pointer is enough, because the destructor waits for the thread to finish before
    // `m_store` goes.
    Store* store = m_store.get();
    QMetaObject::invokeMethod(
        m_worker,
        [store, relay, result, work = std::move(work)] {
            result->emplace(work(*store));
            Q_EMIT relay->ready();
        },
        Qt::QueuedConnection);
}

void ScreenshotIndex::open(const std::optional<QString>& path, QObject* context,
                           Answer<std::unique_ptr<ScreenshotIndex>> answer)
{
    // The answer's lambda owns the index while the database opens. On success the ownership passes
    // to the caller; on failure, or if `context` is gone first, the index is destroyed along with
    // the holder.
    auto holder = std::make_shared<std::unique_ptr<ScreenshotIndex>>(new ScreenshotIndex);
    ScreenshotIndex& index = **holder;
    index.post<void>(
        context, [path](Store& store) { return store.open(path); },
        [holder, answer = std::move(answer)](Result<void> opened) {
            if (opened)
                answer(std::move(*holder));
            else
                answer(std::unexpected(opened.error()));
        });
}

void ScreenshotIndex::upsert(const QString& path, const QString& title, const QString& text, const QDateTime& createdAt,
                             const std::optional<QString>& originalPath, QObject* context,
                             Answer<ScreenshotRecord> answer)
{
    // The id 0 is only a filler that `Store::upsert` replaces. The time is turned to UTC so that
    // the record answered has the same time zone as one read back by `recordFrom`.
    ScreenshotRecord record{0, path, originalPath, title, text, createdAt.toUTC()};
    post<ScreenshotRecord>(
        context, [record](Store& store) { return store.upsert(record); }, std::move(answer));
}

void ScreenshotIndex::move(std::int64_t id, const QString& path, const QString& title,
                           const std::optional<QString>& originalPath, QObject* context, Answer<void> answer)
{
    post<void>(
        context, [=](Store& store) { return store.move(id, path, title, originalPath); }, std::move(answer));
}

// Operations asked for from one thread run in that order, so a removal sees the row of an upsert
// requested just before it.
void ScreenshotIndex::remove(const QString& path, QObject* context, Answer<void> answer)
{
    post<void>(
        context, [path](Store& store) { return store.remove(path); }, std::move(answer));
}

void ScreenshotIndex::removeAll(QObject* context, Answer<void> answer)
{
    post<void>(
        context, [](Store& store) { return store.removeAll(); }, std::move(answer));
}

void ScreenshotIndex::count(QObject* context, Answer<std::int64_t> answer)
{
    post<std::int64_t>(
        context, [](Store& store) { return store.count(); }, std::move(answer));
}

void ScreenshotIndex::contains(const QString& path, QObject* context, Answer<bool> answer)
{
    post<bool>(
        context, [path](Store& store) { return store.contains(path); }, std::move(answer));
}

void ScreenshotIndex::record(std::int64_t id, QObject* context, Answer<std::optional<ScreenshotRecord>> answer)
{
    post<std::optional<ScreenshotRecord>>(
        context, [id](Store& store) { return store.record(id); }, std::move(answer));
}

void ScreenshotIndex::recent(std::int64_t limit, QObject* context, Answer<QList<ScreenshotRecord>> answer)
{
    post<QList<ScreenshotRecord>>(
        context, [limit](Store& store) { return store.recent(limit); }, std::move(answer));
}

// A new search does not cancel an earlier one; each runs in turn and gives its own answer, so a
// caller that searches while the user types has to tell the answers apart. Normalizing the query
// happens on the worker as well.
void ScreenshotIndex::search(const QString& query, std::int64_t limit, QObject* context,
                             Answer<QList<ScreenshotRecord>> answer)
{
    post<QList<ScreenshotRecord>>(
        context, [query, limit](Store& store) { return store.search(query, limit); }, std::move(answer));
}

} // namespace ModuleScreenshots

#include "ScreenshotIndex.moc"
