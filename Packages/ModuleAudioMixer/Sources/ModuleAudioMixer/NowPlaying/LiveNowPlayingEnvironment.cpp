/*
 * Wires the now-playing center's environment to the session bus, the HTTP loader, X11 and the
 * clock, and lists the MPRIS names on a bus. The functions placed in the environment share one
 * LiveParts, which holds the announcement source, the owner tracking and the desktop entries.
 * Announcements run only while somebody is registered for them, whereas owners are followed from
 * construction on. Each registration is backed by a relay object, and deleting the relay is what
 * ends the connection to the handler.
 */
#include <ModuleAudioMixer/NowPlaying/LiveNowPlayingEnvironment.h>

#include <ModuleAudioMixer/Monitoring/ProcessOwnerResolver.h>
#include <ModuleAudioMixer/NowPlaying/ArtworkLoader.h>
#include <ModuleAudioMixer/NowPlaying/MprisAnnouncementSource.h>
#include <ModuleAudioMixer/NowPlaying/MprisPlayerRemote.h>
#include <ModuleAudioMixer/NowPlaying/MprisPlayers.h>

#include <HubCore/Platform/DBus/Mpris.h>
#include <HubCore/Platform/DesktopEntries.h>
#include <HubCore/Platform/Scheduler.h>
#include <HubCore/Platform/UserDefaults.h>
#include <HubCore/Platform/X11/X11Clients.h>

#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

#include <array>

namespace ModuleAudioMixer {

namespace {

// Which players' names have owners, the desktop id each owner gives for itself, and the moment
// a name loses its owner. Follows the Music player setting.
class MprisPlayerPresence final : public QObject {
    Q_OBJECT
public:
    MprisPlayerPresence(QDBusConnection bus, const HubCore::UserDefaults& defaults)
        : m_bus(std::move(bus))
        , m_defaults(defaults)
    {
        for (const MusicPlayer player : allMusicPlayers)
            watch(player);
        // Bus names are compared rather than settings, so a change that leads to the same name
        // keeps the known owner and desktop id.
        connect(&m_defaults, &HubCore::UserDefaults::changed, this, [this](const QString& key) {
            if (key != MprisPlayers::musicPlayerKey)
                return;
            const QString name = MprisPlayers::busName(MusicPlayer::music, MprisPlayers::musicPlayerName(m_defaults));
            if (name != slot(MusicPlayer::music).name)
                watch(MusicPlayer::music);
        });
    }

    // Waits for the bus daemon's reply, and a failed reply counts as not running. It asks afresh
    // instead of using the slot's owner, which stays empty until the first answer has come in.
    bool isRunning(MusicPlayer player) const
    {
        if (!m_bus.isConnected())
            return false;
        // The bus daemon answers from its own table; no player is waited on.
        const QDBusReply<bool> owned = m_bus.interface()->isServiceRegistered(slot(player).name);
        return owned.isValid() && owned.value();
    }

    std::optional<QString> desktopEntry(MusicPlayer player) const { return slot(player).desktopEntry; }

Q_SIGNALS:
    void quit(ModuleAudioMixer::MusicPlayer player);

private:
    // What is known about one player's name. Everything that can still write to the slot hangs on
    // `context`, so replacing that object cuts off all answers on their way for an earlier name.
    struct Slot {
        QString name;
        // The owner's unique bus name, empty while none is known.
        QString owner;
        std::optional<QString> desktopEntry;
        std::unique_ptr<QObject> context;
    };

    // The enumerator's value is the index, so it must stay below the array's size of 2.
    Slot& slot(MusicPlayer player) { return m_slots[static_cast<std::size_t>(player)]; }
    const Slot& slot(MusicPlayer player) const { return m_slots[static_cast<std::size_t>(player)]; }

