/*
 * Gives each device kind the name of the symbol that stands for it, with headphones and wireless
 * devices sharing one and a loudspeaker as the fallback.
 */
#include <ModuleAudioMixer/Devices/AudioDevice.h>

namespace ModuleAudioMixer {

QString AudioDevice::symbolName(Kind kind)
{
    switch (kind) {
    case Kind::speakers: return QStringLiteral("speaker.wave.2.fill");
    case Kind::headphones:
    case Kind::wireless: return QStringLiteral("headphones");
    case Kind::airPlay: return QStringLiteral("airplayaudio");
    case Kind::display: return QStringLiteral("display");
    case Kind::iPhone: return QStringLiteral("iphone");
    case Kind::virtualDevice: return QStringLiteral("waveform");
    // Breaks to the shared return below, which also answers for a value outside the enumerators.
    case Kind::other: break;
    }
    return QStringLiteral("hifispeaker.fill");
}

} // namespace ModuleAudioMixer
