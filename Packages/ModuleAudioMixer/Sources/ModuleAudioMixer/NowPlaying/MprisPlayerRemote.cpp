/*
 * Sends playback commands to the MPRIS players and reads their current track, without blocking on
 * the bus. Commands and reads both pass through callOwner, which finds the name's present owner,
 * calls that owner directly and hands back one reply or nothing. A track reply is then shaped and
 * parsed like an announcement, and filled in with what the announcement form lacks. Pending work
 * hangs on `m_context`, so it ends together with the remote.
 */
#include <ModuleAudioMixer/NowPlaying/MprisPlayerRemote.h>

#include <ModuleAudioMixer/NowPlaying/MprisPlayers.h>
#include <ModuleAudioMixer/NowPlaying/PlayerAnnouncementParser.h>

#include <HubCore/Platform/DBus/Mpris.h>
#include <HubCore/Platform/Scheduler.h>
#include <HubCore/Platform/UserDefaults.h>

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

namespace ModuleAudioMixer {

namespace {

// A value outside the enumerators gives an empty name.
QString method(PlaybackCommand command)
{
    switch (command) {
    case PlaybackCommand::playPause: return QStringLiteral("PlayPause");
    case PlaybackCommand::next: return QStringLiteral("Next");
    case PlaybackCommand::previous: return QStringLiteral("Previous");
    }
    return {};
}

// Unpacks the reply to a read of all properties. The argument's type and signature are checked
// before the cast, so a reply of any other shape gives an empty map instead of a half-read one.
QVariantMap replyMap(const QDBusMessage& reply)
{
    if (reply.arguments().size() != 1)
        return {};
    const QVariant value = reply.arguments().constFirst();
    if (value.metaType() != QMetaType::fromType<QDBusArgument>())
        return {};
    const auto argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("a{sv}"))
        return {};
    return qdbus_cast<QVariantMap>(argument);
}

} // namespace

MprisPlayerRemote::MprisPlayerRemote(QDBusConnection bus, const HubCore::UserDefaults& defaults,
                                     const HubCore::Clock& clock, int callTimeoutMs)
    : m_bus(std::move(bus))
    , m_defaults(defaults)
    , m_clock(clock)
    , m_callTimeoutMs(callTimeoutMs)
    , m_context(std::make_unique<QObject>())
{
}

// Destroys `m_context` and with it the watchers still waiting; a `done` not answered by then is
// dropped without being called.
MprisPlayerRemote::~MprisPlayerRemote() = default;

// Reads the setting at each call, so a newly chosen player is used from the next command or read
// on.
QString MprisPlayerRemote::busName(MusicPlayer player) const
{
    return MprisPlayers::busName(player, MprisPlayers::musicPlayerName(m_defaults));
}

// Access here only means that somebody owns the name. An error or a timeout is reported as not
// running too.
void MprisPlayerRemote::access(MusicPlayer player, std::function<void(AutomationAccess)> done)
{
    const QDBusPendingCall ask = HubCore::MessageBus::Daemon(m_bus).nameHasOwner(
        busName(player), {.timeoutMs = m_callTimeoutMs, .autoStart = true});
    auto* watcher = new QDBusPendingCallWatcher(ask, m_context.get());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, m_context.get(),
                     [done = std::move(done)](QDBusPendingCallWatcher* finished) {
                         finished->deleteLater();
                         const QDBusPendingReply<bool> owned = *finished;
                         done(owned.isValid() && owned.value() ? AutomationAccess::granted
                                                               : AutomationAccess::notRunning);
                     });
}

// There is no permission to ask for on the bus, so the request gives the same answer as the check.
void MprisPlayerRemote::requestAccess(MusicPlayer player, std::function<void(AutomationAccess)> done)
{
    access(player, std::move(done));
}

// `done` gets true once the owner has replied without an error, which does not prove that playback
// changed. No owner, an error, a timeout or a change of owner gives false.
void MprisPlayerRemote::send(PlaybackCommand command, MusicPlayer player, std::function<void(bool)> done)
{
    const auto call = [this, command](const QString& owner) {
        return HubCore::Mpris::Player(m_bus, owner)
            .command(method(command), {.timeoutMs = m_callTimeoutMs, .autoStart = false});
    };
    callOwner(player, call, [done = std::move(done)](std::optional<QDBusMessage> reply) { done(reply.has_value()); });
}