    // Starts following the name the setting gives now. An owner known under the former name is
    // forgotten without a quit signal.
    void watch(MusicPlayer player)
    {
        Slot& s = slot(player);
        s.name = MprisPlayers::busName(player, MprisPlayers::musicPlayerName(m_defaults));
        s.owner.clear();
        s.desktopEntry.reset();
        // Destroys the former context with its service watcher and pending calls before new ones
        // are made.
        s.context = std::make_unique<QObject>();
        if (!m_bus.isConnected())
            return;
        // Set up before the owner is asked for, so that a change between the question and its
        // answer is heard.
        auto* watcher = new QDBusServiceWatcher(s.name, m_bus, QDBusServiceWatcher::WatchForOwnerChange,
                                                s.context.get());
        connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, s.context.get(),
                [this, player](const QString&, const QString&, const QString& newOwner) {
                    ownerChanged(player, newOwner);
                });
        auto* asking = new QDBusPendingCallWatcher(HubCore::MessageBus::Daemon(m_bus).getNameOwner(s.name),
                                                   s.context.get());
        connect(asking, &QDBusPendingCallWatcher::finished, s.context.get(),
                [this, player](QDBusPendingCallWatcher* done) {
                    done->deleteLater();
                    const QDBusPendingReply<QString> owner = *done;
                    // An owner already learned from a change signal wins over this answer;
                    // otherwise its desktop id would be dropped and read a second time.
                    if (owner.isValid() && slot(player).owner.isEmpty())
                        ownerChanged(player, owner.value());
                });
    }

    // Reached both from change signals and from the first owner question. A direct handover from
    // one owner to another emits no quit; only the loss of a known owner does.
    void ownerChanged(MusicPlayer player, const QString& owner)
    {
        Slot& s = slot(player);
        const bool had = !s.owner.isEmpty();
        s.owner = owner;
        s.desktopEntry.reset();
        if (owner.isEmpty()) {
            if (had)
                Q_EMIT quit(player);
            return;
        }
        // Addressed to the owner's unique name, so the answer can only come from that process and
        // not from a successor under the same well-known name.
        const QDBusPendingCall get = HubCore::Mpris::Properties(m_bus, owner)
                                         .get(MprisPlayers::rootInterface, QStringLiteral("DesktopEntry"),
                                              {.timeoutMs = MprisPlayerRemote::defaultCallTimeoutMs,
                                               .autoStart = false});
        auto* reading = new QDBusPendingCallWatcher(get, s.context.get());
        connect(reading, &QDBusPendingCallWatcher::finished, s.context.get(),
                [this, player, owner](QDBusPendingCallWatcher* done) {
                    done->deleteLater();
                    const QDBusPendingReply<QDBusVariant> reply = *done;
                    // The owner may have changed while the read was under way: if ":1.7" was asked
                    // and ":1.9" holds the name now, the late answer is dropped and the read for
                    // ":1.9" fills the slot.
                    if (!reply.isValid() || slot(player).owner != owner)
                        return;
                    const std::optional<QString> text = MprisPlayers::boundedText(reply.value().variant());
                    // A desktop id is a bus-name-like text; anything else names no application.
                    if (text && MprisPlayers::isValidNameEnding(*text))
                        slot(player).desktopEntry = text;
                });
    }

    QDBusConnection m_bus;
    const HubCore::UserDefaults& m_defaults;
    std::array<Slot, 2> m_slots;
};

// Kept alive by the environment's functions, which hold it by shared pointer. `announcementUsers`
// counts the announcement registrations that have not ended.
struct LiveParts {
    std::unique_ptr<MprisAnnouncementSource> source;
    std::unique_ptr<MprisPlayerPresence> presence;
    std::shared_ptr<const HubCore::DesktopEntries> entries;
    int announcementUsers = 0;
};

} // namespace

