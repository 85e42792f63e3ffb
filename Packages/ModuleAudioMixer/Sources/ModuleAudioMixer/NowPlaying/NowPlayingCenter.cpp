/*
 * Keeps the one track shown, the access state of each player and a small cover cache, and posts a
 * peek when a new track starts. Tracks arrive two ways: announcements go through receive, and
 * queries run from ask over afterAccess to the remote's currentTrack. Both bound the track and
 * fill its gaps from the one shown before setCurrent stores it. observe must run first, since
 * announcements and replies are ignored while nothing is observed. Callbacks hold weak pointers,
 * because answers can come after this object or the remote is gone.
 */
#include <ModuleAudioMixer/NowPlaying/NowPlayingCenter.h>

#include <ModuleAudioMixer/Models/MixerSettings.h>
#include <ModuleAudioMixer/NowPlaying/ArtworkLoader.h>
#include <ModuleAudioMixer/NowPlaying/MprisPlayers.h>
#include <ModuleAudioMixer/NowPlaying/PlayerAnnouncementParser.h>
#include <ModuleAudioMixer/Views/NowPlayingPeekView.h>

#include <NotchKit/State/ActivityPosting.h>

#include <HubCore/Logging/HubLog.h>

#include <HubDesign/Tokens/HubTiming.h>

#include <QPointer>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace ModuleAudioMixer {

namespace {

// A week, 604800 seconds, the same bound the MPRIS values get.
constexpr double secondLimit = static_cast<double>(MprisPlayers::microsecondLimit) / 1'000'000.0;

std::optional<QString> cutText(std::optional<QString> text)
{
    if (!text)
        return text;
    if (text->size() > MprisPlayers::textLimit) {
        qsizetype end = MprisPlayers::textLimit;
        // A cut between the two halves of a surrogate pair drops the first half too, leaving one
        // unit less than the limit.
        if (text->at(end - 1).isHighSurrogate())
            --end;
        text->truncate(end);
    }
    return text;
}

std::optional<double> boundedSeconds(std::optional<double> seconds)
{
    // The finite check is needed for NaN, which would pass both comparisons after it.
    if (!seconds || !std::isfinite(*seconds) || *seconds < 0 || *seconds > secondLimit)
        return std::nullopt;
    return seconds;
}

double secondsBetween(const QDateTime& from, const QDateTime& to)
{
    // An invalid or backward pair of dates counts as no time passed, so a clock set back cannot
    // move a position backwards.
    if (!from.isValid() || !to.isValid())
        return 0;
    return std::max(0.0, static_cast<double>(from.msecsTo(to)) / 1000.0);
}

// What a new reading of the same track lacks, from the one shown: the cover address, and the
// position estimated from it.
void keepWhatIsLacking(NowPlaying& track, const NowPlaying& previous)
{
    if (!track.artworkURL)
        track.artworkURL = previous.artworkURL;
    if (!track.position && previous.position) {
        double estimate = *previous.position;
        // The previous state decides, since it held during the interval: 50 s read while playing,
        // followed 10 s later by a reading without a position, gives 60 s even if the track is now
        // paused. The known duration caps the result.
        if (previous.isPlaying)
            estimate += secondsBetween(previous.positionDate, track.positionDate);
        if (previous.duration)
            estimate = std::min(estimate, *previous.duration);
        track.position = estimate;
    }
}

} // namespace

NowPlaying boundedTrack(NowPlaying track)
{
    // Dereferencing is fine here because cutText returns a value whenever it is given one.
    track.trackID = *cutText(track.trackID);
    track.title = *cutText(track.title);
    track.artist = cutText(track.artist);
    track.album = cutText(track.album);
    track.duration = boundedSeconds(track.duration);
    // A zero length passes boundedSeconds but is useless for a fraction, so it becomes unknown.
    if (track.duration && *track.duration <= 0)
        track.duration.reset();
    track.position = boundedSeconds(track.position);
    if (track.artworkURL && !track.artworkURL->isValid())
        track.artworkURL.reset();
    return track;
}

