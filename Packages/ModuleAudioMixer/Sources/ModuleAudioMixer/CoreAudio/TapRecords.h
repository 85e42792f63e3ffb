#pragma once

#include <QJsonObject>
#include <QString>

#include <pulse/volume.h>

#include <cstdint>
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

} // namespace TapRecords

} // namespace ModuleAudioMixer
