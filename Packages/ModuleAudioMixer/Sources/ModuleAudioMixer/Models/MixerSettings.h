#pragma once

#include <ModuleAudioMixer/Models/AudioApp.h>

#include <HubCore/Platform/Setting.h>
#include <HubCore/Platform/UserDefaults.h>

#include <QObject>
#include <QSet>
#include <QString>

#include <map>
#include <vector>

namespace ModuleAudioMixer {

// The mixer's stored state: each app's level and mute state, the names of adjusted apps and
// the mixer's options. Read once when made; every assignment is written at once (also an
// unchanged value), observers hear only real changes. The two maps are stored as a JSON
// object in a data value. Main thread only.
class MixerSettings : public QObject {
    Q_OBJECT
public:
    static constexpr double maxBoostedLevel = 1.5;

    static QString levelsKey() { return QStringLiteral("audioMixer.levels"); }
    static QString mutedKey() { return QStringLiteral("audioMixer.muted"); }
    static QString namesKey() { return QStringLiteral("audioMixer.names"); }
    static QString allowsBoostKey() { return QStringLiteral("audioMixer.allowsBoost"); }
    static QString captureConfirmedKey() { return QStringLiteral("audioMixer.captureConfirmed"); }
    static QString showsSoundBarsKey() { return QStringLiteral("audioMixer.showsSoundBars"); }
    static QString showsVolumeFeedbackKey() { return QStringLiteral("audioMixer.showsVolumeFeedback"); }
    static QString hidesSystemVolumeIndicatorKey() { return QStringLiteral("audioMixer.hidesSystemVolumeIndicator"); }
    static QString showsNowPlayingKey() { return QStringLiteral("audioMixer.showsNowPlaying"); }
    static QString announcesTrackChangesKey() { return QStringLiteral("audioMixer.announcesTrackChanges"); }

    // The store must outlive the settings.
    explicit MixerSettings(HubCore::UserDefaults& defaults, QObject* parent = nullptr);

    const std::map<QString, double>& levels() const { return m_levels; }
    const QSet<QString>& mutedApps() const { return m_mutedApps; }
    const std::map<QString, QString>& names() const { return m_names; }
    bool allowsBoost() const { return m_allowsBoost; }
    bool showsSoundBars() const { return m_showsSoundBars; }
    bool showsVolumeFeedback() const { return m_showsVolumeFeedback; }
    bool showsNowPlaying() const { return m_showsNowPlaying; }
    bool announcesTrackChanges() const { return m_announcesTrackChanges; }
    bool hidesSystemVolumeIndicator() const { return m_hidesSystemVolumeIndicator; }
    bool captureConfirmed() const { return m_captureConfirmed; }

    void setLevels(const std::map<QString, double>& levels);
    void setMutedApps(const QSet<QString>& muted);
    void setNames(const std::map<QString, QString>& names);
    // Off also brings every boosted level back to 1.
    void setAllowsBoost(bool on);
    void setShowsSoundBars(bool on);
    void setShowsVolumeFeedback(bool on);
    void setShowsNowPlaying(bool on);
    void setAnnouncesTrackChanges(bool on);
    void setHidesSystemVolumeIndicator(bool on);
    void setCaptureConfirmed(bool on);

    // The stored level or 1, within 0 and the cap (1.5 with boost, else 1); never NaN.
    double level(const QString& appID) const;
    // The remembered name, else the id.
    QString name(const QString& appID) const;
    bool isMuted(const QString& appID) const { return m_mutedApps.contains(appID); }
    // Muted, or a level other than exactly 1.
    bool isAdjusted(const QString& appID) const;

    void setLevel(double level, const QString& appID);
    void setMuted(bool muted, const QString& appID);
    void reset(const QString& appID);
    void resetAll();
    // Moves the level and mute state stored under `legacyID` (and its name) to `appID` when
    // `appID` has none of its own; true when it did.
    bool adopt(const QString& appID, const QString& legacyID);
    // Keeps the current name of every adjusted app of `apps`.
    void remember(const std::vector<AudioApp>& apps);
    // Ordered by name, ignoring case.
    QStringList adjustedAppIDs() const;

Q_SIGNALS:
    void changed();

private:
    void forgetNameIfUnused(const QString& appID);
    void setFlag(HubCore::Setting<bool>& setting, bool& field, bool on);

    HubCore::Setting<QByteArray> m_levelsSetting;
    HubCore::Setting<QStringList> m_mutedSetting;
    HubCore::Setting<QByteArray> m_namesSetting;
    HubCore::Setting<bool> m_allowsBoostSetting;
    HubCore::Setting<bool> m_captureConfirmedSetting;
    HubCore::Setting<bool> m_showsSoundBarsSetting;
    HubCore::Setting<bool> m_showsVolumeFeedbackSetting;
    HubCore::Setting<bool> m_hidesSystemVolumeIndicatorSetting;
    HubCore::Setting<bool> m_showsNowPlayingSetting;
    HubCore::Setting<bool> m_announcesTrackChangesSetting;
    std::map<QString, double> m_levels;
    QSet<QString> m_mutedApps;
    std::map<QString, QString> m_names;
    bool m_allowsBoost = false;
    bool m_showsSoundBars = true;
    bool m_showsVolumeFeedback = true;
    bool m_showsNowPlaying = true;
    bool m_announcesTrackChanges = true;
    bool m_hidesSystemVolumeIndicator = false;
    bool m_captureConfirmed = false;
};

} // namespace ModuleAudioMixer
