/*
 * Keeps the mixer's levels, mutes, names and flags in memory and writes each change through to the
 * user defaults. The constructor loads everything once; later reads use only the fields. A level
 * of 1.0 is normally represented by having no entry, and a name is kept for an app while it is
 * adjusted. Most setters replace a whole map or set, store it and then signal, and the per-app
 * methods build on them. Boosted levels depend on a flag that `level` applies at reading time.
 */
#include <ModuleAudioMixer/Models/MixerSettings.h>

#include <QCollator>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace ModuleAudioMixer {

namespace {

const QString logCategory = QStringLiteral("audioMixer");

// Nothing stored gives no object and leaves the setting unmarked. Bytes that do not parse, or
// whose root is not an object, also give none but mark the setting unreadable.
std::optional<QJsonObject> storedObject(HubCore::Setting<QByteArray>& setting)
{
    const auto data = setting.stored();
    if (!data)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        setting.markUnreadable();
        return std::nullopt;
    }
    return document.object();
}

QByteArray encoded(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

// By Unicode code points, as the stored array is sorted.
bool codePointLess(const QString& a, const QString& b)
{
    // QString's own order goes by UTF-16 units, where U+1F600 (first unit D83D) sorts before
    // U+FF21. By code points it comes after.
    const QList<uint> x = a.toUcs4();
    const QList<uint> y = b.toUcs4();
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end());
}

} // namespace

MixerSettings::MixerSettings(HubCore::UserDefaults& defaults, QObject* parent)
    : QObject(parent)
    , m_levelsSetting(defaults, levelsKey(), logCategory)
    , m_mutedSetting(defaults, mutedKey(), logCategory)
    , m_namesSetting(defaults, namesKey(), logCategory)
    , m_allowsBoostSetting(defaults, allowsBoostKey(), logCategory, false)
    , m_captureConfirmedSetting(defaults, captureConfirmedKey(), logCategory, false)
    , m_showsSoundBarsSetting(defaults, showsSoundBarsKey(), logCategory, true)
    , m_showsVolumeFeedbackSetting(defaults, showsVolumeFeedbackKey(), logCategory, true)
    , m_hidesSystemVolumeIndicatorSetting(defaults, hidesSystemVolumeIndicatorKey(), logCategory, false)
    , m_showsNowPlayingSetting(defaults, showsNowPlayingKey(), logCategory, true)
    , m_announcesTrackChangesSetting(defaults, announcesTrackChangesKey(), logCategory, true)
{
    // One value that is not a number makes the whole map unread; values out of range are dropped.
    if (const auto object = storedObject(m_levelsSetting)) {
        // Values gather in a local map that replaces `m_levels` only if every one was a number, so
        // a bad entry never leaves it half filled.
        bool allNumbers = true;
        std::map<QString, double> read;
        for (auto it = object->begin(); it != object->end(); ++it) {
            if (!it.value().isDouble()) {
                allNumbers = false;
                break;
            }
            const double level = it.value().toDouble();
            // The limit is the boosted one whatever the boost flag says, because the flag is read
            // further down and `level` caps the result anyway.
            if (std::isfinite(level) && level >= 0 && level <= maxBoostedLevel)
                read.emplace(it.key(), level);
        }
        if (allNumbers)
            m_levels = std::move(read);
        // Dropped values show as a difference in size: {"a": 0.5, "b": -1} keeps one level of two,
        // so "a" is used and the setting is still marked.
        if (!allNumbers || m_levels.size() != std::size_t(object->size()))
            m_levelsSetting.markUnreadable();
    }

    if (const auto muted = m_mutedSetting.stored())
        m_mutedApps = QSet<QString>(muted->begin(), muted->end());

    if (const auto object = storedObject(m_namesSetting)) {
        std::map<QString, QString> read;
        bool allStrings = true;
        for (auto it = object->begin(); it != object->end() && allStrings; ++it) {
            // The first value that is not a string ends the loop. The empty text added for it does
            // not matter, as the whole map is then discarded.
            allStrings = it.value().isString();
            read.emplace(it.key(), it.value().toString());
        }
        if (allStrings)
            m_names = std::move(read);
        else
            m_namesSetting.markUnreadable();
    }

    m_allowsBoost = m_allowsBoostSetting.read();
    m_captureConfirmed = m_captureConfirmedSetting.read();
    m_showsSoundBars = m_showsSoundBarsSetting.read();
    m_showsVolumeFeedback = m_showsVolumeFeedbackSetting.read();
    m_hidesSystemVolumeIndicator = m_hidesSystemVolumeIndicatorSetting.read();
    m_showsNowPlaying = m_showsNowPlayingSetting.read();
    m_announcesTrackChanges = m_announcesTrackChangesSetting.read();
}

