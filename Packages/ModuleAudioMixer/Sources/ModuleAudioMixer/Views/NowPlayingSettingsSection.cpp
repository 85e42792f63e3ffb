/*
 * Builds a settings section with two switches and an editable player box. The switches write to
 * the center's MixerSettings, the player name goes to the user defaults. A toggle stores its
 * value, and the settings' change signal leads to applySettings(), which copies the stored state
 * back into the switches. The name takes a separate path: picking and typing both end in
 * chooseMusicPlayer(), and applySettings() leaves the box alone.
 */
#include <ModuleAudioMixer/Views/NowPlayingSettingsSection.h>

#include <ModuleAudioMixer/Models/MixerSettings.h>
#include <ModuleAudioMixer/NowPlaying/MprisPlayers.h>
#include <ModuleAudioMixer/NowPlaying/NowPlayingCenter.h>

#include <HubCore/Platform/UserDefaults.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QSignalBlocker>

namespace ModuleAudioMixer {

NowPlayingSettingsSection::NowPlayingSettingsSection(NowPlayingCenter& center, HubCore::UserDefaults& defaults,
                                                     PlayerLister players, QWidget* parent)
    : SettingsSection(
        QCoreApplication::translate("NowPlayingSettingsSection", "Now Playing"),
        QCoreApplication::translate("NowPlayingSettingsSection",
                                    "The track is read from what the player announces to every app. The buttons use "
                                    "the player's own media controls. Spotify's album covers come from Spotify's own "
                                    "image server; nothing else leaves this computer."),
        parent)
    , m_center(center)
    , m_defaults(defaults)
{
    m_show = new HubDesign::SettingsSwitch(
        QCoreApplication::translate("NowPlayingSettingsSection", "Show what Spotify or the music player plays"),
        QCoreApplication::translate("NowPlayingSettingsSection",
                                    "With buttons to play, pause and skip, at the top of the mixer."));
    m_announce = new HubDesign::SettingsSwitch(
        QCoreApplication::translate("NowPlayingSettingsSection", "Show the new track in the island"),
        QCoreApplication::translate("NowPlayingSettingsSection",
                                    "Briefly, when the track changes. Not while the player is in front."));

    m_musicPlayer = new QComboBox;
    m_musicPlayer->setEditable(true);
    // Typed text must pass chooseMusicPlayer() first, so Enter alone may not add it to the list.
    m_musicPlayer->setInsertPolicy(QComboBox::NoInsert);
    QStringList names = players ? players() : QStringList();
    // Not offered here, because chooseMusicPlayer() turns this name down.
    names.removeAll(QStringLiteral("spotify"));
    names.removeDuplicates();
    const QString chosen = MprisPlayers::musicPlayerName(m_defaults);
    // The stored player need not be on the bus now. With "b" listed and "a" stored, the box offers
    // "a", "b" and shows "a".
    if (!names.contains(chosen))
        names.prepend(chosen);
    m_musicPlayer->addItems(names);
    m_musicPlayer->setCurrentText(chosen);
    // A D-Bus name has at most 255 characters including the prefix, so the box accepts only what
    // the prefix leaves over.
    m_musicPlayer->lineEdit()->setMaxLength(255 - MprisPlayers::namePrefix.size());
    m_musicPlayerRow = new HubDesign::SettingsRow(
        QCoreApplication::translate("NowPlayingSettingsSection", "Music player"), {}, m_musicPlayer);

    addWidget(m_show);
    addWidget(m_announce);
    addWidget(m_musicPlayerRow);

    connect(m_show->toggle(), &QCheckBox::toggled, this, [this](bool on) {
        m_center.settings().setShowsNowPlaying(on);
        // Switching on while the module is not running only stores the wish: it takes the else
        // branch and observes nothing.
        if (m_center.isRunning() && on)
            m_center.observe();
        else
            m_center.stopObserving();
    });
    connect(m_announce->toggle(), &QCheckBox::toggled, this,
            [this](bool on) { m_center.settings().setAnnouncesTrackChanges(on); });
    connect(m_musicPlayer, &QComboBox::activated, this,
            [this](int index) { chooseMusicPlayer(m_musicPlayer->itemText(index)); });
    // Picking and then leaving the field can report the same name twice; the second call finds it
    // stored already and writes nothing.
    connect(m_musicPlayer->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { chooseMusicPlayer(m_musicPlayer->currentText()); });
    connect(&m_center.settings(), &MixerSettings::changed, this, [this] { applySettings(); });
    applySettings();
}

void NowPlayingSettingsSection::applySettings()
{
    const MixerSettings& settings = m_center.settings();
    // setChecked() would otherwise emit toggled, and the handlers above would write the settings
    // again and start or stop the observing.
    const QSignalBlocker showBlocker(m_show->toggle());
    const QSignalBlocker announceBlocker(m_announce->toggle());
    m_show->toggle()->setChecked(settings.showsNowPlaying());
    m_announce->toggle()->setChecked(settings.announcesTrackChanges());
    // The peek depends on following the players, so its switch is greyed out without it but keeps
    // its stored position.
    m_announce->setEnabled(settings.showsNowPlaying());
}

void NowPlayingSettingsSection::chooseMusicPlayer(const QString& text)
{
    const QString name = text.trimmed();
    const QString stored = MprisPlayers::musicPlayerName(m_defaults);
    // Only a name a player could own is kept; anything else goes back to the one in use.
    if (!MprisPlayers::isValidNameEnding(name) || name == QLatin1String("spotify")) {
        // Only the shown text changes: setCurrentText() emits neither activated nor
        // editingFinished, so this does not call itself again.
        m_musicPlayer->setCurrentText(stored);
        return;
    }
    if (name != stored)
        (void)m_defaults.setString(QString(MprisPlayers::musicPlayerKey), name);
}

} // namespace ModuleAudioMixer
