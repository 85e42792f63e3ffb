#pragma once

#include <ModuleAudioMixer/Volume/VolumeKeyCatching.h>

#include <HubCore/Platform/Scheduler.h>

#include <QObject>

#include <functional>

namespace ModuleAudioMixer {

class MixerSettings;
class OutputVolumeSource;
class VolumeFeedback;

// Answers the volume keys itself while the module runs and both the volume peek and the
// takeover are switched on; waits (polling once a second) while the keys cannot be reached
// yet, and stays unavailable after a failed start until asked again. Main thread only.
class VolumeKeyControl : public QObject {
    Q_OBJECT
public:
    enum class State { off, needsAccess, active, unavailable };

    struct Environment {
        std::function<bool()> isTrusted;
        double trustCheckInterval = 1;

        // Trusted where an X11 display is reachable, and where there is no X11 session to wait
        // for (the start then fails and says the keys are unavailable).
        static Environment live();
    };

    // Everything given must outlive the control.
    VolumeKeyControl(MixerSettings& settings, VolumeKeyCatching& catcher, OutputVolumeSource& source,
                     VolumeFeedback& feedback, HubCore::Scheduler& scheduler, Environment environment,
                     QObject* parent = nullptr);
    ~VolumeKeyControl() override;

    State state() const { return m_state; }
    bool isRunning() const { return m_isRunning; }
    bool isWaitingForTrust() const { return m_trustTask.isPending(); }

    void start();
    void stop();
    void refresh();
    // Whether the key event is swallowed.
    bool handle(const VolumeKeyPress& press, double step);

    // The new level for an up or down press from `level` with step `step`.
    static double steppedLevel(VolumeKey key, double level, double step);

Q_SIGNALS:
    void stateChanged();

private:
    bool isWanted() const;
    void setState(State state);
    void waitForTrust();

    MixerSettings& m_settings;
    VolumeKeyCatching& m_catcher;
    OutputVolumeSource& m_source;
    VolumeFeedback& m_feedback;
    HubCore::Scheduler& m_scheduler;
    Environment m_environment;
    State m_state = State::off;
    bool m_isRunning = false;
    HubCore::ScheduledTask m_trustTask;
};

} // namespace ModuleAudioMixer
