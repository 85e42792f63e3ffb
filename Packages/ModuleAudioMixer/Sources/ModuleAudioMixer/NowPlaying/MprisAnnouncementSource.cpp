/*
 * Follows the players' MPRIS properties on the bus and turns their changes into announcements. The
 * source holds one MprisPlayerWatch for each player while started; a watch reads all properties,
 * merges later changes into them and emits through the source's signals. Reads are asynchronous,
 * so numbering and a set of changed names decide which of two overlapping values counts. A change
 * of the setting replaces the music watch, after a stop has been announced for a player that was
 * there.
 */
#include <ModuleAudioMixer/NowPlaying/MprisAnnouncementSource.h>

#include <ModuleAudioMixer/NowPlaying/MprisPlayers.h>

#include <HubCore/Platform/UserDefaults.h>

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QSet>

#include <optional>
#include <utility>

namespace ModuleAudioMixer {

// One player's name: its owner's Player properties and their changes.
class MprisPlayerWatch final : public QObject {
    Q_OBJECT
public:
    // Signals are connected before the first read is sent, so a change that happens while the read
    // is under way is not lost.
    MprisPlayerWatch(QDBusConnection bus, MusicPlayer player, QString busName, MprisAnnouncementSource* source)
        : m_bus(std::move(bus))
        , m_player(player)
        , m_busName(std::move(busName))
        , m_source(source)
        , m_playerObject(m_bus, m_busName)
        , m_propertiesObject(m_bus, m_busName)
    {
        // A match on the well-known name lets through only signals of its current owner.
        m_propertiesObject.connectChanged(this, SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
        m_playerObject.connectSeeked(this, SLOT(onSeeked(qlonglong)));
        auto* owners = new QDBusServiceWatcher(m_busName, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(owners, &QDBusServiceWatcher::serviceOwnerChanged, this,
                [this](const QString&, const QString&, const QString& newOwner) {
                    const bool hadOwner = m_hasOwner;
                    // Nothing the former owner said may mix with the new one's values. Raising the
                    // number also makes a read still on its way count as outdated.
                    m_properties.clear();
                    ++m_readNumber;
                    m_isReading = false;
                    m_announcesAfterRead = false;
                    m_hasOwner = !newOwner.isEmpty();
                    // A stop is announced only if an owner was known, so a name that was never
                    // owned stays quiet.
                    if (!m_hasOwner && hadOwner)
                        announceStop();
                    else if (m_hasOwner)
                        read();
                });
        // Covers a player that was on the bus before this watch; without one the read fails and
        // `m_hasOwner` stays false.
        read();
    }

    ~MprisPlayerWatch() override
    {
        m_propertiesObject.disconnectChanged(this, SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
        m_playerObject.disconnectSeeked(this, SLOT(onSeeked(qlonglong)));
    }

    const QString& busName() const { return m_busName; }
    bool hasOwner() const { return m_hasOwner; }

    // The stored Position may date from the read, long before this announcement, so it is taken
    // out and only one carried by the latest change is put in. After a change of Metadata alone,
    // the announcement has no position.
    void announceCurrent()
    {
        QVariantMap current = m_properties;
        current.remove(QStringLiteral("Position"));
        if (m_announcedPosition)
            current.insert(QStringLiteral("Position"), *m_announcedPosition);
        Q_EMIT m_source->announced(m_player, MprisPlayers::announcementInfo(m_player, current));
    }

    void announceStop()
    {
        Q_EMIT m_source->announced(m_player, {{QStringLiteral("Player State"), QStringLiteral("Stopped")}});
    }

private Q_SLOTS:
    // Another program moved playback within the track.
    void onSeeked(qlonglong)
    {
        if (m_hasOwner)
            Q_EMIT m_source->positionJumped(m_player);
    }

    void onPropertiesChanged(const QString& interfaceName, const QVariantMap& changed, const QStringList& invalidated)
    {
        // PropertiesChanged is one signal for all interfaces of the object, and only the Player
        // one is kept here.
        if (interfaceName != MprisPlayers::playerInterface)
            return;
        // The signal itself proves an owner, even if the read has not answered or has failed.
        m_hasOwner = true;
        for (auto it = changed.constBegin(); it != changed.constEnd(); ++it) {
            m_properties.insert(it.key(), it.key() == QLatin1String("Metadata")
                                              ? QVariant(MprisPlayers::metadataMap(it.value()))
                                              : it.value());
            // Marks the name as newer than the read under way, whose answer then leaves it alone.
            m_changedSinceRead.insert(it.key());
        }
        // An invalidated property has changed without its new value being told. The old value is
        // dropped, and the mark also keeps out the one a pending read may bring.
        for (const QString& name : invalidated) {
            m_properties.remove(name);
            m_changedSinceRead.insert(name);
        }
        // The position is not announced by players as it moves: only a change that carries it
        // says where playback is now.
        if (changed.contains(QStringLiteral("Position")))
            m_announcedPosition = changed.value(QStringLiteral("Position"));
        else
            m_announcedPosition.reset();
        // Until the first read answers, a change alone would announce a track without its title.
        if (m_isReading) {
            // Several changes during one read lead to a single announcement when it ends.
            m_announcesAfterRead = true;
            return;
        }
        announceCurrent();
        // From here on the position moves at another pace.
        if (changed.contains(QStringLiteral("Rate")))
            Q_EMIT m_source->positionJumped(m_player);
    }

private:
    // What the owner holds now; changes heard before the answer are newer and stay.
    void read()
    {
        // Each read gets its own number. If the first read has number 1 and a new owner appears,
        // the owner change makes it 2 and the new read 3, so the answer to 1 is ignored.
        const quint64 number = ++m_readNumber;
        m_changedSinceRead.clear();
        m_isReading = true;
        const QDBusPendingCall call = m_propertiesObject.getAll(MprisPlayers::playerInterface,
                                                                {.timeoutMs = -1, .autoStart = false});
        auto* watcher = new QDBusPendingCallWatcher(call, this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, number](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            const QDBusPendingReply<QVariantMap> reply = *finished;
            if (number != m_readNumber)
                return;
            m_isReading = false;
            // Takes the flag and clears it in one step, for the failed and the successful answer
            // alike.
            const bool announces = std::exchange(m_announcesAfterRead, false);
            if (!reply.isValid()) {
                // What the changes said is all there is.
                if (announces)
                    announceCurrent();
                return;
            }
            m_hasOwner = true;
            const QVariantMap values = reply.value();
            for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
                // If Metadata changed while the read was under way, the value from the signal
                // stays and only the other properties are filled in.
                if (m_changedSinceRead.contains(it.key()))
                    continue;
                m_properties.insert(it.key(), it.key() == QLatin1String("Metadata")
                                                  ? QVariant(MprisPlayers::metadataMap(it.value()))
                                                  : it.value());
            }
            // A read with no change during it stays silent: a player already running when the
            // watch begins is not announced until something changes.
            if (announces)
                announceCurrent();
        });
    }

    QDBusConnection m_bus;
    const MusicPlayer m_player;
    const QString m_busName;
    // Not owned; the source owns this watch and so outlives it.
    MprisAnnouncementSource* m_source;
    const HubCore::Mpris::Player m_playerObject;
    const HubCore::Mpris::Properties m_propertiesObject;
    QVariantMap m_properties;
    QSet<QString> m_changedSinceRead;
    quint64 m_readNumber = 0;
    bool m_hasOwner = false;
    // A read of everything is on its way; changes heard meanwhile are announced once it answers.
    bool m_isReading = false;
    bool m_announcesAfterRead = false;
    // The position carried by the latest change, empty if that change had none.
    std::optional<QVariant> m_announcedPosition;
};

MprisAnnouncementSource::MprisAnnouncementSource(QDBusConnection bus, const HubCore::UserDefaults& defaults,
                                                 QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_defaults(defaults)
    , m_musicPlayerName(MprisPlayers::musicPlayerName(defaults))
{
    // Lets the enum be passed as a signal argument through queued connections.
    qRegisterMetaType<MusicPlayer>();
    connect(&m_defaults, &HubCore::UserDefaults::changed, this, [this](const QString& key) {
        if (key != MprisPlayers::musicPlayerKey)
            return;
        const QString name = MprisPlayers::musicPlayerName(m_defaults);
        if (name == m_musicPlayerName)
            return;
        m_musicPlayerName = name;
        // Only the name is remembered then; start() builds the watch from it.
        if (!m_started)
            return;
        auto& old = m_watches[static_cast<std::size_t>(MusicPlayer::music)];
        // The player followed until now no longer counts: what it played is over.
        if (old && old->hasOwner())
            old->announceStop();
        watch(MusicPlayer::music);
    });
}

// Defined here because the watches' unique pointers need the complete MprisPlayerWatch to delete
// it.
MprisAnnouncementSource::~MprisAnnouncementSource() = default;

void MprisAnnouncementSource::start()
{
    // Without a connection `m_started` stays false, so a later call can still succeed.
    if (m_started || !m_bus.isConnected())
        return;
    m_started = true;
    for (const MusicPlayer player : allMusicPlayers)
        watch(player);
}

// Ends without announcing a stop. The kept properties go with the watches, so the next start reads
// them anew.
void MprisAnnouncementSource::stop()
{
    m_started = false;
    for (auto& watch : m_watches)
        watch.reset();
}

QString MprisAnnouncementSource::busName(MusicPlayer player) const
{
    return MprisPlayers::busName(player, m_musicPlayerName);
}

// The new watch is built before the assignment destroys the old one, whose pending read is its
// child and ends with it.
void MprisAnnouncementSource::watch(MusicPlayer player)
{
    m_watches[static_cast<std::size_t>(player)] = std::make_unique<MprisPlayerWatch>(m_bus, player, busName(player),
                                                                                     this);
}

} // namespace ModuleAudioMixer

#include "MprisAnnouncementSource.moc"
