#pragma once

#include <functional>

namespace HubCore {

// The facts about the user's presence that system sources report.
enum class PresenceFlag { lowPowerMode, locked, displaysAsleep, systemAsleep };

// One system source of presence facts. It reports each new value on the main thread, the first
// ones possibly on a later turn; a source with nothing to watch reports nothing.
class PresenceSource {
public:
    using Report = std::function<void(PresenceFlag flag, bool value)>;

    virtual ~PresenceSource() = default;
    // Called once; `report` stays valid for the source's life.
    virtual void start(Report report) = 0;
};

} // namespace HubCore
