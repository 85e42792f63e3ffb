#pragma once

#include <HubCore/Platform/Setting.h>
#include <HubCore/Platform/UserDefaults.h>

#include <QObject>
#include <QString>

#include <cstdint>

namespace ModuleTools {

// The tools module's three stored choices, shared by the focus timer, keep-awake and the views.
// Read once at creation; nothing is written until a setting is assigned, and then on every
// assignment. Main thread only.
class ToolsSettings : public QObject {
    Q_OBJECT
public:
    static QString focusSoundKey() { return QStringLiteral("tools.focusSound"); }
    static QString keepsDisplayOnKey() { return QStringLiteral("tools.keepsDisplayOn"); }
    static QString focusMinutesKey() { return QStringLiteral("tools.focusMinutes"); }

    // `defaults` must outlive the settings.
    explicit ToolsSettings(HubCore::UserDefaults& defaults, QObject* parent = nullptr);

    bool playsSoundWhenFocusEnds() const { return m_playsSoundWhenFocusEnds; }
    bool keepsDisplayOn() const { return m_keepsDisplayOn; }
    // One of the focus presets when read back from the store; a setter may put anything here.
    std::int64_t focusMinutes() const { return m_focusMinutes; }

    // Each writes its key on every call and tells observers only when the value changed. No
    // range check: the card only offers the presets.
    void setPlaysSoundWhenFocusEnds(bool on);
    void setKeepsDisplayOn(bool on);
    void setFocusMinutes(std::int64_t minutes);

    HubCore::UserDefaults& defaults() const { return m_defaults; }

Q_SIGNALS:
    void playsSoundWhenFocusEndsChanged();
    void keepsDisplayOnChanged();
    void focusMinutesChanged();

private:
    HubCore::UserDefaults& m_defaults;
    HubCore::Setting<bool> m_focusSound;
    HubCore::Setting<bool> m_keepsDisplayOnSetting;
    HubCore::Setting<std::int64_t> m_focusMinutesSetting;
    bool m_playsSoundWhenFocusEnds = true;
    bool m_keepsDisplayOn = true;
    std::int64_t m_focusMinutes = 25;
};

} // namespace ModuleTools
