/*
 * Keeps three user choices in memory and in the defaults store. Creation reads each one into a
 * plain member that the getters return, and each setter hands that member to its stored setting,
 * which saves the value and says whether it changed, so the change signal goes out only then.
 */
#include <ModuleTools/Models/ToolsSettings.h>

#include <ModuleTools/Monitoring/FocusTimer.h>

#include <algorithm>

namespace ModuleTools {

namespace {
const QString logCategory = QStringLiteral("tools");
constexpr std::int64_t defaultFocusMinutes = 25;
} // namespace

ToolsSettings::ToolsSettings(HubCore::UserDefaults& defaults, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_focusSound(defaults, focusSoundKey(), logCategory, true)
    , m_keepsDisplayOnSetting(defaults, keepsDisplayOnKey(), logCategory, true)
    , m_focusMinutesSetting(defaults, focusMinutesKey(), logCategory, defaultFocusMinutes)
{
    m_playsSoundWhenFocusEnds = m_focusSound.read();
    m_keepsDisplayOn = m_keepsDisplayOnSetting.read();

    // A number that is no preset reads as the default, and is no unreadable value.
    const std::int64_t read = m_focusMinutesSetting.stored().value_or(0);
    const auto& presets = FocusTimer::presets;
    // A stored 30 is not among 5, 15, 25 and 50, so it reads as 25; no stored number arrives here
    // as 0 and falls back the same way.
    m_focusMinutes = std::find(presets.begin(), presets.end(), read) != presets.end() ? read : defaultFocusMinutes;
}

void ToolsSettings::setPlaysSoundWhenFocusEnds(bool on)
{
    if (m_focusSound.assign(m_playsSoundWhenFocusEnds, on))
        Q_EMIT playsSoundWhenFocusEndsChanged();
}

void ToolsSettings::setKeepsDisplayOn(bool on)
{
    if (m_keepsDisplayOnSetting.assign(m_keepsDisplayOn, on))
        Q_EMIT keepsDisplayOnChanged();
}

void ToolsSettings::setFocusMinutes(std::int64_t minutes)
{
    if (m_focusMinutesSetting.assign(m_focusMinutes, minutes))
        Q_EMIT focusMinutesChanged();
}

} // namespace ModuleTools