NowPlayingCenter::Environment liveNowPlayingEnvironment(QDBusConnection bus, HubCore::UserDefaults& defaults,
                                                        HubCore::Scheduler& scheduler, HubCore::HttpSession& http,
                                                        const HubCore::X11Connection* x11)
{
    auto parts = std::make_shared<LiveParts>();
    parts->source = std::make_unique<MprisAnnouncementSource>(bus, defaults);
    parts->presence = std::make_unique<MprisPlayerPresence>(bus, defaults);
    parts->entries = std::make_shared<HubCore::DesktopEntries>();
    const HubCore::Clock& clock = scheduler.clock();

    NowPlayingCenter::Environment environment;
    environment.remote = std::make_shared<MprisPlayerRemote>(bus, defaults, clock);
    environment.artwork = std::make_shared<ArtworkLoader>(http);
    // The relay is the connection's context object, so deleting it disconnects the handler.
    // Connecting comes before start(), so the handler is in place for the first announcement.
    environment.announcements = [parts](std::function<void(MusicPlayer, const QVariantMap&)> handler) {
        auto* relay = new QObject;
        QObject::connect(
            parts->source.get(), &MprisAnnouncementSource::announced, relay,
            [handler = std::move(handler)](MusicPlayer player, const QVariantMap& info) { handler(player, info); });
        // Only the step from 0 to 1 starts the source; a second registration joins the one already
        // running.
        if (parts->announcementUsers++ == 0)
            parts->source->start();
        // Weak, so that a registration outliving the environment does not keep the bus watching
        // alive.
        std::weak_ptr<LiveParts> weakParts = parts;
        return NowPlayingCenter::Registration(relay, [weakParts](QObject* ended) {
            delete ended;
            // With two registrations the first to end takes the count from 2 to 1 and the source
            // runs on; the second takes it to 0 and stops it.
            if (const auto held = weakParts.lock(); held && --held->announcementUsers == 0)
                held->source->stop();
        });
    };
    // Not counted as a user: jumps are heard only while an announcement registration keeps the
    // source started.
    environment.positionJumps = [parts](std::function<void(MusicPlayer)> handler) {
        auto* relay = new QObject;
        QObject::connect(parts->source.get(), &MprisAnnouncementSource::positionJumped, relay,
                         [handler = std::move(handler)](MusicPlayer player) { handler(player); });
        return NowPlayingCenter::Registration(relay, [](QObject* ended) { delete ended; });
    };
    // Needs no start, since the presence object watches the names from its construction.
    environment.workspace = [parts](std::function<void(MusicPlayer)> handler) {
        auto* relay = new QObject;
        QObject::connect(parts->presence.get(), &MprisPlayerPresence::quit, relay,
                         [handler = std::move(handler)](MusicPlayer player) { handler(player); });
        return NowPlayingCenter::Registration(relay, [](QObject* ended) { delete ended; });
    };
    environment.runningPlayers = [parts] {
        std::vector<MusicPlayer> running;
        for (const MusicPlayer player : allMusicPlayers) {
            if (parts->presence->isRunning(player))
                running.push_back(player);
        }
        return running;
    };
    environment.bundleID = [parts](MusicPlayer player) { return parts->presence->desktopEntry(player); };
    // Goes from active window to pid to application, and gives nothing as soon as one step has no
    // answer. The desktop entries are shared between calls instead of being built for each one.
    environment.frontmostBundleID = [parts, x11]() -> std::optional<QString> {
        if (!x11)
            return std::nullopt;
        const std::optional<xcb_window_t> window = HubCore::activeWindow(*x11);
        if (!window)
            return std::nullopt;
        const std::optional<std::int32_t> pid = HubCore::windowPID(*x11, *window);
        if (!pid)
            return std::nullopt;
        ProcessOwnerResolver::Options options;
        options.entries = parts->entries;
        const auto app = ProcessOwnerResolver(options).runningApplication(*pid);
        if (!app)
            return std::nullopt;
        return app->desktopID;
    };
    // Capturing the reference reaches the scheduler's own clock, not this function's local, so the
    // function stays usable after the return for as long as the scheduler lives.
    environment.now = [&clock] { return clock.wallNow(); };
    environment.continuousNow = [&clock] { return clock.now(); };
    return environment;
}

// Waits for the bus daemon's reply; a missing connection or a failed reply gives an empty list.
// "org.mpris.MediaPlayer2.example" yields "example", provided the ending passes the name check.
QStringList mprisPlayerNames(QDBusConnection bus)
{
    if (!bus.isConnected())
        return {};
    const QDBusReply<QStringList> names = bus.interface()->registeredServiceNames();
    QStringList players;
    if (!names.isValid())
        return players;
    for (const QString& name : names.value()) {
        if (name.startsWith(MprisPlayers::namePrefix)) {
            const QString ending = name.mid(MprisPlayers::namePrefix.size());
            if (MprisPlayers::isValidNameEnding(ending) && !players.contains(ending))
                players << ending;
        }
    }
    return players;
}

} // namespace ModuleAudioMixer

#include "LiveNowPlayingEnvironment.moc"
