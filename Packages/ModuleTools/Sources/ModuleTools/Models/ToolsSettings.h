#pragma once

#include <HubCore/Platform/UserDefaults.h>

#include <QObject>
#include <QSet>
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
    bool readBool(const QString& key, bool fallback);
    // Copies a value that could not be read aside before its key is first written over.
    void keepUnreadable(const QString& key);

    HubCore::UserDefaults& m_defaults;
    bool m_playsSoundWhenFocusEnds = true;
    bool m_keepsDisplayOn = true;
    std::int64_t m_focusMinutes = 25;
    QSet<QString> m_unreadableKeys;
};

} // namespace ModuleTools
