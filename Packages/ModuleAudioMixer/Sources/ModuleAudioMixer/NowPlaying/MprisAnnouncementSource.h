#pragma once

#include <ModuleAudioMixer/NowPlaying/MusicPlayer.h>

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <array>
#include <memory>

namespace HubCore {
class UserDefaults;
}

namespace ModuleAudioMixer {

class MprisPlayerWatch;

// The players' announcements, heard over MPRIS: each player's Player properties are kept as the
// bus last told them (read once when the name gets an owner, then merged from PropertiesChanged
// of that owner only), and every change is announced as the player's whole dictionary, ready for
// PlayerAnnouncementParser. A name that loses its owner announces a stop. A Seeked signal or a
// change of Rate says the position must be read again. Follows a change of the Music player
// setting. Main thread only.
class MprisAnnouncementSource final : public QObject {
    Q_OBJECT
public:
    // `defaults` must outlive the source.
    MprisAnnouncementSource(QDBusConnection bus, const HubCore::UserDefaults& defaults, QObject* parent = nullptr);
    ~MprisAnnouncementSource() override;

    // Does nothing the second time or without a connected bus.
    void start();
    void stop();
    // The bus name followed for `player`.
    QString busName(MusicPlayer player) const;

Q_SIGNALS:
    void announced(ModuleAudioMixer::MusicPlayer player, const QVariantMap& info);
    void positionJumped(ModuleAudioMixer::MusicPlayer player);

private:
    void watch(MusicPlayer player);

    QDBusConnection m_bus;
    const HubCore::UserDefaults& m_defaults;
    QString m_musicPlayerName;
    std::array<std::unique_ptr<MprisPlayerWatch>, 2> m_watches;
    bool m_started = false;
};

} // namespace ModuleAudioMixer

Q_DECLARE_METATYPE(ModuleAudioMixer::MusicPlayer)
