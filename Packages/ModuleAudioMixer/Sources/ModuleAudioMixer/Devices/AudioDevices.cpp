/*
 * Holds the outputs, the default output and the default input as last read from the device system.
 * Reads go through `refresh`, which compares, stores and signals. The setters write to the system
 * first and then refresh, so the held state comes from a read-back and not from the requested
 * value. `start` ties `refresh` to the system's change handler until `stop` or destruction.
 */
#include <ModuleAudioMixer/Devices/AudioDevices.h>

#include <HubCore/Logging/HubLog.h>

#include <QPointer>

namespace ModuleAudioMixer {

AudioDevices::AudioDevices(std::shared_ptr<AudioDeviceSystem> system, QObject* parent)
    : QObject(parent)
    , m_system(std::move(system))
{
}

AudioDevices::~AudioDevices()
{
    if (m_isObserving)
        m_system->stopObserving();
}

void AudioDevices::refresh()
{
    bool changedAny = false;
    auto outputs = m_system->outputDevices();
    if (outputs != m_outputs) {
        m_outputs = std::move(outputs);
        changedAny = true;
    }
    const auto current = m_system->defaultOutputID();
    if (current != m_currentOutputID) {
        m_currentOutputID = current;
        changedAny = true;
    }
    auto input = m_system->defaultInput();
    if (input != m_input) {
        m_input = std::move(input);
        changedAny = true;
    }
    // Signals once, after all three values are stored, so a listener never sees a new list beside
    // an old default.
    if (changedAny)
        Q_EMIT changed();
}

bool AudioDevices::selectOutput(std::uint32_t id)
{
    if (m_currentOutputID == id)
        return true;
    const bool ok = m_system->setDefaultOutput(id);
    if (!ok)
        qCCritical(HubCore::HubLog::logger(QStringLiteral("audioMixer"))) << "Could not switch the sound output";
    // Runs after a failure too, since the held state may be what was out of date.
    refresh();
    return ok;
}

bool AudioDevices::setMicrophoneMuted(bool muted)
{
    if (!m_input || !m_input->isMuted)
        return false;
    if (!m_system->setDefaultInputMuted(muted)) {
        qCCritical(HubCore::HubLog::logger(QStringLiteral("audioMixer"))) << "Could not change the microphone's mute";
        refresh();
        return false;
    }
    refresh();
    // A successful write is not enough: this is false if the input has gone or reads back with the
    // other state.
    return m_input && m_input->isMuted == muted;
}

bool AudioDevices::toggleMicrophone()
{
    // Held as unmuted gives a target of true. With no mute state the target is also true, but
    // `setMicrophoneMuted` then refuses it and returns false.
    const bool target = (m_input && m_input->isMuted) ? !*m_input->isMuted : true;
    return setMicrophoneMuted(target);
}

void AudioDevices::start()
{
    if (m_isObserving)
        return;
    m_isObserving = true;
    // The system is shared and may outlive this object, so a late call finds a null pointer and
    // does nothing.
    m_system->startObserving([self = QPointer<AudioDevices>(this)] {
        if (self)
            self->refresh();
    });
    // Reads after observing has begun, so a change between the two steps is not missed.
    refresh();
}

void AudioDevices::stop()
{
    if (!m_isObserving)
        return;
    m_isObserving = false;
    m_system->stopObserving();
}

} // namespace ModuleAudioMixer
