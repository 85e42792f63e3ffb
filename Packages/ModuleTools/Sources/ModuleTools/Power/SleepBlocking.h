#pragma once

#include <functional>

namespace ModuleTools {

// Holds the system awake while the user is idle. Asking is asynchronous: the services that hold
// it are other processes, and a slow one must not stall the island. Main thread only.
class SleepBlocking {
public:
    using Answer = std::function<void(bool granted)>;

    virtual ~SleepBlocking() = default;

    // Asks for a hold that keeps the system awake, and the display too when `keepsDisplayOn`,
    // and answers through `answered` on the main thread whether it was granted (at once when it
    // can tell at once). The new hold is taken before the old one is given up: when granted it
    // replaces any hold already kept, and when refused the old hold stays as it was. A later
    // begin or a release while it waits supersedes it: it never answers, and whatever it is
    // granted afterwards is given back as it arrives.
    virtual void begin(bool keepsDisplayOn, Answer answered) = 0;
    // Gives up whatever is held and whatever a waiting begin is still to be granted; nothing
    // when nothing is.
    virtual void release() = 0;
};

} // namespace ModuleTools
