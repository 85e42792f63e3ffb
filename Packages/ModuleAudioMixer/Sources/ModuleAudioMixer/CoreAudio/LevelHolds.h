#pragma once

#include <ModuleAudioMixer/CoreAudio/PulseConnection.h>
#include <ModuleAudioMixer/CoreAudio/TapRecords.h>

#include <QSet>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace ModuleAudioMixer {

// The apps whose level our taps hold, by app identity, each with its own level from before the
// first change: recorded once, on disk before anything changes, and kept while the app quits and
// starts again, the server restarts or a tap is rebuilt, so the level the server hands a new
// stream of the app (the one we set, as it remembers it) is never taken for the app's own.
// Giving a level back sets the app's live streams to it and writes it to the server's remembered
// level for the app (the stream-restore keys of its streams), so the app plays at its own level
// also when it starts after we have gone. Main thread only.
class LevelHolds {
public:
    LevelHolds(std::shared_ptr<PulseConnection> connection, QString recordsPath);
    // Gives every level back.
    ~LevelHolds();
    LevelHolds(const LevelHolds&) = delete;
    LevelHolds& operator=(const LevelHolds&) = delete;

    // A tap of `appID` is about to change `streams` (as read now): the app's level is recorded
    // the first time, from these streams; a later tap of the app only adds its streams.
    void hold(const QString& appID, const std::vector<PulseConnection::SinkInput>& streams);
    // One tap of the app is gone. The last one gives the level back while a stream of the app is
    // there; when none is (the app quit, or the server went), the level stays held for the app's
    // next stream, until `giveBackUnless` or the end.
    void release(const QString& appID);
    // Gives back every held app without a tap for which `stillHeld` answers false.
    void giveBackUnless(const std::function<bool(const QString&)>& stillHeld);
    void giveBackAll();

    // Gives a record's level back on the server as it is now: its app's live streams (by their
    // stream-restore key, or by index and pid in `session`) and the remembered level of each of
    // its keys. Answers how many live streams it set, or none when the server could not be told
    // (the record is still owed).
    static std::optional<int> giveBack(PulseConnection& connection, const TapRecord& record,
                                       std::optional<std::uint64_t> session);

private:
    struct Held {
        TapRecord record;
        std::uint64_t session = 0;
        int taps = 0;
    };

    bool hasLiveStream(const Held& held) const;
    // This process's records in the file become what it holds now.
    void store();

    std::shared_ptr<PulseConnection> m_connection;
    QString m_recordsPath;
    std::map<QString, Held> m_held;
    // The apps whose records this one wrote to the file.
    QSet<QString> m_stored;
};

} // namespace ModuleAudioMixer
