#pragma once

#include <QJsonObject>
#include <QString>

#include <pulse/volume.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace ModuleAudioMixer {

// The volumes our taps changed, kept in `$XDG_STATE_HOME/brimvale/taps.json` so that the next
// start after a crash can give them back. Each record names the process that changed it and
// the boot it ran in, so a pid reused after a reboot counts as dead.
struct TapRecord {
    std::int32_t ownerPid = 0;
    QString bootID;
    std::uint32_t sinkInput = 0;
    // The app's process, so a later stream given the same index is never touched.
    std::int32_t appPid = 0;
    pa_cvolume volume{};
};

namespace TapRecords {

QString defaultPath();
QString currentBootID();
// Whether the record's owner still runs in this boot.
bool ownerIsAlive(const TapRecord& record);

// A file that cannot be read or parsed reads as no records (logged, and its bytes kept beside it
// as "taps.json.unreadable" before it is written over).
std::vector<TapRecord> load(const QString& path);
// Atomically; false (logged) when the file cannot be written.
bool save(const QString& path, const std::vector<TapRecord>& records);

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