void MprisPlayerRemote::currentTrack(MusicPlayer player, std::function<void(std::optional<PlayerAnnouncement>)> done)
{
    const auto call = [this](const QString& owner) {
        return HubCore::Mpris::Properties(m_bus, owner)
            .getAll(MprisPlayers::playerInterface, {.timeoutMs = m_callTimeoutMs, .autoStart = false});
    };
    callOwner(player, call, [this, player, done = std::move(done)](std::optional<QDBusMessage> reply) {
        if (!reply) {
            done(std::nullopt);
            return;
        }
        // A reply of the wrong shape arrives here as an empty map and still goes to the parser,
        // which decides what to make of it.
        const QVariantMap properties = replyMap(*reply);
        std::optional<PlayerAnnouncement> announcement = PlayerAnnouncementParser::parse(
            MprisPlayers::announcementInfo(player, properties), player, m_clock.wallNow());
        // Only a track is filled in; any other kind of announcement is passed on as parsed.
        if (announcement && std::holds_alternative<NowPlaying>(*announcement)) {
            auto& track = std::get<NowPlaying>(*announcement);
            // The same properties are shaped a second time as Spotify's announcement, just to take
            // the position from it. If there is none, the track keeps what the parser gave it.
            if (player == MusicPlayer::music) {
                // The Music announcement carries no position; the read does.
                const QVariantMap spotifyShaped = MprisPlayers::announcementInfo(MusicPlayer::spotify, properties);
                const QVariant position = spotifyShaped.value(QStringLiteral("Playback Position"));
                if (position.isValid())
                    track.position = position.toDouble();
            } else {
                const QVariantMap metadata = MprisPlayers::metadataMap(properties.value(QStringLiteral("Metadata")));
                if (const auto text = MprisPlayers::boundedText(metadata.value(QStringLiteral("mpris:artUrl")))) {
                    const QUrl url(*text, QUrl::StrictMode);
                    if (url.isValid() && !url.isRelative())
                        track.artworkURL = url;
                }
            }
        }
        done(std::move(announcement));
    });
}

// Resolves the player's name to its owner, then lets `call` address that owner. Three events can
// end it: an owner change, a failed owner question or the reply to the call. The first one to come
// decides the result.
void MprisPlayerRemote::callOwner(MusicPlayer player, std::function<QDBusPendingCall(const QString& owner)> call,
                                  std::function<void(std::optional<QDBusMessage>)> done)
{
    const QString name = busName(player);
    // Parent of everything belonging to this one call, so a finished call can be cleaned up
    // without touching others under way.
    auto* context = new QObject(m_context.get());
    auto finish = std::make_shared<std::function<void(std::optional<QDBusMessage>)>>(
        [context, done = std::move(done)](std::optional<QDBusMessage> reply) {
            // Deferred, because this runs inside a signal of one of the context's own children,
            // which must not be deleted during its emission.
            context->deleteLater();
            done(std::move(reply));
        });
    auto finishOnce = [finish](std::optional<QDBusMessage> reply) {
        // Empty once an earlier event has answered; later ones end here.
        if (!*finish)
            return;
        // Moved out and cleared before it is called, so `done` cannot run twice even if another
        // event arrives while it is running.
        auto callback = std::move(*finish);
        *finish = nullptr;
        callback(std::move(reply));
    };

    // Watching before asking, so a new owner during the call is heard.
    auto* owners = new QDBusServiceWatcher(name, m_bus, QDBusServiceWatcher::WatchForOwnerChange, context);
    // Any owner change ends the call with nothing, since a reply from the former owner would no
    // longer describe the player now behind the name.
    QObject::connect(owners, &QDBusServiceWatcher::serviceOwnerChanged, context,
                     [finishOnce] { finishOnce(std::nullopt); });

    const QDBusPendingCall ask = HubCore::MessageBus::Daemon(m_bus).getNameOwner(
        name, {.timeoutMs = m_callTimeoutMs, .autoStart = true});
    auto* asking = new QDBusPendingCallWatcher(ask, context);
    QObject::connect(asking, &QDBusPendingCallWatcher::finished, context,
                     [context, call = std::move(call), finishOnce](QDBusPendingCallWatcher* answered) {
                         const QDBusPendingReply<QString> owner = *answered;
                         // The bus answers with an error when nobody owns the name, so a player
                         // that is not running ends here and is never called.
                         if (!owner.isValid()) {
                             finishOnce(std::nullopt);
                             return;
                         }
                         // The call goes to the unique name just learned, so a successor that
                         // takes over the name in the meantime cannot receive it.
                         auto* calling = new QDBusPendingCallWatcher(call(owner.value()), context);
                         QObject::connect(calling, &QDBusPendingCallWatcher::finished, context,
                                          [finishOnce](QDBusPendingCallWatcher* replied) {
                                              const QDBusMessage reply = replied->reply();
                                              // Errors, among them the one that stands for a
                                              // timeout, arrive as messages too; only a true reply
                                              // is passed on.
                                              if (reply.type() != QDBusMessage::ReplyMessage)
                                                  finishOnce(std::nullopt);
                                              else
                                                  finishOnce(reply);
                                          });
                     });
}

} // namespace ModuleAudioMixer