void MixerSettings::setLevels(const std::map<QString, double>& levels)
{
    // Decides only the signal; the write below is made either way. Levels are stored as given,
    // without a range check, which is why `level` checks on reading.
    const bool differs = levels != m_levels;
    m_levels = levels;
    QJsonObject object;
    for (const auto& [id, level] : m_levels)
        object.insert(id, level);
    m_levelsSetting.write(encoded(object));
    if (differs)
        Q_EMIT changed();
}

void MixerSettings::setMutedApps(const QSet<QString>& muted)
{
    const bool differs = muted != m_mutedApps;
    m_mutedApps = muted;
    QStringList sorted(m_mutedApps.begin(), m_mutedApps.end());
    // A QSet has no fixed order, so sorting makes equal sets store equal arrays.
    std::sort(sorted.begin(), sorted.end(), codePointLess);
    m_mutedSetting.write(sorted);
    if (differs)
        Q_EMIT changed();
}

void MixerSettings::setNames(const std::map<QString, QString>& names)
{
    const bool differs = names != m_names;
    m_names = names;
    QJsonObject object;
    for (const auto& [id, name] : m_names)
        object.insert(id, name);
    m_namesSetting.write(encoded(object));
    if (differs)
        Q_EMIT changed();
}

void MixerSettings::setFlag(HubCore::Setting<bool>& setting, bool& field, bool on)
{
    if (setting.assign(field, on))
        Q_EMIT changed();
}

void MixerSettings::setAllowsBoost(bool on)
{
    // Set before the levels are trimmed, so a listener to this first signal already reads levels
    // capped at 1.0.
    setFlag(m_allowsBoostSetting, m_allowsBoost, on);
    if (on)
        return;
    std::map<QString, double> trimmed;
    for (const auto& [id, level] : m_levels)
        if (std::min(level, 1.0) != 1.0)
            trimmed.emplace(id, level);
    setLevels(trimmed);
}

void MixerSettings::setShowsSoundBars(bool on) { setFlag(m_showsSoundBarsSetting, m_showsSoundBars, on); }
void MixerSettings::setShowsVolumeFeedback(bool on)
{
    setFlag(m_showsVolumeFeedbackSetting, m_showsVolumeFeedback, on);
}
void MixerSettings::setShowsNowPlaying(bool on) { setFlag(m_showsNowPlayingSetting, m_showsNowPlaying, on); }
void MixerSettings::setAnnouncesTrackChanges(bool on)
{
    setFlag(m_announcesTrackChangesSetting, m_announcesTrackChanges, on);
}
void MixerSettings::setHidesSystemVolumeIndicator(bool on)
{
    setFlag(m_hidesSystemVolumeIndicatorSetting, m_hidesSystemVolumeIndicator, on);
}
void MixerSettings::setCaptureConfirmed(bool on) { setFlag(m_captureConfirmedSetting, m_captureConfirmed, on); }

double MixerSettings::level(const QString& appID) const
{
    const auto found = m_levels.find(appID);
    if (found == m_levels.end())
        return 1;
    // The map can be assigned whole, so nothing in it is trusted to be in range.
    const double stored = found->second;
    // Must come before the clamp, whose comparisons are all false for NaN and would let it
    // through.
    if (std::isnan(stored))
        return 1;
    // With boost off, a stored 1.5 reads as 1.0, though its entry stays in the map.
    return std::clamp(stored, 0.0, m_allowsBoost ? maxBoostedLevel : 1.0);
}

QString MixerSettings::name(const QString& appID) const
{
    const auto found = m_names.find(appID);
    return found == m_names.end() ? appID : found->second;
}

// Uses the level as `level` gives it, so a stored 1.5 with boost off does not count as adjusted.
bool MixerSettings::isAdjusted(const QString& appID) const { return isMuted(appID) || level(appID) != 1.0; }

