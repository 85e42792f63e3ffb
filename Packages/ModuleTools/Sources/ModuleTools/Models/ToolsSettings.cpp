#include <ModuleTools/Models/ToolsSettings.h>

#include <ModuleTools/Models/FocusTimer.h>

#include <algorithm>

namespace ModuleTools {

namespace {
const QString logCategory = QStringLiteral("tools");
constexpr std::int64_t defaultFocusMinutes = 25;
} // namespace

ToolsSettings::ToolsSettings(HubCore::UserDefaults& defaults, QObject* parent) : QObject(parent), m_defaults(defaults)
{
    m_playsSoundWhenFocusEnds = readBool(focusSoundKey(), true);
    m_keepsDisplayOn = readBool(keepsDisplayOnKey(), true);

    const auto minutes = m_defaults.integerValue(focusMinutesKey());
    if (!minutes && m_defaults.contains(focusMinutesKey()))
        m_unreadableKeys.insert(focusMinutesKey());
    const auto& presets = FocusTimer::presets;
    const std::int64_t read = minutes.value_or(0);
    m_focusMinutes = std::find(presets.begin(), presets.end(), read) != presets.end() ? read : defaultFocusMinutes;
}

bool ToolsSettings::readBool(const QString& key, bool fallback)
{
    const auto value = m_defaults.boolValue(key);
    if (!value && m_defaults.contains(key))
        m_unreadableKeys.insert(key);
    return value.value_or(fallback);
}

void ToolsSettings::keepUnreadable(const QString& key)
{
    if (m_unreadableKeys.remove(key))
        m_defaults.preserveUnreadable(key, logCategory);
}

void ToolsSettings::setPlaysSoundWhenFocusEnds(bool on)
{
    const bool changed = m_playsSoundWhenFocusEnds != on;
    m_playsSoundWhenFocusEnds = on;
    keepUnreadable(focusSoundKey());
    m_defaults.setBool(focusSoundKey(), on);
    if (changed)
        Q_EMIT playsSoundWhenFocusEndsChanged();
}

void ToolsSettings::setKeepsDisplayOn(bool on)
{
    const bool changed = m_keepsDisplayOn != on;
    m_keepsDisplayOn = on;
    keepUnreadable(keepsDisplayOnKey());
    m_defaults.setBool(keepsDisplayOnKey(), on);
    if (changed)
        Q_EMIT keepsDisplayOnChanged();
}

void ToolsSettings::setFocusMinutes(std::int64_t minutes)
{
    const bool changed = m_focusMinutes != minutes;
    m_focusMinutes = minutes;
    keepUnreadable(focusMinutesKey());
    m_defaults.setInteger(focusMinutesKey(), minutes);
    if (changed)
        Q_EMIT focusMinutesChanged();
}

} // namespace ModuleTools
