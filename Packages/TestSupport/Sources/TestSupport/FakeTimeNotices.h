#pragma once

#include <HubCore/Platform/SystemTimeNotices.h>

namespace TestSupport {

// Time notices the test speaks for (no Q_OBJECT: it adds no signals of its own).
class FakeTimeNotices final : public HubCore::TimeNotices {
public:
    void wake() { Q_EMIT didWake(); }
    void setClock() { Q_EMIT clockSet(); }
    void changeZone() { Q_EMIT timeZoneChanged(); }
    void changeDay() { Q_EMIT dayChanged(); }
    // Everything connected to any of the four notices.
    int observers() const
    {
        return receivers(SIGNAL(didWake())) + receivers(SIGNAL(clockSet())) + receivers(SIGNAL(timeZoneChanged()))
               + receivers(SIGNAL(dayChanged()));
    }
};

} // namespace TestSupport