NowPlayingCenter::NowPlayingCenter(MixerSettings& settings, NotchKit::ActivityPosting& poster, QString moduleID,
                                   Environment environment, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_poster(poster)
    , m_moduleID(std::move(moduleID))
    , m_environment(std::move(environment))
{
}

NowPlayingCenter::~NowPlayingCenter() = default;

std::optional<QImage> NowPlayingCenter::artwork(const NowPlaying& track) const
{
    const auto found = m_artworks.constFind(track.trackID);
    if (found == m_artworks.constEnd())
        return std::nullopt;
    return *found;
}

void NowPlayingCenter::setRunning(bool running) { m_isRunning = running; }

// Registers for the environment's events, then queries the running players without asking the user
// for permission. A second call while observing does nothing.
void NowPlayingCenter::observe()
{
    if (isObserving())
        return;
    QPointer<NowPlayingCenter> weak(this);
    if (m_environment.announcements) {
        m_registrations.push_back(m_environment.announcements([weak](MusicPlayer player, const QVariantMap& info) {
            if (!weak)
                return;
            // Without a clock the date is invalid, which secondsBetween reads as no time passed.
            const QDateTime receivedAt = weak->m_environment.now ? weak->m_environment.now() : QDateTime();
            if (const auto announcement = PlayerAnnouncementParser::parse(info, player, receivedAt))
                weak->receive(*announcement, player);
        }));
    }
    if (m_environment.positionJumps) {
        // Read again, so the elapsed time starts from where the player is now.
        m_registrations.push_back(m_environment.positionJumps([weak](MusicPlayer player) {
            // Just the player on show is read again, and just where access is known to be granted.
            if (!weak || !weak->m_current || weak->m_current->player != player)
                return;
            const auto access = weak->m_access.find(player);
            if (access != weak->m_access.end() && access->second == AutomationAccess::granted)
                weak->refreshOne(player, false);
        }));
    }
    if (m_environment.workspace) {
        m_registrations.push_back(m_environment.workspace([weak](MusicPlayer player) {
            if (weak)
                weak->receive(PlayerStopped{}, player);
        }));
    }
    // A registration that gave nothing back still counts: observing is the list not being empty.
    if (m_registrations.empty())
        m_registrations.push_back(std::make_shared<int>(0));
    Q_EMIT observingChanged();
    refresh(false);
}

// Ends the observation and forgets the shown track and the announced ones, while access states and
// covers stay. The registrations go first, so isObserving is false by the time the signals go out,
// and the new generation halts a refresh still walking the players.
void NowPlayingCenter::stopObserving()
{
    const bool was = isObserving();
    m_registrations.clear();
    ++m_refreshGeneration;
    setCurrent(std::nullopt);
    m_announcedTrackIDs.clear();
    if (was)
        Q_EMIT observingChanged();
}

void NowPlayingCenter::setCurrent(std::optional<NowPlaying> track)
{
    // The comparison includes positionDate, so a new reading of the same track still signals a
    // change, while an identical one does not.
    if (track == m_current)
        return;
    m_current = std::move(track);
    Q_EMIT currentChanged();
}

void NowPlayingCenter::setAccess(MusicPlayer player, AutomationAccess access)
{
    const auto found = m_access.find(player);
    // The first answer for a player signals too, as it has no entry yet.
    if (found != m_access.end() && found->second == access)
        return;
    m_access[player] = access;
    Q_EMIT accessChanged();
}

// Takes in an announcement and decides whether it is shown. A track with a new identifier is also
// announced and, with access granted, queried for what the announcement lacks.
void NowPlayingCenter::receive(const PlayerAnnouncement& announcement, MusicPlayer player)
{
    if (!isObserving())
        return;
    if (std::holds_alternative<PlayerStopped>(announcement)) {
        // A stop from a player that is not on show leaves the shown track alone.
        if (m_current && m_current->player == player)
            setCurrent(std::nullopt);
        return;
    }
    NowPlaying track = boundedTrack(std::get<NowPlaying>(announcement));
    track.player = player;
    if (track.title.isEmpty())
        return;
    // A paused player never displaces a playing one.
    if (m_current && m_current->player != player && m_current->isPlaying && !track.isPlaying)
        return;

    // Copied, because setCurrent below overwrites the track it is compared with.
    std::optional<NowPlaying> previous;
    if (m_current && m_current->player == player && m_current->trackID == track.trackID)
        previous = m_current;
    if (!previous) {
        // Music announcements built from MPRIS carry no position, so a track that just began
        // playing counts from 0. A paused one stays without a position, as it may have stopped
        // anywhere.
        if (player == MusicPlayer::music && track.isPlaying && !track.position)
            track.position = 0.0;
    } else {
        keepWhatIsLacking(track, *previous);
    }
    setCurrent(track);
    // Another reading of the same track, such as a pause or resume, ends here with no peek and no
    // query.
    if (previous)
        return;
    announce(track);
    // This query is also what gets the cover, since artwork is loaded from query replies and not
    // from announcements.
    const auto access = m_access.find(player);
    if (access != m_access.end() && access->second == AutomationAccess::granted)
        refreshOne(player, false);
}

void NowPlayingCenter::announce(const NowPlaying& track)
{
    if (!track.isPlaying)
        return;
    QString& announced = m_announcedTrackIDs[track.player];
    if (announced == track.trackID)
        return;
    // Remembered before the checks below, so a track whose peek is held back by them does not peek
    // later when it is paused and resumed.
    announced = track.trackID;
    if (!m_settings.announcesTrackChanges())
        return;
    if (m_environment.frontmostBundleID && m_environment.bundleID) {
        // No peek while the player's own window is in front; if either identifier is unknown, this
        // check is passed over.
        const std::optional<QString> front = m_environment.frontmostBundleID();
        const std::optional<QString> own = m_environment.bundleID(track.player);
        if (front && own && !own->isEmpty() && *front == *own)
            return;
    }
    // A change soon after a command given here is taken as its result, and the user already
    // expects it.
    if (m_lastCommand && m_environment.continuousNow
        && m_environment.continuousNow() - *m_lastCommand < m_environment.ownChangeWindow)
        return;

    // The view may be built after this object is gone, so the builder holds its own copy of the
    // track and a pointer that may by then be null.
    QPointer<NowPlayingCenter> weak(this);
    m_poster.post(NotchKit::NotchActivity(
        QUuid::createUuid(), m_moduleID, NotchKit::NotchActivity::Priority::low,
        NotchKit::NotchActivity::Lifetime::fixed(HubDesign::HubTiming::peekDurationNormal),
        NotchKit::NotchActivity::Style::standard, track.title, track.artist, std::nullopt, false, false, {},
        [weak, track](QWidget* parent) -> QWidget* { return new NowPlayingPeekView(weak.data(), track, parent); }));
    qCInfo(HubCore::HubLog::logger(QStringLiteral("audioMixer"))).noquote()
        << QStringLiteral("Peek for the track %1 by %2")
               .arg(HubCore::HubLog::privateValue(track.title),
                    HubCore::HubLog::privateValue(track.artist.value_or(QString())));
}

void NowPlayingCenter::refresh(bool askingUser)
{
    // Each refresh takes a new number, and a walk begun under an older one stops at its next step,
    // so two walks do not go on side by side.
    const quint64 generation = ++m_refreshGeneration;
    std::vector<MusicPlayer> players = m_environment.runningPlayers ? m_environment.runningPlayers()
                                                                    : std::vector<MusicPlayer>{};
    refreshNext(std::move(players), 0, askingUser, generation);
}

// Asks the players one after another: the step for index 0 starts index 1 from its completion
// callback, so permission questions do not overlap. The walk ends past the last index, which
// covers an empty list at once.
void NowPlayingCenter::refreshNext(std::vector<MusicPlayer> players, std::size_t index, bool askingUser,
                                   quint64 generation)
{
    if (generation != m_refreshGeneration || index >= players.size())
        return;
    const MusicPlayer player = players[index];
    QPointer<NowPlayingCenter> weak(this);
    ask(player, askingUser, [weak, players = std::move(players), index, askingUser, generation]() mutable {
        if (weak)
            weak->refreshNext(std::move(players), index + 1, askingUser, generation);
    });
}

// Leaves the generation alone, so a refresh under way goes on.
void NowPlayingCenter::refreshOne(MusicPlayer player, bool askingUser)
{
    ask(player, askingUser, [] {});
}

// Finds out the access, requests it if allowed to, and hands over to afterAccess. `done` must run
// on each path while this object lives, or the walk in refreshNext would stall.
void NowPlayingCenter::ask(MusicPlayer player, bool askingUser, std::function<void()> done)
{
    if (!m_environment.remote) {
        done();
        return;
    }
    QPointer<NowPlayingCenter> weak(this);
    // Held weakly, so a callback waiting inside the remote does not keep the remote itself alive.
    std::weak_ptr<PlayerControlling> remoteRef = m_environment.remote;
    m_environment.remote->access(
        player, [weak, remoteRef, player, askingUser, done = std::move(done)](AutomationAccess access) mutable {
            if (!weak)
                return;
            const std::shared_ptr<PlayerControlling> remote = remoteRef.lock();
            // Without askingUser the state is stored as notAsked and the user sees no question.
            if (access == AutomationAccess::notAsked && askingUser && remote) {
                remote->requestAccess(player, [weak, player, done = std::move(done)](AutomationAccess asked) mutable {
                    if (weak)
                        weak->afterAccess(player, asked, std::move(done));
                });
                return;
            }
            weak->afterAccess(player, access, std::move(done));
        });
}

void NowPlayingCenter::afterAccess(MusicPlayer player, AutomationAccess access, std::function<void()> done)
{
    setAccess(player, access);
    // The access is recorded even when nothing is observed, but the track is not read then.
    if (access != AutomationAccess::granted || !isObserving()) {
        done();
        return;
    }
    QPointer<NowPlayingCenter> weak(this);
    m_environment.remote->currentTrack(
        player, [weak, player, done = std::move(done)](std::optional<PlayerAnnouncement> reply) {
            if (!weak)
                return;
            // Checked again, as observing may have stopped during the call. An empty reply means
            // nothing was learned, so the shown track stays.
            if (reply && weak->isObserving()) {
                if (std::holds_alternative<PlayerStopped>(*reply)) {
                    if (weak->m_current && weak->m_current->player == player)
                        weak->setCurrent(std::nullopt);
                } else {
                    NowPlaying track = boundedTrack(std::get<NowPlaying>(*reply));
                    track.player = player;
                    // A reference to the live member: the comparisons and the gap filling must
                    // come before setCurrent changes it.
                    const std::optional<NowPlaying>& current = weak->m_current;
                    if (!track.title.isEmpty()) {
                        // A track first learned by asking is not announced by a later announcement of it.
                        if (!current || current->player != player || current->trackID != track.trackID)
                            weak->m_announcedTrackIDs[player] = track.trackID;
                        // The track shown read again: a read without a position keeps the one it has.
                        else
                            keepWhatIsLacking(track, *current);
                        // Stricter than receive: a paused track of another player does not replace
                        // even a paused one. When two players are paused, the first one read
                        // stays, while a playing track takes over from either.
                        if (!current || current->player == player || track.isPlaying)
                            weak->setCurrent(track);
                        // Loaded even when the track is not shown, so the cover is at hand if it
                        // is later.
                        weak->loadArtwork(track);
                    }
                }
            }
            done();
        });
}

// Updates the access states alone, with no question to the user and no track read.
void NowPlayingCenter::refreshAccess()
{
    if (!m_environment.remote || !m_environment.runningPlayers)
        return;
    QPointer<NowPlayingCenter> weak(this);
    for (const MusicPlayer player : m_environment.runningPlayers()) {
        m_environment.remote->access(player, [weak, player](AutomationAccess access) {
            if (weak)
                weak->setAccess(player, access);
        });
    }
}

// Sends a command to the player on show, or to the first running one when no track is shown. A
// play/pause is displayed before the player confirms it and taken back if access or sending fails.
void NowPlayingCenter::perform(PlaybackCommand command)
{
    std::optional<MusicPlayer> target;
    if (m_current) {
        target = m_current->player;
    } else if (m_environment.runningPlayers) {
        const std::vector<MusicPlayer> running = m_environment.runningPlayers();
        if (!running.empty())
            target = running.front();
    }
    if (!target || !m_environment.remote)
        return;
    const MusicPlayer player = *target;
    // Noted before sending, so that the announcement the command causes falls inside the window
    // announce checks.
    if (m_environment.continuousNow)
        m_lastCommand = m_environment.continuousNow();

    // Shown at once; put back when the command does not go out and nothing replaced it meanwhile.
    std::optional<NowPlaying> replaced;
    // Kept to recognise the guess later; empty for other commands, which makes undo do nothing.
    std::optional<NowPlaying> optimistic;
    if (command == PlaybackCommand::playPause && m_current) {
        replaced = m_current;
        NowPlaying flipped = *m_current;
        const QDateTime now = m_environment.now ? m_environment.now() : QDateTime::currentDateTimeUtc();
        // The position is settled before the state flips: 40 s read 5 s ago while playing becomes
        // 45 s, paused as of now. Flipping first would lose those 5 s.
        if (flipped.position) {
            double position = *flipped.position;
            if (flipped.isPlaying)
                position += secondsBetween(flipped.positionDate, now);
            if (flipped.duration)
                position = std::min(position, *flipped.duration);
            flipped.position = position;
        }
        flipped.positionDate = now;
        flipped.isPlaying = !flipped.isPlaying;
        optimistic = flipped;
        setCurrent(flipped);
    }

    QPointer<NowPlayingCenter> weak(this);
    std::weak_ptr<PlayerControlling> remoteRef = m_environment.remote;
    auto undo = [weak, replaced, optimistic] {
        // Restores the old track just while the guess is still shown unchanged. A newer reading
        // differs at least in its positionDate and is kept.
        if (weak && optimistic && weak->m_current == optimistic)
            weak->setCurrent(replaced);
    };
    auto decided = [weak, remoteRef, command, player, undo](AutomationAccess access) {
        if (weak)
            weak->setAccess(player, access);
        const std::shared_ptr<PlayerControlling> remote = remoteRef.lock();
        // After a refusal the player is also read again, as the display may no longer match it.
        if (access != AutomationAccess::granted || !remote) {
            undo();
            if (weak)
                weak->refreshOne(player, false);
            return;
        }
        // The command goes out even if this object is gone by now, as long as the remote exists.
        remote->send(command, player, [undo](bool sent) {
            if (!sent)
                undo();
        });
    };
    m_environment.remote->access(player, [remoteRef, player, decided](AutomationAccess access) {
        const std::shared_ptr<PlayerControlling> remote = remoteRef.lock();
        // The user is asked just when the question was never put; an earlier refusal goes straight
        // to decided.
        if (access == AutomationAccess::notAsked && remote)
            remote->requestAccess(player, decided);
        else
            decided(access);
    });
}

// Finds a player that is heard among the audio apps but whose track cannot be read for want of
// access. Gives nothing while a track is shown.
std::optional<MusicPlayer> NowPlayingCenter::unknownPlayer(const std::vector<AudioApp>& apps) const
{
    if (!isObserving() || m_current)
        return std::nullopt;
    for (const MusicPlayer player : allMusicPlayers) {
        const auto access = m_access.find(player);
        // A player with no entry has not answered yet and counts as not granted.
        if (access != m_access.end() && access->second == AutomationAccess::granted)
            continue;
        const std::optional<QString> id = m_environment.bundleID ? m_environment.bundleID(player) : std::nullopt;
        if (!id || id->isEmpty())
            continue;
        const bool playing = std::any_of(apps.begin(), apps.end(), [&](const AudioApp& app) {
            return (app.desktopID == *id || app.id == *id) && app.isPlaying;
        });
        if (playing)
            return player;
    }
    return std::nullopt;
}

// Fetches a cover unless it is cached. A failed download or an undecodable image leaves no entry,
// so the next query reply tries again.
void NowPlayingCenter::loadArtwork(const NowPlaying& track)
{
    if (m_artworks.contains(track.trackID) || !track.artworkURL || !m_environment.artwork)
        return;
    QPointer<NowPlayingCenter> weak(this);
    const QString id = track.trackID;
    m_environment.artwork->imageData(*track.artworkURL, [weak, id](std::optional<QByteArray> data) {
        if (!weak || !data)
            return;
        if (const std::optional<QImage> image = decodeArtwork(*data))
            weak->keep(*image, id);
    });
}

void NowPlayingCenter::keep(const QImage& image, const QString& trackID)
{
    m_artworks.insert(trackID, image);
    // Removed before it is appended, so an identifier is listed once and a cover kept again
    // becomes the newest. A second entry would make the loop below evict a cover that is still
    // listed.
    std::erase(m_artworkOrder, trackID);
    m_artworkOrder.push_back(trackID);
    // The oldest kept cover goes first; looking one up with artwork does not renew its place.
    while (m_artworkOrder.size() > artworkCacheSize) {
        m_artworks.remove(m_artworkOrder.front());
        m_artworkOrder.erase(m_artworkOrder.begin());
    }
    Q_EMIT artworksChanged();
}

} // namespace ModuleAudioMixer
