#include <HubCore/Platform/Pulse/PulseLibrary.h>

#include <HubCore/Logging/HubLog.h>
#include <HubCore/Platform/OpenedLibrary.h>

#include <mutex>
#include <optional>

namespace HubCore {

namespace {

const QLoggingCategory& log() { return HubLog::logger(QStringLiteral("sound")); }

std::optional<PulseLibrary> open()
{
    QString error;
    void* handle = OpenedLibrary::open(BRIMVALE_PULSE_LIBRARY, &error);
    if (!handle) {
        qCWarning(log()).noquote()
            << QStringLiteral("Cannot open libpulse (%1); no sound server is reached").arg(error);
        return std::nullopt;
    }
    PulseLibrary library;
    const char* missing = nullptr;
#define BRIMVALE_PULSE_RESOLVE(name) &&OpenedLibrary::resolve(handle, #name, library.name, &missing)
    const bool complete = true BRIMVALE_PULSE_FUNCTIONS(BRIMVALE_PULSE_RESOLVE);
#undef BRIMVALE_PULSE_RESOLVE
    if (!complete) {
        qCWarning(log()).noquote()
            << QStringLiteral("libpulse lacks %1; no sound server is reached").arg(QLatin1StringView(missing));
        return std::nullopt;
    }
    return library;
}

} // namespace

const PulseLibrary* PulseLibrary::get()
{
    static std::once_flag once;
    static std::optional<PulseLibrary> library;
    std::call_once(once, [] { library = open(); });
    return library ? &*library : nullptr;
}

} // namespace HubCore
