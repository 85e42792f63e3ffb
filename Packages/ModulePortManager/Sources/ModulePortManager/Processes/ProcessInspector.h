#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHashFunctions>
#include <QString>

#include <cstdint>
#include <optional>

namespace ModulePortManager {

// One incarnation of a process: a pid can be reused by a later process, a pid with its start
// time cannot.
struct ProcessIdentity {
    std::int32_t pid = 0;
    std::uint64_t startSeconds = 0;
    std::uint64_t startMicroseconds = 0;

    friend bool operator==(const ProcessIdentity&, const ProcessIdentity&) = default;
};

size_t qHash(const ProcessIdentity& identity, size_t seed = 0) noexcept;

// Reads processes from /proc. A file that is unreadable or vanishes mid-read gives an absent
// value. Any thread.
class ProcessInspector {
public:
    // What /proc/<pid>/stat says after the command, which may hold ")", spaces and newlines.
    struct Stat {
        char state = '?';
        std::int32_t parentPID = 0;
        // Since boot, in clock ticks.
        std::uint64_t startTicks = 0;
    };

    // `procRoot` for tests: a folder laid out like /proc.
    explicit ProcessInspector(QString procRoot = QStringLiteral("/proc"));

    std::optional<Stat> stat(std::int32_t pid) const;
    // The pid with its start time; a zombie still has one.
    std::optional<ProcessIdentity> identity(std::int32_t pid) const;
    // Not a zombie (Z) or dead (X), readable, and started at the identity's time.
    bool isAlive(const ProcessIdentity& identity) const;
    // The target of /proc/<pid>/exe as bytes, none when it cannot be read; for a file deleted
    // since (a program rebuilt under its process) the path it had.
    std::optional<QByteArray> executablePath(std::int32_t pid) const;
    std::optional<std::int32_t> parentPID(std::int32_t pid) const;

    static std::optional<Stat> parseStat(QByteArrayView contents);
    static ProcessIdentity identityFromTicks(std::int32_t pid, std::uint64_t ticks, long ticksPerSecond);
    // For showing a path: invalid UTF-8 replaced.
    static QString displayPath(const QByteArray& path) { return QString::fromUtf8(path); }

private:
    QByteArray procPath(std::int32_t pid, const char* file) const;

    QString m_procRoot;
};

} // namespace ModulePortManager
