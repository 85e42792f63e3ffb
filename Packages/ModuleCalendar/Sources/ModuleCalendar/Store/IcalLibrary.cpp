/*
 * Fills the table of libical function pointers by looking up each listed name in the opened
 * library, and turns libical's fatal errors off before reporting success.
 */
#include <ModuleCalendar/Store/IcalLibrary.h>

#include <HubCore/Logging/HubLog.h>
#include <HubCore/Platform/OpenedLibrary.h>

namespace ModuleCalendar {

const IcalLibrary* IcalLibrary::get()
{
    using HubCore::OpenedLibrary::resolve;
    return HubCore::OpenedLibrary::tableOnce<IcalLibrary>(
        BRIMVALE_ICAL_LIBRARY, "libical", "no calendar item is read",
        HubCore::HubLog::logger(QStringLiteral("calendar")),
        [](void* handle, IcalLibrary& library, const char** missing) {
            // Kept out of the table, as it is called only here.
            decltype(&::icalerror_set_errors_are_fatal) quiet = nullptr;
#define BRIMVALE_ICAL_RESOLVE(name) &&resolve(handle, #name, library.name, missing)
            // The list expands to a chain of && terms, so the first name not found stops the
            // lookup.
            if (!(resolve(handle, "icalerror_set_errors_are_fatal", quiet, missing)
                      BRIMVALE_ICAL_FUNCTIONS(BRIMVALE_ICAL_RESOLVE)))
                return false;
#undef BRIMVALE_ICAL_RESOLVE
            // A malformed value must never abort the process.
            quiet(0);
            return true;
        });
}

} // namespace ModuleCalendar
