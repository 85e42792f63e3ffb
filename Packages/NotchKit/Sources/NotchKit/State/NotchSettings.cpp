#include <NotchKit/State/NotchSettings.h>

#include <algorithm>

namespace NotchKit {

namespace {

using HubCore::UserDefaults;

namespace Key {
const QString displayMode = QStringLiteral("notch.displayMode");
const QString notificationOnly = QStringLiteral("notch.notificationOnly");
const QString hidesInFullscreen = QStringLiteral("notch.hidesInFullscreen");
const QString announcesNetworkChanges = QStringLiteral("notch.announcesNetworkChanges");
const QString checksInternet = QStringLiteral("notch.checksInternet");
const QString announcesDownloads = QStringLiteral("notch.announcesDownloads");
const QString announcesDeviceUsage = QStringLiteral("notch.announcesDeviceUsage");
const QString stripLayout = QStringLiteral("notch.stripLayout");
const QString stripOptions = QStringLiteral("notch.stripOptions");
const QString announcesPowerChanges = QStringLiteral("notch.announcesPowerChanges");
const QString openTrigger = QStringLiteral("notch.openTrigger");
const QString hoverDelay = QStringLiteral("notch.hoverDelay");
const QString motionStyle = QStringLiteral("notch.motionStyle");
const QString focusPeekLevel = QStringLiteral("notch.focusPeekLevel");
const QString focusHidesIndicators = QStringLiteral("notch.focusHidesIndicators");
const QString mutedModules = QStringLiteral("notch.mutedModules");
} // namespace Key

} // namespace

NotchSettings::NotchSettings(UserDefaults* defaults, QObject* parent) : QObject(parent), m_defaults(defaults)
{
    if (m_defaults)
        load();
}

void NotchSettings::load()
{
    const UserDefaults& d = *m_defaults;
    // A key that holds something that does not read as its setting is remembered, so its raw
    // value can be kept aside before it is first overwritten.
    const auto note = [&](const QString& key, bool readable) {
        if (!readable && d.contains(key))
            m_unreadableKeys.insert(key);
    };
    const auto readBool = [&](const QString& key, bool& field) {
        const auto value = d.boolValue(key);
        note(key, value.has_value());
        if (value)
            field = *value;
    };
    const auto readName = [&](const QString& key, auto& field, auto fromString) {
        const auto name = d.stringValue(key);
        const auto value = name ? fromString(*name) : std::nullopt;
        note(key, value.has_value());
        if (value)
            field = *value;
    };

    readName(Key::displayMode, m_displayMode, notchDisplayModeFromString);
    readBool(Key::notificationOnly, m_isNotificationOnly);
    readBool(Key::hidesInFullscreen, m_hidesInFullscreen);
    const auto muted = d.stringListValue(Key::mutedModules);
    note(Key::mutedModules, muted.has_value());
    if (muted)
        m_mutedModuleIDs = QSet<QString>(muted->begin(), muted->end());
    readBool(Key::announcesNetworkChanges, m_announcesNetworkChanges);
    readBool(Key::announcesPowerChanges, m_announcesPowerChanges);
    readBool(Key::checksInternet, m_checksInternet);
    readBool(Key::announcesDownloads, m_announcesDownloads);
    readBool(Key::announcesDeviceUsage, m_announcesDeviceUsage);
    readName(Key::openTrigger, m_openTrigger, islandOpenTriggerFromString);
    readName(Key::hoverDelay, m_hoverDelay, islandHoverDelayFromString);
    readName(Key::motionStyle, m_motionStyle, islandMotionStyleFromString);
    readName(Key::focusPeekLevel, m_focusPeekLevel, focusPeekLevelFromString);
    readBool(Key::focusHidesIndicators, m_focusHidesIndicators);

    const auto layoutData = d.dataValue(Key::stripLayout);
    auto layout = layoutData ? IslandStripLayout::fromJson(*layoutData)
                             : std::unexpected(IslandStripDecodingError::typeMismatch);
    note(Key::stripLayout, layout.has_value());
    if (layout)
        m_stripLayout = std::move(*layout);
    const auto optionsData = d.dataValue(Key::stripOptions);
    const auto options = optionsData ? IslandStripOptions::fromJson(*optionsData)
                                     : std::unexpected(IslandStripDecodingError::typeMismatch);
    note(Key::stripOptions, options.has_value());
    if (options)
        m_stripOptions = *options;
}

void NotchSettings::store(const QString& key, const std::optional<UserDefaults::Value>& value)
{
    if (!m_defaults)
        return;
    if (m_unreadableKeys.remove(key))
        m_defaults->preserveUnreadable(key, QStringLiteral("notch"));
    if (value)
        m_defaults->setValue(key, *value);
    else
        m_defaults->remove(key);
}

template <typename T>
void NotchSettings::assign(T& field, const T& value)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT changed();
}

