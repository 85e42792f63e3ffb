#pragma once

#include <HubCore/Platform/Scheduler.h>

#include <QDateTime>
#include <QObject>

#include <array>
#include <cstdint>
#include <optional>

namespace NotchKit {
class ActivityPosting;
class NotchActivity;
} // namespace NotchKit

namespace ModuleTools {

class SleepBlocking;
class ToolsSettings;

// The keep-awake switch: holds the system awake for a chosen time or until turned off. A timed
// keep-awake ends with one task on the scheduler's continuous clock (so an end that falls in a
// suspend comes at resume) and a low-priority peek. The blocker answers later: until it does,
// the switch shows what it showed before, and the answer of a request that a newer one or a stop
// replaced is never taken. Not persisted. Main thread only.
class KeepAwake : public QObject {
    Q_OBJECT
public:
    // Seconds; none is until turned off.
    using Length = std::optional<double>;
    // 30 minutes, 1 hour, 2 hours and until turned off.
    static constexpr std::array<Length, 4> choices{Length(1800.0), Length(3600.0), Length(7200.0), std::nullopt};

    // `blocker`, `settings`, `poster` and `scheduler` must outlive the switch.
    KeepAwake(SleepBlocking& blocker, ToolsSettings& settings, NotchKit::ActivityPosting& poster,
              HubCore::Scheduler& scheduler, QObject* parent = nullptr);
    ~KeepAwake() override;

    bool isActive() const { return m_isActive; }
    // When a timed keep-awake ends; none while off and while on until turned off.
    const std::optional<QDateTime>& endsAt() const { return m_endsAt; }
    // Whether the system refused the last hold asked for.
    bool wasRefused() const { return m_wasRefused; }
    // The length of the last keep-awake that was granted; it outlives that keep-awake.
    const Length& choice() const { return m_choice; }

    // On for `length` (a negative or unknown one ends at once), or until turned off, once the
    // hold is granted; the length runs from then. A new length replaces a running one. A refusal
    // leaves it off with nothing held.
    void start(Length length);
    // Off at once, without a peek; a hold still being asked for is given back when it comes.
    void stop();
    // After the display setting changed: while on, asks for a hold of the new kind; while a
    // start is being asked for, asks again with the new kind. A refusal keeps the hold there was
    // and reports the refusal.
    void settingsChanged();
    // Whether a start or a change waits for the blocker's answer.
    bool isAsking() const { return m_asking.has_value(); }

    // "The computer can sleep again": the peek a timed keep-awake posts when it runs out.
    static NotchKit::NotchActivity makeEndActivity();

Q_SIGNALS:
    void isActiveChanged();
    void endsAtChanged();
    void wasRefusedChanged();
    void choiceChanged();

private:
    struct Asking {
        // The start's length; none for a change of the display setting.
        std::optional<Length> start;
    };

    void started(Length length, bool granted);
    void finish();
    void setActive(bool active);
    void setEndsAt(std::optional<QDateTime> date);
    void setWasRefused(bool refused);
    void setChoice(Length length);

    SleepBlocking& m_blocker;
    ToolsSettings& m_settings;
    NotchKit::ActivityPosting& m_poster;
    HubCore::Scheduler& m_scheduler;
    bool m_isActive = false;
    std::optional<QDateTime> m_endsAt;
    bool m_wasRefused = false;
    Length m_choice;
    HubCore::ScheduledTask m_endTask;
    std::optional<Asking> m_asking;
    // Numbers the requests to the blocker; only the newest one's answer is taken.
    std::uint64_t m_request = 0;
};

} // namespace ModuleTools
