#pragma once

#include <HubCore/Platform/Scheduler.h>

#include <QDateTime>
#include <QObject>

#include <array>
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
// suspend comes at resume) and a low-priority peek. Not persisted. Main thread only.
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

    // On for `length` (a negative or unknown one ends at once), or until turned off; a new length
    // replaces a running one. A refusal leaves it off with nothing held.
    void start(Length length);
    // Off at once, without a peek.
    void stop();
    // After the display setting changed: while on, asks for a hold of the new kind. A refusal
    // keeps the hold there was and reports the refusal.
    void settingsChanged();

    // "The computer can sleep again": the peek a timed keep-awake posts when it runs out.
    static NotchKit::NotchActivity makeEndActivity();

Q_SIGNALS:
    void isActiveChanged();
    void endsAtChanged();
    void wasRefusedChanged();
    void choiceChanged();

private:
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
};

} // namespace ModuleTools
