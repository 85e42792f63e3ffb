#pragma once

#include <NotchKit/Status/BatteryState.h>

#include <QObject>
#include <QString>

#include <optional>

namespace NotchKit {

class ActivityPosting;
class NotchActivity;

// Turns battery states into a peek when the machine is plugged in or unplugged, and keeps the
// latest state for the power peek. The first state after a start or a reset, and any state
// that only moves the level or the charging, is never announced; neither is a plug change while
// suspended. Main thread.
class PowerAnnouncer final : public QObject {
    Q_OBJECT
public:
    static inline const QString moduleID = QStringLiteral("power");

    // `poster` must outlive the announcer.
    explicit PowerAnnouncer(ActivityPosting& poster, QObject* parent = nullptr);

    // None until a state with a battery came, and again after one without.
    const std::optional<BatteryState>& battery() const { return m_battery; }
    bool isSuspended() const { return m_isSuspended; }
    // Quiet from sleep until the wake grace has run out; set by the coordinator.
    void setSuspended(bool suspended) { m_isSuspended = suspended; }

    void update(const std::optional<BatteryState>& state);
    // Forgets the battery and the plug; the suspended mark stays.
    void reset();

Q_SIGNALS:
    // `battery()` changed.
    void changed();

private:
    void announce(const BatteryState& state);
    // The peek announcing `state`, its content following this announcer.
    NotchActivity activity(const BatteryState& state);

    ActivityPosting& m_poster;
    std::optional<BatteryState> m_battery;
    std::optional<bool> m_wasPluggedIn;
    bool m_isSuspended = false;
};

} // namespace NotchKit
