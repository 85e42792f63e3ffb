#pragma once

namespace HubDesign {

enum class HapticPattern { alignment };

// Plays feedback a user feels rather than sees, such as a control snapping into place.
class HapticPerforming {
public:
    virtual ~HapticPerforming() = default;
    virtual void perform(HapticPattern pattern) = 0;
};

// Linux desktops have no haptic device to drive: playing a pattern does nothing.
class NoHapticPerformer final : public HapticPerforming {
public:
    void perform(HapticPattern) override {}
};

// The performer controls use unless they are given another one; lives for the whole process.
HapticPerforming& defaultHapticPerformer();

} // namespace HubDesign
