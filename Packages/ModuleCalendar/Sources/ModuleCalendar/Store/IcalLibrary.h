/*
 * Lets the calendar call libical through a table of function pointers instead of linking to it.
 * One macro lists the functions; applied to a member-making macro it declares the table, and
 * applied to a resolving macro in the implementation it fills it, so the two cannot drift apart.
 * The types still come from libical's own header, which the build therefore needs, while the
 * functions are looked up at run time. IcalLibrary::get() has to have answered a table before
 * libical() is used, because libical() dereferences that pointer without a check.
 */
#pragma once

#include <libical/ical.h>

namespace ModuleCalendar {

// Every libical function the calendar calls.
#define BRIMVALE_ICAL_FUNCTIONS(X)                                                                                     \
    X(icalcomponent_free)                                                                                              \
    X(icalcomponent_get_first_component)                                                                               \
    X(icalcomponent_get_first_property)                                                                                \
    X(icalcomponent_get_next_component)                                                                                \
    X(icalcomponent_get_next_property)                                                                                 \
    X(icalcomponent_get_status)                                                                                        \
    X(icalcomponent_get_summary)                                                                                       \
    X(icalcomponent_get_timezone)                                                                                      \
    X(icalcomponent_get_uid)                                                                                           \
    X(icalcomponent_isa)                                                                                               \
    X(icaldurationtype_as_int)                                                                                         \
    X(icalmemory_free_buffer)                                                                                          \
    X(icalparameter_get_partstat)                                                                                      \
    X(icalparameter_get_tzid)                                                                                          \
    X(icalparser_parse_string)                                                                                         \
    X(icalproperty_get_attendee)                                                                                       \
    X(icalproperty_get_color)                                                                                          \
    X(icalproperty_get_description)                                                                                    \
    X(icalproperty_get_dtend)                                                                                          \
    X(icalproperty_get_dtstart)                                                                                        \
    X(icalproperty_get_due)                                                                                            \
    X(icalproperty_get_duration)                                                                                       \
    X(icalproperty_get_exdate)                                                                                         \
    X(icalproperty_get_first_parameter)                                                                                \
    X(icalproperty_get_location)                                                                                       \
    X(icalproperty_get_rdate)                                                                                          \
    X(icalproperty_get_recurrenceid)                                                                                   \
    X(icalproperty_get_rrule)                                                                                          \
    X(icalproperty_get_url)                                                                                            \
    X(icalproperty_get_x)                                                                                              \
    X(icalproperty_get_x_name)                                                                                         \
    X(icalproperty_isa)                                                                                                \
    X(icalrecur_iterator_free)                                                                                         \
    X(icalrecur_iterator_new)                                                                                          \
    X(icalrecur_iterator_next)                                                                                         \
    X(icalrecur_iterator_set_start)                                                                                    \
    X(icalrecurrencetype_as_string_r)                                                                                  \
    X(icalrecurrencetype_from_string)                                                                                  \
    X(icaltime_as_ical_string)                                                                                         \
    X(icaltime_as_timet_with_zone)                                                                                     \
    X(icaltime_from_string)                                                                                            \
    X(icaltime_from_timet_with_zone)                                                                                   \
    X(icaltime_is_null_time)                                                                                           \
    X(icaltime_is_utc)                                                                                                 \
    X(icaltime_is_valid_time)                                                                                          \
    X(icaltime_null_time)

// libical's functions, from the library opened when the first calendar item is read: linked in,
// it would load into every start of the application, with the calendar on or off. Members are
// named after the functions: `libical().icalparser_parse_string(…)`.
struct IcalLibrary {
// Takes the pointer type from the declaration in ical.h, so a call through the member is
// type-checked like a direct one. For icaltime_is_utc it gives a member of that name with the type
// of &::icaltime_is_utc, null until the lookup fills it. The leading :: picks the global function,
// not the member of the same name being declared. decltype does not evaluate its operand, so no
// symbol is left for the linker to find. The lookup itself goes by name, so the opened library's
// functions must match the signatures of the header used for the build.
#define BRIMVALE_ICAL_MEMBER(name) decltype(&::name) name = nullptr;
    // To call another libical function, add its name to the list above; its member and its lookup
    // both follow from that. A name ical.h does not declare fails to build here. A name the opened
    // library lacks shows only at run time, and then get() answers none, so one function missing
    // from an installed library costs the calendar all of libical, not just that call.
    BRIMVALE_ICAL_FUNCTIONS(BRIMVALE_ICAL_MEMBER)
#undef BRIMVALE_ICAL_MEMBER

    // Opens the library once, for the whole process, with its errors never fatal; none when it
    // cannot be opened or lacks a function (logged once).
    static const IcalLibrary* get();
};

// The opened library, for code that runs only once get() has answered one.
inline const IcalLibrary& libical() { return *IcalLibrary::get(); }

} // namespace ModuleCalendar
