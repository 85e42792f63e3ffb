#pragma once

namespace ModuleTools {

// Holds the system awake while the user is idle. Main thread only.
class SleepBlocking {
public:
    virtual ~SleepBlocking() = default;

    // Asks for a hold that keeps the system awake, and the display too when `keepsDisplayOn`;
    // answers whether it was granted. The new hold is taken before the old one is given up: when
    // granted it replaces any hold already kept, and when refused the old hold stays as it was.
    virtual bool begin(bool keepsDisplayOn) = 0;
    // Gives up whatever is held; nothing when nothing is.
    virtual void release() = 0;
};

} // namespace ModuleTools
