#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <pulse/volume.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace ModuleAudioMixer {

// The apps whose level our taps changed, kept in `$XDG_STATE_HOME/brimvale/taps.json` so that
// the next start after a crash can give them back. One record per app: its own level from
// before the first change, which a later stream of the app (started at the level we set, as the
// sound server remembers it) never replaces. Each record names the process that changed it and
// the boot it ran in, so a pid reused after a reboot counts as dead.
struct TapRecord {
    struct Stream {
        std::uint32_t sinkInput = 0;
        // The app's process, so a later stream given the same index is never touched.
        std::int32_t appPid = 0;
        friend bool operator==(const Stream&, const Stream&) = default;
    };

    std::int32_t ownerPid = 0;
    QString bootID;
    // The app's identity; empty in records an earlier version wrote (one per stream).
    QString appID;
    // The app's own level.
    pa_cvolume volume{};
    // The streams whose volume was changed.
    std::vector<Stream> streams;
    // The names the sound server remembers the app's streams' levels under (its stream-restore
    // keys, such as "sink-input-by-application-name:Echo").
    QStringList restoreKeys;
};

namespace TapRecords {

QString defaultPath();
QString currentBootID();
// Whether the record's owner still runs in this boot: a zombie (a killed copy not yet reaped)
// counts as dead.
bool ownerIsAlive(const TapRecord& record);

// The file calls a save makes, so a test can fail each one. Each answers like its POSIX call
// (-1 with errno set on failure).
struct FileLayer {
    std::function<int(const QByteArray& path)> createExclusive;
    std::function<long(int fd, const char* data, std::size_t size)> write;
    std::function<int(int fd)> sync;
    std::function<int(int fd)> close;
    std::function<int(const QByteArray& from, const QByteArray& to)> rename;
    std::function<int(const QByteArray& path)> remove;

    static FileLayer live();
};

// A file that cannot be read or parsed reads as no records (logged, and its bytes kept beside it
// as "taps.json.unreadable" before it is written over).
std::vector<TapRecord> load(const QString& path);
// Atomically and durably: written whole to a file beside it, synced, then renamed over it. Any
// failed step leaves the old file as it was; false (logged) then.
bool save(const QString& path, const std::vector<TapRecord>& records, const FileLayer& files = FileLayer::live());

// How long `update` waits for another copy of the application to finish with the file.
inline constexpr std::chrono::milliseconds lockTimeout{2000};
// Loads, changes and (when `change` answers true) saves the records while holding an advisory
// lock on "taps.json.lock" beside the file, so two copies of the application writing at once
// never lose each other's records. False (logged) when the lock is not had within `timeout`
// (then `change` does not run) or the file cannot be written.
bool update(const QString& path, const std::function<bool(std::vector<TapRecord>&)>& change,
            std::chrono::milliseconds timeout = lockTimeout);

} // namespace TapRecords

} // namespace ModuleAudioMixer
