#include <ModuleCalendar/Store/IcalLibrary.h>

#include <HubCore/Logging/HubLog.h>
#include <HubCore/Platform/OpenedLibrary.h>

#include <mutex>
#include <optional>

namespace ModuleCalendar {

namespace {

const QLoggingCategory& log() { return HubCore::HubLog::logger(QStringLiteral("calendar")); }

std::optional<IcalLibrary> open()
{
    QString error;
    void* handle = HubCore::OpenedLibrary::open(BRIMVALE_ICAL_LIBRARY, &error);
    if (!handle) {
        qCWarning(log()).noquote() << QStringLiteral("Cannot open libical (%1); no calendar item is read").arg(error);
        return std::nullopt;
    }
    using HubCore::OpenedLibrary::resolve;
    IcalLibrary library;
    const char* missing = nullptr;
    decltype(&::icalerror_set_errors_are_fatal) quiet = nullptr;
#define BRIMVALE_ICAL_RESOLVE(name) &&resolve(handle, #name, library.name, &missing)
    const bool complete = resolve(handle, "icalerror_set_errors_are_fatal", quiet, &missing)
        BRIMVALE_ICAL_FUNCTIONS(BRIMVALE_ICAL_RESOLVE);
#undef BRIMVALE_ICAL_RESOLVE
    if (!complete) {
        qCWarning(log()).noquote()
            << QStringLiteral("libical lacks %1; no calendar item is read").arg(QLatin1StringView(missing));
        return std::nullopt;
    }
    // A malformed value must never abort the process.
    quiet(0);
    return library;
}

} // namespace

const IcalLibrary* IcalLibrary::get()
{
    static std::once_flag once;
    static std::optional<IcalLibrary> library;
    std::call_once(once, [] { library = open(); });
    return library ? &*library : nullptr;
}

} // namespace ModuleCalendar