void MixerSettings::setLevel(double level, const QString& appID)
{
    // NaN and both infinities become the normal level. This comes first, or negative infinity
    // would turn into silence below.
    if (!std::isfinite(level))
        level = 1;
    // Also turns negative zero into plain zero.
    if (level <= 0)
        level = 0;
    level = std::min(level, m_allowsBoost ? maxBoostedLevel : 1.0);
    std::map<QString, double> levels = m_levels;
    // Compared after capping, so 1.5 with boost off becomes 1.0 and removes the entry instead of
    // storing it.
    if (level == 1.0)
        levels.erase(appID);
    else
        levels[appID] = level;
    m_levels = std::move(levels);
    QJsonObject object;
    for (const auto& [id, value] : m_levels)
        object.insert(id, value);
    m_levelsSetting.write(encoded(object));
    // Unlike `setLevels`, this signals on every call, even for an unchanged level.
    Q_EMIT changed();
    // Has to follow the new level, since it asks `isAdjusted`. Listeners to the signal above can
    // still read the old name, and dropping it signals again.
    forgetNameIfUnused(appID);
}

void MixerSettings::setMuted(bool muted, const QString& appID)
{
    QSet<QString> set = m_mutedApps;
    if (muted)
        set.insert(appID);
    else
        set.remove(appID);
    setMutedApps(set);
    forgetNameIfUnused(appID);
}

void MixerSettings::forgetNameIfUnused(const QString& appID)
{
    // An app that is muted, or has a level other than 1, keeps its name: unmuting one at 0.5
    // leaves it in place.
    if (isAdjusted(appID))
        return;
    std::map<QString, QString> names = m_names;
    names.erase(appID);
    setNames(names);
}

// Each of the three setters signals for itself, so a listener can run while the level is gone but
// the mute or name is still there.
void MixerSettings::reset(const QString& appID)
{
    std::map<QString, double> levels = m_levels;
    levels.erase(appID);
    setLevels(levels);
    QSet<QString> muted = m_mutedApps;
    muted.remove(appID);
    setMutedApps(muted);
    std::map<QString, QString> names = m_names;
    names.erase(appID);
    setNames(names);
}

// Clears only what is kept per app; the flags stay as they are.
void MixerSettings::resetAll()
{
    setLevels({});
    setMutedApps({});
    setNames({});
}

bool MixerSettings::adopt(const QString& appID, const QString& legacyID)
{
    const auto stores = [this](const QString& id) { return m_levels.contains(id) || m_mutedApps.contains(id); };
    // Settings already held under the new id win, and the old ones then stay where they are. A
    // name alone does not count as a setting here.
    if (appID == legacyID || stores(appID) || !stores(legacyID))
        return false;
    if (const auto level = m_levels.find(legacyID); level != m_levels.end()) {
        std::map<QString, double> levels = m_levels;
        levels.erase(legacyID);
        // `level` points into `m_levels`, so the old entry is erased from a copy and the value
        // read before `setLevels` replaces the map. With 0.4 under the old id, the new id ends
        // with 0.4 and the old one has no entry.
        levels[appID] = level->second;
        setLevels(levels);
    }
    if (m_mutedApps.contains(legacyID)) {
        QSet<QString> muted = m_mutedApps;
        muted.remove(legacyID);
        muted.insert(appID);
        setMutedApps(muted);
    }
    // The name is dropped, not moved; `remember` stores the current one under the new id when
    // given the app while it is adjusted.
    if (m_names.contains(legacyID)) {
        std::map<QString, QString> names = m_names;
        names.erase(legacyID);
        setNames(names);
    }
    return true;
}

void MixerSettings::remember(const std::vector<AudioApp>& apps)
{
    for (const AudioApp& app : apps) {
        if (!isAdjusted(app.id))
            continue;
        const auto found = m_names.find(app.id);
        // Skips an unchanged name, so repeated calls with the same apps neither write nor signal.
        if (found != m_names.end() && found->second == app.name)
            continue;
        std::map<QString, QString> names = m_names;
        names[app.id] = app.name;
        setNames(names);
    }
}

QStringList MixerSettings::adjustedAppIDs() const
{
    // A set, so an app both muted and with its own level is listed once.
    QSet<QString> ids = m_mutedApps;
    for (const auto& [id, level] : m_levels)
        ids.insert(id);
    QStringList adjusted;
    for (const QString& id : ids)
        if (isAdjusted(id))
            adjusted << id;
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(adjusted.begin(), adjusted.end(),
              [&](const QString& a, const QString& b) { return collator.compare(name(a), name(b)) < 0; });
    return adjusted;
}

} // namespace ModuleAudioMixer
