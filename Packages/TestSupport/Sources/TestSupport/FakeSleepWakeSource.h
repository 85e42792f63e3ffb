#pragma once

#include <HubCore/Presence/SleepWakeSource.h>

namespace TestSupport {

// A sleep/wake source the test speaks for (no Q_OBJECT: it adds no signals of its own).
class FakeSleepWakeSource final : public HubCore::SleepWakeSource {
public:
    void sleep() { Q_EMIT willSleep(); }
    void wake() { Q_EMIT didWake(); }
    int sleepObservers() const { return receivers(SIGNAL(willSleep())); }
    int wakeObservers() const { return receivers(SIGNAL(didWake())); }
};

} // namespace TestSupport
