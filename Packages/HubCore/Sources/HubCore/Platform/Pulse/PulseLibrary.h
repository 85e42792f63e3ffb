/*
 * Declares libpulse as a table of function pointers filled at run time, with one macro list as the
 * single source for both the members here and the lookups behind get(). The headers supply types,
 * constants and signatures only; calls go through the table, so the program needs no link to the
 * library. Code that may run before a connection exists has to take get() and test it for null, as
 * SoundServerConnection::attach() does. After that test has passed once, libpulse() gives the same
 * table as a reference, without a test of its own.
 */
#pragma once

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/ext-stream-restore.h>
#include <pulse/introspect.h>
#include <pulse/proplist.h>
#include <pulse/stream.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>
#include <pulse/volume.h>

namespace HubCore {

// Every libpulse function the application calls.
#define BRIMVALE_PULSE_FUNCTIONS(X)                                                                                    \
    X(pa_context_connect)                                                                                              \
    X(pa_context_disconnect)                                                                                           \
    X(pa_context_errno)                                                                                                \
    X(pa_context_get_server_info)                                                                                      \
    X(pa_context_get_sink_info_by_index)                                                                               \
    X(pa_context_get_sink_info_list)                                                                                   \
    X(pa_context_get_sink_input_info)                                                                                  \
    X(pa_context_get_sink_input_info_list)                                                                             \
    X(pa_context_get_source_info_by_index)                                                                             \
    X(pa_context_get_source_info_list)                                                                                 \
    X(pa_context_get_source_output_info_list)                                                                          \
    X(pa_context_get_state)                                                                                            \
    X(pa_context_new_with_proplist)                                                                                    \
    X(pa_context_set_default_sink)                                                                                     \
    X(pa_context_set_sink_input_volume)                                                                                \
    X(pa_context_set_sink_mute_by_index)                                                                               \
    X(pa_context_set_sink_volume_by_index)                                                                             \
    X(pa_context_set_source_mute_by_index)                                                                             \
    X(pa_context_set_state_callback)                                                                                   \
    X(pa_context_set_subscribe_callback)                                                                               \
    X(pa_context_subscribe)                                                                                            \
    X(pa_context_unref)                                                                                                \
    X(pa_cvolume_equal)                                                                                                \
    X(pa_cvolume_init)                                                                                                 \
    X(pa_cvolume_max)                                                                                                  \
    X(pa_cvolume_scale)                                                                                                \
    X(pa_cvolume_set)                                                                                                  \
    X(pa_cvolume_valid)                                                                                                \
    X(pa_ext_stream_restore_read)                                                                                      \
    X(pa_ext_stream_restore_write)                                                                                     \
    X(pa_gettimeofday)                                                                                                 \
    X(pa_operation_cancel)                                                                                             \
    X(pa_operation_get_state)                                                                                          \
    X(pa_operation_unref)                                                                                              \
    X(pa_proplist_free)                                                                                                \
    X(pa_proplist_get)                                                                                                 \
    X(pa_proplist_new)                                                                                                 \
    X(pa_proplist_sets)                                                                                                \
    X(pa_stream_connect_record)                                                                                        \
    X(pa_stream_disconnect)                                                                                            \
    X(pa_stream_drop)                                                                                                  \
    X(pa_stream_get_sample_spec)                                                                                       \
    X(pa_stream_get_state)                                                                                             \
    X(pa_stream_new)                                                                                                   \
    X(pa_stream_peek)                                                                                                  \
    X(pa_stream_readable_size)                                                                                         \
    X(pa_stream_set_monitor_stream)                                                                                    \
    X(pa_stream_set_read_callback)                                                                                     \
    X(pa_stream_set_state_callback)                                                                                    \
    X(pa_stream_unref)                                                                                                 \
    X(pa_strerror)                                                                                                     \
    X(pa_sw_volume_from_linear)                                                                                        \
    X(pa_threaded_mainloop_free)                                                                                       \
    X(pa_threaded_mainloop_get_api)                                                                                    \
    X(pa_threaded_mainloop_lock)                                                                                       \
    X(pa_threaded_mainloop_new)                                                                                        \
    X(pa_threaded_mainloop_start)                                                                                      \
    X(pa_threaded_mainloop_stop)                                                                                       \
    X(pa_threaded_mainloop_unlock)                                                                                     \
    X(pa_timeval_add)                                                                                                  \
    X(pa_usec_to_bytes)

// libpulse's functions, from the library opened when the first sound-server connection or
// volume is made. Linked in, it and the codecs its common part brings (FLAC, Vorbis, Opus, MP3)
// would load into every start, whether or not anything ever speaks to the sound server. Members
// are named after the functions: `libpulse().pa_context_connect(…)`.
struct PulseLibrary {
// Each pointer takes its type from the function's own declaration in the libpulse headers, so a
// call with wrong arguments fails to compile just as a direct call would. X(pa_context_unref), for
// example, becomes decltype(&::pa_context_unref) pa_context_unref = nullptr, a pointer to a
// function that takes a pa_context* and returns nothing. The :: is needed because the member has
// the same name as the function: it makes the type come from the global declaration. The operand
// of decltype is not evaluated, so naming the function here creates no reference for the linker to
// satisfy.
#define BRIMVALE_PULSE_MEMBER(name) decltype(&::name) name = nullptr;
    // One member per list entry, null until the lookup has filled it. To call a further libpulse
    // function, add its name to the list: the member and its lookup both follow from that one
    // line. The entry has to name a real function, since a macro or an inline helper of the
    // headers has no symbol to look up. Each entry is also a requirement: the lookups are joined
    // with &&, so a libpulse without that one function leaves get() with no table at all, not with
    // a table that has one null member.
    BRIMVALE_PULSE_FUNCTIONS(BRIMVALE_PULSE_MEMBER)
#undef BRIMVALE_PULSE_MEMBER

    // Opens the library once, for the whole process; none when it cannot be opened or lacks a
    // function (logged once).
    static const PulseLibrary* get();
};

// The opened library, for code that runs only once get() has answered one: what a connection
// delivers, and the values read from it.
inline const PulseLibrary& libpulse() { return *PulseLibrary::get(); }

} // namespace HubCore
