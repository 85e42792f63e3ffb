#pragma once

#include <chrono>

namespace HubDesign {

// Seconds on the steady clock: the moments at which a part's frames known ahead are due, for the
// part and for whatever shows them.
inline double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace HubDesign
