/*
 * Builds the process-wide table of libpulse entry points by looking up each name of
 * BRIMVALE_PULSE_FUNCTIONS in the opened library, so the list that declares the members also fills
 * them.
 */
#include <HubCore/Platform/Pulse/PulseLibrary.h>

#include <HubCore/Logging/HubLog.h>
#include <HubCore/Platform/OpenedLibrary.h>

namespace HubCore {

const PulseLibrary* PulseLibrary::get()
{
    return OpenedLibrary::tableOnce<PulseLibrary>(BRIMVALE_PULSE_LIBRARY, "libpulse", "no sound server is reached",
                                                  HubLog::logger(QStringLiteral("sound")),
                                                  [](void* handle, PulseLibrary& library, const char** missing) {
#define BRIMVALE_PULSE_RESOLVE(name) &&OpenedLibrary::resolve(handle, #name, library.name, missing)
                                                      // Expands to true && resolve(first) &&
                                                      // resolve(second) and so on: the leading true gives
                                                      // the first && a left operand, and the first lookup
                                                      // that fails ends the chain.
                                                      return true BRIMVALE_PULSE_FUNCTIONS(BRIMVALE_PULSE_RESOLVE);
#undef BRIMVALE_PULSE_RESOLVE
                                                  });
}

} // namespace HubCore
