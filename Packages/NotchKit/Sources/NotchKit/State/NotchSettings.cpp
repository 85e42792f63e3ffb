/*
 * Holds the island's settings in fields and mirrors the persistent ones to their keys.
 * Construction binds a typed setting to each key, then load() fills the fields once; after that
 * the getters read only the fields. The plain setters go through store(), which writes the key and
 * hands the value to assign(), where the field changes and changed() is sent. The memory-only
 * switches call assign() directly, while the strip settings, kept as JSON bytes, and the muted
 * modules, kept as a sorted list, have write paths of their own.
 */
#include <NotchKit/State/NotchSettings.h>

#include <algorithm>

namespace NotchKit {

namespace {

using HubCore::UserDefaults;

const QString logCategory = QStringLiteral("notch");

namespace Key {
// These strings are the storage format: under a renamed key, a value saved earlier would no longer
// be found.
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

// The default values here repeat the field initializers in the header, which apply when there is
// no store, so change both together. Strip layout, strip options and muted modules have no default
// here because load() must tell a missing key from a stored value.
NotchSettings::Stored::Stored(UserDefaults* defaults)
    : displayMode(defaults, Key::displayMode, logCategory, NotchDisplayMode::notchOnly)
    , notificationOnly(defaults, Key::notificationOnly, logCategory, false)
    , hidesInFullscreen(defaults, Key::hidesInFullscreen, logCategory, true)
    , announcesNetworkChanges(defaults, Key::announcesNetworkChanges, logCategory, true)
    , checksInternet(defaults, Key::checksInternet, logCategory, false)
    , announcesDownloads(defaults, Key::announcesDownloads, logCategory, false)
    , announcesDeviceUsage(defaults, Key::announcesDeviceUsage, logCategory, false)
    , stripLayout(defaults, Key::stripLayout, logCategory)
    , stripOptions(defaults, Key::stripOptions, logCategory)
    , announcesPowerChanges(defaults, Key::announcesPowerChanges, logCategory, true)
    , openTrigger(defaults, Key::openTrigger, logCategory, IslandOpenTrigger::hover)
    , hoverDelay(defaults, Key::hoverDelay, logCategory, IslandHoverDelay::quick)
    , motionStyle(defaults, Key::motionStyle, logCategory, IslandMotionStyle::lively)
    , focusPeekLevel(defaults, Key::focusPeekLevel, logCategory, FocusPeekLevel::all)
    , focusHidesIndicators(defaults, Key::focusHidesIndicators, logCategory, false)
    , mutedModules(defaults, Key::mutedModules, logCategory)
{
}

NotchSettings::NotchSettings(UserDefaults* defaults, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_stored(defaults)
{
    if (m_defaults)
        load();
}

void NotchSettings::load()
{
    m_displayMode = m_stored.displayMode.read();
    m_isNotificationOnly = m_stored.notificationOnly.read();
    m_hidesInFullscreen = m_stored.hidesInFullscreen.read();
    // A missing key leaves the set empty, so no module is muted; duplicates in a stored list
    // collapse.
    if (const auto muted = m_stored.mutedModules.stored())
        m_mutedModuleIDs = QSet<QString>(muted->begin(), muted->end());
    m_announcesNetworkChanges = m_stored.announcesNetworkChanges.read();
    m_announcesPowerChanges = m_stored.announcesPowerChanges.read();
    m_checksInternet = m_stored.checksInternet.read();
    m_announcesDownloads = m_stored.announcesDownloads.read();
    m_announcesDeviceUsage = m_stored.announcesDeviceUsage.read();
    m_openTrigger = m_stored.openTrigger.read();
    m_hoverDelay = m_stored.hoverDelay.read();
    m_motionStyle = m_stored.motionStyle.read();
    m_focusPeekLevel = m_stored.focusPeekLevel.read();
    m_focusHidesIndicators = m_stored.focusHidesIndicators.read();

    // Bytes that fromJson() rejects leave the field at none, so the standard layout is drawn, and
    // the setting is marked unreadable instead of being replaced here.
    if (const auto layoutData = m_stored.stripLayout.stored()) {
        if (auto layout = IslandStripLayout::fromJson(*layoutData))
            m_stripLayout = std::move(*layout);
        else
            m_stored.stripLayout.markUnreadable();
    }
    // Handled like the layout, except that the field then keeps the standard options.
    if (const auto optionsData = m_stored.stripOptions.stored()) {
        if (const auto options = IslandStripOptions::fromJson(*optionsData))
            m_stripOptions = *options;
        else
            m_stored.stripOptions.markUnreadable();
    }
}

template <typename T>
void NotchSettings::store(HubCore::Setting<T>& setting, T& field, const T& value)
{
    // Written before assign() emits, so a slot called directly by changed() finds the key already
    // updated.
    setting.write(value);
    assign(field, value);
}

template <typename T>
void NotchSettings::assign(T& field, const T& value)
{
    // Stops a slot that sets the same value again from causing endless signals. The field changes
    // before the signal, so the getters already give the new value inside a slot.
    if (field == value)
        return;
    field = value;
    Q_EMIT changed();
}

void NotchSettings::setDisplayMode(NotchDisplayMode mode) { store(m_stored.displayMode, m_displayMode, mode); }

void NotchSettings::setNotificationOnly(bool on) { store(m_stored.notificationOnly, m_isNotificationOnly, on); }

void NotchSettings::setHidesInFullscreen(bool on) { store(m_stored.hidesInFullscreen, m_hidesInFullscreen, on); }

void NotchSettings::setAnnouncesNetworkChanges(bool on)
{
    store(m_stored.announcesNetworkChanges, m_announcesNetworkChanges, on);
}

void NotchSettings::setChecksInternet(bool on) { store(m_stored.checksInternet, m_checksInternet, on); }

void NotchSettings::setAnnouncesDownloads(bool on) { store(m_stored.announcesDownloads, m_announcesDownloads, on); }

void NotchSettings::setAnnouncesDeviceUsage(bool on)
{
    store(m_stored.announcesDeviceUsage, m_announcesDeviceUsage, on);
}

void NotchSettings::setDownloadsFolderUnreadable(bool unreadable) { assign(m_downloadsFolderUnreadable, unreadable); }

// None removes the key, which brings back the standard layout. Unlike the options below, a layout
// equal to the standard one is still written.
void NotchSettings::setStripLayout(const std::optional<IslandStripLayout>& layout)
{
    if (layout)
        m_stored.stripLayout.write(layout->toJson());
    else
        m_stored.stripLayout.remove();
    assign(m_stripLayout, layout);
}

void NotchSettings::setStripOptions(const IslandStripOptions& options)
{
    // The standard options are the absence of the key.
    if (options == IslandStripOptions::standard())
        m_stored.stripOptions.remove();
    else
        m_stored.stripOptions.write(options.toJson());
    assign(m_stripOptions, options);
}

void NotchSettings::setAnnouncesPowerChanges(bool on)
{
    store(m_stored.announcesPowerChanges, m_announcesPowerChanges, on);
}

void NotchSettings::setOpenTrigger(IslandOpenTrigger trigger) { store(m_stored.openTrigger, m_openTrigger, trigger); }

void NotchSettings::setHoverDelay(IslandHoverDelay delay) { store(m_stored.hoverDelay, m_hoverDelay, delay); }

void NotchSettings::setMotionStyle(IslandMotionStyle style) { store(m_stored.motionStyle, m_motionStyle, style); }

void NotchSettings::setFocusPeekLevel(FocusPeekLevel level) { store(m_stored.focusPeekLevel, m_focusPeekLevel, level); }

void NotchSettings::setFocusHidesIndicators(bool on)
{
    store(m_stored.focusHidesIndicators, m_focusHidesIndicators, on);
}

// A QSet has no dependable iteration order, so sorting makes equal sets give equal stored lists:
// muting "b" and then "a" writes "a", "b". An empty set writes an empty list and does not remove
// the key.
void NotchSettings::storeMutedModules()
{
    QStringList sorted(m_mutedModuleIDs.begin(), m_mutedModuleIDs.end());
    std::ranges::sort(sorted);
    m_stored.mutedModules.write(sorted);
}

void NotchSettings::setMutedModuleIDs(const QSet<QString>& moduleIDs)
{
    // Compared before the assignment, since afterwards the two sets would be equal and changed()
    // would not be sent.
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

// Only muted ids are recorded, so a module that was not seen before shows its activities.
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