void NotchSettings::setDisplayMode(NotchDisplayMode mode)
{
    store(Key::displayMode, UserDefaults::Value{toString(mode)});
    assign(m_displayMode, mode);
}

void NotchSettings::setNotificationOnly(bool on)
{
    store(Key::notificationOnly, UserDefaults::Value{on});
    assign(m_isNotificationOnly, on);
}

void NotchSettings::setHidesInFullscreen(bool on)
{
    store(Key::hidesInFullscreen, UserDefaults::Value{on});
    assign(m_hidesInFullscreen, on);
}

void NotchSettings::setAnnouncesNetworkChanges(bool on)
{
    store(Key::announcesNetworkChanges, UserDefaults::Value{on});
    assign(m_announcesNetworkChanges, on);
}

void NotchSettings::setChecksInternet(bool on)
{
    store(Key::checksInternet, UserDefaults::Value{on});
    assign(m_checksInternet, on);
}

void NotchSettings::setAnnouncesDownloads(bool on)
{
    store(Key::announcesDownloads, UserDefaults::Value{on});
    assign(m_announcesDownloads, on);
}

void NotchSettings::setAnnouncesDeviceUsage(bool on)
{
    store(Key::announcesDeviceUsage, UserDefaults::Value{on});
    assign(m_announcesDeviceUsage, on);
}

void NotchSettings::setDownloadsFolderUnreadable(bool unreadable) { assign(m_downloadsFolderUnreadable, unreadable); }

void NotchSettings::setStripLayout(const std::optional<IslandStripLayout>& layout)
{
    store(Key::stripLayout, layout ? std::optional(UserDefaults::Value{layout->toJson()}) : std::nullopt);
    assign(m_stripLayout, layout);
}

void NotchSettings::setStripOptions(const IslandStripOptions& options)
{
    // The standard options are the absence of the key.
    store(Key::stripOptions, options == IslandStripOptions::standard()
                                 ? std::nullopt
                                 : std::optional(UserDefaults::Value{options.toJson()}));
    assign(m_stripOptions, options);
}

void NotchSettings::setAnnouncesPowerChanges(bool on)
{
    store(Key::announcesPowerChanges, UserDefaults::Value{on});
    assign(m_announcesPowerChanges, on);
}

void NotchSettings::setOpenTrigger(IslandOpenTrigger trigger)
{
    store(Key::openTrigger, UserDefaults::Value{toString(trigger)});
    assign(m_openTrigger, trigger);
}

void NotchSettings::setHoverDelay(IslandHoverDelay delay)
{
    store(Key::hoverDelay, UserDefaults::Value{toString(delay)});
    assign(m_hoverDelay, delay);
}

void NotchSettings::setMotionStyle(IslandMotionStyle style)
{
    store(Key::motionStyle, UserDefaults::Value{toString(style)});
    assign(m_motionStyle, style);
}

void NotchSettings::setFocusPeekLevel(FocusPeekLevel level)
{
    store(Key::focusPeekLevel, UserDefaults::Value{toString(level)});
    assign(m_focusPeekLevel, level);
}

void NotchSettings::setFocusHidesIndicators(bool on)
{
    store(Key::focusHidesIndicators, UserDefaults::Value{on});
    assign(m_focusHidesIndicators, on);
}

void NotchSettings::storeMutedModules()
{
    QStringList sorted(m_mutedModuleIDs.begin(), m_mutedModuleIDs.end());
    std::ranges::sort(sorted);
    store(Key::mutedModules, UserDefaults::Value{sorted});
}

void NotchSettings::setMutedModuleIDs(const QSet<QString>& moduleIDs)
{
    const bool differs = moduleIDs != m_mutedModuleIDs;
    m_mutedModuleIDs = moduleIDs;
    storeMutedModules();
    if (differs)
        Q_EMIT changed();
}

void NotchSettings::setDebugForcesPill(bool on) { assign(m_debugForcesPill, on); }

void NotchSettings::setDebugReducesMotion(bool on) { assign(m_debugReducesMotion, on); }

IslandStripLayout NotchSettings::stripLayout(const QStringList& moduleIDs) const
{
    return m_stripLayout ? m_stripLayout->resolved(moduleIDs) : IslandStripLayout::standard(moduleIDs);
}

bool NotchSettings::showsActivities(const QString& moduleID) const { return !m_mutedModuleIDs.contains(moduleID); }

void NotchSettings::setShowsActivities(bool shows, const QString& moduleID)
{
    if (shows)
        m_mutedModuleIDs.remove(moduleID);
    else
        m_mutedModuleIDs.insert(moduleID);
    storeMutedModules();
    Q_EMIT changed();
}

} // namespace NotchKit
