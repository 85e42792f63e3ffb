#pragma once

#include <HubCore/Platform/Scheduler.h>

#include <QDateTime>
#include <QObject>

#include <array>
#include <cstdint>
#include <functional>
#include <variant>

namespace NotchKit {
class ActivityPosting;
class NotchActivity;
} // namespace NotchKit

namespace ModuleTools {

class ToolsSettings;

// One focus countdown of a fixed length that the user starts, pauses, resumes and stops. Its end
// is one task on the scheduler's continuous clock, so a countdown whose end falls in a suspend
// finishes on resume; the wall-clock end date is what the views show. A finished countdown plays
// the end sound (when the setting asks) and posts the "Focus time is up" peek. Not persisted.
// Main thread only.
class FocusTimer : public QObject {
    Q_OBJECT
public:
    struct Running {
        QDateTime endsAt;
        friend bool operator==(const Running&, const Running&) = default;
    };
    struct Paused {
        // Seconds left, never below 0.
        double remaining = 0;
        friend bool operator==(const Paused&, const Paused&) = default;
    };
    struct Idle {
        friend bool operator==(const Idle&, const Idle&) = default;
    };
    using State = std::variant<Running, Paused, Idle>;

    // The lengths offered, in minutes.
    static constexpr std::array<std::int64_t, 4> presets{5, 15, 25, 50};

    using PlaySound = std::function<void()>;

    // `settings`, `poster` and `scheduler` must outlive the timer. `playSound` plays the end
    // sound; it may be empty (then nothing plays).
    FocusTimer(ToolsSettings& settings, NotchKit::ActivityPosting& poster, HubCore::Scheduler& scheduler,
               PlaySound playSound, QObject* parent = nullptr);
    ~FocusTimer() override;

    const State& state() const { return m_state; }
    bool isIdle() const { return std::holds_alternative<Idle>(m_state); }
    // Seconds; the full length of the current or last countdown, 0 until the first start.
    double length() const { return m_length; }
    ToolsSettings& settings() const { return m_settings; }

    // Starts a countdown of the selected length, writing the selection again.
    void start();
    // From running only.
    void pause();
    // From paused only; the length stays, so the progress goes on where it stopped.
    void resume();
    // Back to idle with neither sound nor peek; the length stays.
    void stop();
    // The share of the countdown spent at `date`, 0 to 1.
    double progress(const QDateTime& date) const;

    // The completed length in whole minutes, halves away from zero.
    static std::int64_t completedMinutes(double lengthSeconds);
    // "Focus time is up" and, from one minute on, the length: the peek a finished countdown posts.
    static NotchKit::NotchActivity makeEndActivity(std::int64_t minutes);

Q_SIGNALS:
    void stateChanged();
    void lengthChanged();

private:
    void run(double seconds);
    void finish();
    void setState(State state);
    void setLength(double seconds);

    ToolsSettings& m_settings;
    NotchKit::ActivityPosting& m_poster;
    HubCore::Scheduler& m_scheduler;
    PlaySound m_playSound;
    State m_state = Idle{};
    double m_length = 0;
    // The end on the continuous clock: what is left is measured there, never on the wall clock,
    // which may be set while a countdown runs.
    double m_deadline = 0;
    HubCore::ScheduledTask m_finishTask;
};

} // namespace ModuleTools
