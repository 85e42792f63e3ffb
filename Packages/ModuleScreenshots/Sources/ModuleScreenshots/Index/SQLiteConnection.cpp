/*
 * Wraps one SQLite handle as a move-only owner, and runs each statement from preparation to its
 * last row in a single call. `open` yields either a ready connection or an error, and `query` then
 * prepares, binds, steps and finalizes, turning each row into typed values. A moved-from
 * connection holds a null handle: `query` and `message` check for it, and closing it does nothing.
 */
#include <ModuleScreenshots/Index/SQLiteConnection.h>

#include <QFile>

#include <sqlite3.h>

#include <utility>

namespace ModuleScreenshots {

namespace {

// A second connection to the same file (another index, a second copy of the application)
// waits this long for a lock instead of failing at once.
constexpr int busyTimeoutMilliseconds = 2000;

} // namespace

std::expected<SQLiteConnection, SQLiteError> SQLiteConnection::open(const std::optional<QString>& path)
{
    const QByteArray name = path ? QFile::encodeName(*path) : QByteArrayLiteral(":memory:");
    sqlite3* handle = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    // The name reaches SQLite as a C string, so a NUL inside it would cut it short and open a
    // different file; such a path is refused before the call, with the handle still null.
    if (name.contains('\0') || sqlite3_open_v2(name.constData(), &handle, flags, nullptr) != SQLITE_OK) {
        QString message = QStringLiteral("unknown error");
        if (handle) {
            if (const char* text = sqlite3_errmsg(handle))
                message = QString::fromUtf8(text);
        }
        // SQLite usually hands back a handle even when opening fails, and it must be closed too.
        // The message is copied first, because its text belongs to the handle.
        sqlite3_close(handle);
        return std::unexpected(SQLiteError{SQLiteError::Kind::openFailed, message});
    }
    sqlite3_busy_timeout(handle, busyTimeoutMilliseconds);
    return SQLiteConnection(handle);
}

SQLiteConnection::SQLiteConnection(SQLiteConnection&& other) noexcept : m_handle(std::exchange(other.m_handle, nullptr))
{
}

SQLiteConnection& SQLiteConnection::operator=(SQLiteConnection&& other) noexcept
{
    // Without this check, moving a connection onto itself would close the handle and then keep
    // using it.
    if (this != &other) {
        sqlite3_close(m_handle);
        m_handle = std::exchange(other.m_handle, nullptr);
    }
    return *this;
}

SQLiteConnection::~SQLiteConnection() { sqlite3_close(m_handle); }

QString SQLiteConnection::message() const
{
    if (m_handle) {
        if (const char* text = sqlite3_errmsg(m_handle))
            return QString::fromUtf8(text);
    }
    return QStringLiteral("unknown error");
}

std::expected<QList<SQLiteRow>, SQLiteError> SQLiteConnection::query(const QString& sql,
                                                                     const std::vector<SQLiteValue>& parameters)
{
    const auto failure = [this] { return std::unexpected(SQLiteError{SQLiteError::Kind::statementFailed, message()}); };
    if (!m_handle)
        return failure();
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_handle, text.constData(), -1, &statement, nullptr) != SQLITE_OK) {
        // The error is taken before `sqlite3_finalize`, since the message belongs to the latest
        // call on the connection and later calls may replace it. The two failure exits below keep
        // the same order.
        auto error = failure();
        sqlite3_finalize(statement);
        return error;
    }
    if (!statement) // only whitespace or comments
        return QList<SQLiteRow>{};

    // SQLite numbers its parameters from 1, not 0. One value too many fails in the bind with a
    // range error, while a parameter left without a value stays null.
    int position = 1;
    for (const SQLiteValue& value : parameters) {
        int answer = SQLITE_OK;
        if (const auto* t = std::get_if<QString>(&value)) {
            const QByteArray bytes = t->toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the text during the call; `bytes` is gone at the
            // end of this block, before the first step reads it.
            answer = sqlite3_bind_text64(statement, position, bytes.constData(), sqlite3_uint64(bytes.size()),
                                         SQLITE_TRANSIENT, SQLITE_UTF8);
        } else if (const auto* i = std::get_if<std::int64_t>(&value)) {
            answer = sqlite3_bind_int64(statement, position, *i);
        } else if (const auto* d = std::get_if<double>(&value)) {
            answer = sqlite3_bind_double(statement, position, *d);
        } else {
            answer = sqlite3_bind_null(statement, position);
        }
        if (answer != SQLITE_OK) {
            auto error = failure();
            sqlite3_finalize(statement);
            return error;
        }
        ++position;
    }

    QList<SQLiteRow> rows;
    int step = sqlite3_step(statement);
    while (step == SQLITE_ROW) {
        const int columns = sqlite3_column_count(statement);
        SQLiteRow row;
        row.reserve(std::size_t(columns));
        for (int column = 0; column < columns; ++column) {
            switch (sqlite3_column_type(statement, column)) {
            case SQLITE_TEXT: {
                const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
                // The length is asked for after the text, so it counts the UTF-8 bytes of that
                // same text, including those after a NUL.
                const int bytes = sqlite3_column_bytes(statement, column);
                if (chars)
                    row.emplace_back(QString::fromUtf8(chars, bytes));
                else
                    row.emplace_back(SQLiteNull{});
                break;
            }
            case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(statement, column)); break;
            case SQLITE_INTEGER: row.emplace_back(std::int64_t(sqlite3_column_int64(statement, column))); break;
            default: row.emplace_back(SQLiteNull{}); break;
            }
        }
        rows.append(std::move(row));
        step = sqlite3_step(statement);
    }
    // An error halfway through discards the rows already read, so a caller gets the whole result
    // or none of it.
    if (step != SQLITE_DONE) {
        auto error = failure();
        sqlite3_finalize(statement);
        return error;
    }
    sqlite3_finalize(statement);
    return rows;
}

std::int64_t SQLiteConnection::lastInsertRowID() const
{
    return m_handle ? std::int64_t(sqlite3_last_insert_rowid(m_handle)) : 0;
}

} // namespace ModuleScreenshots
