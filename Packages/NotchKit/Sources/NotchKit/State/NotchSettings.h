#pragma once

#include <NotchKit/State/FocusPeekLevel.h>
#include <NotchKit/State/IslandHoverDelay.h>
#include <NotchKit/State/IslandMotionStyle.h>
#include <NotchKit/State/IslandOpenTrigger.h>
#include <NotchKit/State/NotchDisplayMode.h>
#include <NotchKit/Status/IslandStripLayout.h>
#include <NotchKit/Status/IslandStripOptions.h>

#include <HubCore/Platform/Setting.h>
#include <HubCore/Platform/UserDefaults.h>

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace NotchKit {

// The island's user settings, kept under the "notch." keys, and three switches that live in
// memory only. Every key is read once, when the settings are made; each assignment writes its
// key at once, also when the value is unchanged, and emits changed() only when it changed.
// Lives on the GUI thread.
class NotchSettings final : public QObject {
    Q_OBJECT
public:
    // Without a store every setting takes its default and nothing is ever written.
    explicit NotchSettings(HubCore::UserDefaults* defaults, QObject* parent = nullptr);

    NotchDisplayMode displayMode() const { return m_displayMode; }
    void setDisplayMode(NotchDisplayMode mode);
    bool isNotificationOnly() const { return m_isNotificationOnly; }
    void setNotificationOnly(bool on);
    bool hidesInFullscreen() const { return m_hidesInFullscreen; }
    void setHidesInFullscreen(bool on);
    bool announcesNetworkChanges() const { return m_announcesNetworkChanges; }
    void setAnnouncesNetworkChanges(bool on);
    bool checksInternet() const { return m_checksInternet; }
    void setChecksInternet(bool on);
    bool announcesDownloads() const { return m_announcesDownloads; }
    void setAnnouncesDownloads(bool on);
    bool announcesDeviceUsage() const { return m_announcesDeviceUsage; }
    void setAnnouncesDeviceUsage(bool on);
    // Memory only: whether the downloads announcer could not list the Downloads folder.
    bool downloadsFolderUnreadable() const { return m_downloadsFolderUnreadable; }
    void setDownloadsFolderUnreadable(bool unreadable);
    // None until the strip editor stores one.
    const std::optional<IslandStripLayout>& stripLayout() const { return m_stripLayout; }
    void setStripLayout(const std::optional<IslandStripLayout>& layout);
    IslandStripOptions stripOptions() const { return m_stripOptions; }
    void setStripOptions(const IslandStripOptions& options);
    bool announcesPowerChanges() const { return m_announcesPowerChanges; }
    void setAnnouncesPowerChanges(bool on);
    IslandOpenTrigger openTrigger() const { return m_openTrigger; }
    void setOpenTrigger(IslandOpenTrigger trigger);
    IslandHoverDelay hoverDelay() const { return m_hoverDelay; }
    void setHoverDelay(IslandHoverDelay delay);
    IslandMotionStyle motionStyle() const { return m_motionStyle; }
    void setMotionStyle(IslandMotionStyle style);
    FocusPeekLevel focusPeekLevel() const { return m_focusPeekLevel; }
    void setFocusPeekLevel(FocusPeekLevel level);
    bool focusHidesIndicators() const { return m_focusHidesIndicators; }
    void setFocusHidesIndicators(bool on);
    // Modules whose activities do not show in the island.
    const QSet<QString>& mutedModuleIDs() const { return m_mutedModuleIDs; }
    void setMutedModuleIDs(const QSet<QString>& moduleIDs);
    // Memory only: lay out every screen as one without a camera housing.
    bool debugForcesPill() const { return m_debugForcesPill; }
    void setDebugForcesPill(bool on);
    // Memory only: animate as when the system asks to reduce motion.
    bool debugReducesMotion() const { return m_debugReducesMotion; }
    void setDebugReducesMotion(bool on);

    HubCore::UserDefaults* defaults() const { return m_defaults; }

    // The layout to draw for these modules, in the order new ones are placed: the stored one
    // brought up to date, or the standard one. Never stored back.
    IslandStripLayout stripLayout(const QStringList& moduleIDs) const;
    bool showsActivities(const QString& moduleID) const;
    // Writes and notifies even when the module already was in that state.
    void setShowsActivities(bool shows, const QString& moduleID);

Q_SIGNALS:
    void changed();

private:
    void load();
    void storeMutedModules();
    // Writes the setting, then takes the value.
    template <typename T>
    void store(HubCore::Setting<T>& setting, T& field, const T& value);
    template <typename T>
    void assign(T& field, const T& value);

    QPointer<HubCore::UserDefaults> m_defaults;
    struct Stored {
        explicit Stored(HubCore::UserDefaults* defaults);
        HubCore::Setting<NotchDisplayMode> displayMode;
        HubCore::Setting<bool> notificationOnly;
        HubCore::Setting<bool> hidesInFullscreen;
        HubCore::Setting<bool> announcesNetworkChanges;
        HubCore::Setting<bool> checksInternet;
        HubCore::Setting<bool> announcesDownloads;
        HubCore::Setting<bool> announcesDeviceUsage;
        HubCore::Setting<QByteArray> stripLayout;
        HubCore::Setting<QByteArray> stripOptions;
        HubCore::Setting<bool> announcesPowerChanges;
        HubCore::Setting<IslandOpenTrigger> openTrigger;
        HubCore::Setting<IslandHoverDelay> hoverDelay;
        HubCore::Setting<IslandMotionStyle> motionStyle;
        HubCore::Setting<FocusPeekLevel> focusPeekLevel;
        HubCore::Setting<bool> focusHidesIndicators;
        HubCore::Setting<QStringList> mutedModules;
    } m_stored;

    NotchDisplayMode m_displayMode = NotchDisplayMode::notchOnly;
    bool m_isNotificationOnly = false;
    bool m_hidesInFullscreen = true;
    bool m_announcesNetworkChanges = true;
    bool m_checksInternet = false;
    bool m_announcesDownloads = false;
    bool m_announcesDeviceUsage = false;
    bool m_downloadsFolderUnreadable = false;
    std::optional<IslandStripLayout> m_stripLayout;
    IslandStripOptions m_stripOptions = IslandStripOptions::standard();
    bool m_announcesPowerChanges = true;
    IslandOpenTrigger m_openTrigger = IslandOpenTrigger::hover;
    IslandHoverDelay m_hoverDelay = IslandHoverDelay::quick;
    IslandMotionStyle m_motionStyle = IslandMotionStyle::lively;
    FocusPeekLevel m_focusPeekLevel = FocusPeekLevel::all;
    bool m_focusHidesIndicators = false;
    QSet<QString> m_mutedModuleIDs;
    bool m_debugForcesPill = false;
    bool m_debugReducesMotion = false;
};

} // namespace NotchKit
