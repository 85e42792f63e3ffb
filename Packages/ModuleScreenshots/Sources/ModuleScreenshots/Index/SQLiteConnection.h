#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <expected>
#include <optional>
#include <variant>
#include <vector>

struct sqlite3;

namespace ModuleScreenshots {

// One bound parameter or one result column. Texts compare as texts, reals numerically (a NaN
// equals nothing).
struct SQLiteNull {
    bool operator==(const SQLiteNull&) const = default;
};
using SQLiteValue = std::variant<QString, std::int64_t, double, SQLiteNull>;

struct SQLiteError {
    enum class Kind { openFailed, statementFailed };
    Kind kind = Kind::statementFailed;
    QString message;

    bool operator==(const SQLiteError&) const = default;
};

using SQLiteRow = std::vector<SQLiteValue>;

// One connection to the system's SQLite, fully serialised, closed on destruction. Every
// statement goes through `query`: one statement per call (any text after the first is
// ignored), parameters bound by position, texts bound with their byte length (so a NUL inside
// is kept), rows of typed values (a blob reads as null). Nothing is cached between calls and
// no transaction is opened here. A failure carries SQLite's message, or "unknown error".
class SQLiteConnection {
public:
    // Opens (creating when missing) the file at `path`, or a private in-memory database.
    static std::expected<SQLiteConnection, SQLiteError> open(const std::optional<QString>& path);

    SQLiteConnection(SQLiteConnection&& other) noexcept;
    SQLiteConnection& operator=(SQLiteConnection&& other) noexcept;
    SQLiteConnection(const SQLiteConnection&) = delete;
    SQLiteConnection& operator=(const SQLiteConnection&) = delete;
    ~SQLiteConnection();

    std::expected<QList<SQLiteRow>, SQLiteError> query(const QString& sql,
                                                       const std::vector<SQLiteValue>& parameters = {});

    // The row id of the latest successful INSERT on this connection.
    std::int64_t lastInsertRowID() const;

private:
    explicit SQLiteConnection(sqlite3* handle) : m_handle(handle) {}
    QString message() const;

    sqlite3* m_handle = nullptr;
};

} // namespace ModuleScreenshots
