/*
 * Answers the device model's questions from a PulseConnection, turning its sinks and sources into
 * `AudioDevice` values. The server names its defaults by string while the model uses indexes, so
 * the methods translate between the two in both directions. Input calls share `defaultSource`,
 * which rejects monitors. Change notices pass through a single observer registered on the
 * connection, which forwards to the stored handler.
 */
#include <ModuleAudioMixer/Devices/PulseAudioDeviceSystem.h>

#include <pulse/def.h>

namespace ModuleAudioMixer {

namespace {

const QString tapPrefix = QStringLiteral("com.tessmerrow.brimvale.tap.");

AudioDevice deviceOf(std::uint32_t index, const QString& uid, const std::optional<QString>& description,
                     AudioDevice::Kind kind)
{
    // A device without a description shows its uid as its name.
    return AudioDevice{index, uid, description.value_or(uid), kind};
}

} // namespace

PulseAudioDeviceSystem::PulseAudioDeviceSystem(std::shared_ptr<PulseConnection> connection)
    : m_connection(std::move(connection))
{
}

// The registered observer captures `this`, so it has to be removed before the object goes.
PulseAudioDeviceSystem::~PulseAudioDeviceSystem() { stopObserving(); }

AudioDevice::Kind PulseAudioDeviceSystem::kindOf(const PulseConnection::Sink& sink)
{
    using Kind = AudioDevice::Kind;
    // Tested before the port type, so a Bluetooth sink with a headset port is wireless and not
    // headphones.
    if (sink.bus == QStringLiteral("bluetooth"))
        return Kind::wireless;
    if (sink.isRaop)
        return Kind::airPlay;
    if (sink.portType) {
        switch (*sink.portType) {
        case PA_DEVICE_PORT_TYPE_HEADPHONES:
        case PA_DEVICE_PORT_TYPE_HEADSET: return Kind::headphones;
        case PA_DEVICE_PORT_TYPE_SPEAKER: return Kind::speakers;
        case PA_DEVICE_PORT_TYPE_HDMI: return Kind::display;
        // Other port types decide nothing and fall to the hardware check: a line port on a
        // hardware sink ends as `other`.
        default: break;
        }
    }
    if (!sink.isHardware)
        return Kind::virtualDevice;
    return Kind::other;
}

AudioDevice::Kind PulseAudioDeviceSystem::kindOf(const PulseConnection::Source& source)
{
    if (source.bus == QStringLiteral("bluetooth"))
        return AudioDevice::Kind::wireless;
    return source.isHardware ? AudioDevice::Kind::other : AudioDevice::Kind::virtualDevice;
}

std::vector<AudioDevice> PulseAudioDeviceSystem::outputDevices()
{
    std::vector<AudioDevice> list;
    for (const auto& [index, sink] : m_connection->sinks()) {
        // Nameless sinks are left out because the name serves as uid and is what
        // `setDefaultOutput` sends. Sinks carrying the tap prefix are not offered as outputs.
        if (sink.name.isEmpty() || sink.name.startsWith(tapPrefix))
            continue;
        list.push_back(deviceOf(index, sink.name, sink.description, kindOf(sink)));
    }
    return list;
}

std::optional<std::uint32_t> PulseAudioDeviceSystem::defaultOutputID()
{
    const std::optional<QString> name = m_connection->defaultSinkName();
    if (!name)
        return std::nullopt;
    // The default name may match no known sink, and then there is no default id.
    if (const auto sink = m_connection->sinkNamed(*name))
        return sink->index;
    return std::nullopt;
}

bool PulseAudioDeviceSystem::setDefaultOutput(std::uint32_t id)
{
    const auto sinks = m_connection->sinks();
    const auto found = sinks.find(id);
    // An unknown id or a nameless sink fails here, without a request to the server.
    if (found == sinks.end() || found->second.name.isEmpty())
        return false;
    return m_connection->setDefaultSink(found->second.name) == 0;
}

std::optional<PulseConnection::Source> PulseAudioDeviceSystem::defaultSource() const
{
    const std::optional<QString> name = m_connection->defaultSourceName();
    if (!name)
        return std::nullopt;
    auto source = m_connection->sourceNamed(*name);
    // A monitor is the sound of an output, never a microphone.
    if (!source || source->isMonitor)
        return std::nullopt;
    return source;
}

std::optional<AudioInput> PulseAudioDeviceSystem::defaultInput()
{
    const auto source = defaultSource();
    if (!source)
        return std::nullopt;
    return AudioInput{deviceOf(source->index, source->name, source->description, kindOf(*source)), source->muted};
}

bool PulseAudioDeviceSystem::setDefaultInputMuted(bool muted)
{
    // Looks the default up afresh, so the mute goes to the input that is default now, not to one
    // the caller read earlier.
    const auto source = defaultSource();
    if (!source)
        return false;
    return m_connection->setSourceMute(source->index, muted) == 0;
}

void PulseAudioDeviceSystem::startObserving(std::function<void()> handler)
{
    // Removes the earlier registration first. Overwriting `m_observer` would lose its id, and it
    // could then no longer be removed.
    stopObserving();
    m_handler = std::move(handler);
    m_observer = m_connection->addDeviceObserver([this] {
        // Calls a copy, because the handler may itself stop or restart observing, which replaces
        // `m_handler` while it runs.
        if (const auto current = m_handler)
            current();
    });
}

void PulseAudioDeviceSystem::stopObserving()
{
    if (m_observer != 0)
        m_connection->removeDeviceObserver(m_observer);
    // Zero means no registration, so a second call removes nothing.
    m_observer = 0;
    m_handler = nullptr;
}

} // namespace ModuleAudioMixer
