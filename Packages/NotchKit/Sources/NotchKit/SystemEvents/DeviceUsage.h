#pragma once

#include <QStringList>

namespace NotchKit {

// What capture devices are running right now, for any process.
struct DeviceUsage {
    bool cameraInUse = false;
    bool microphoneInUse = false;
    // Applications recording sound, in the sound server's order, without duplicates; this
    // application is never named, though its recordings still count as in use.
    QStringList microphoneApps;

    friend bool operator==(const DeviceUsage&, const DeviceUsage&) = default;
};

} // namespace NotchKit
