#ifndef BRIMVALE_REALTIME_AUDIO_H
#define BRIMVALE_REALTIME_AUDIO_H

/* The only work of the mixer that runs on an audio thread: measure the peak of tapped audio
 * and, for an active tap, write it to the output with the gain ramped from the last cycle.
 * The main thread creates and destroys a state, sets its gain and takes its peak; nothing here
 * allocates, locks or blocks once a state exists. Samples are 32-bit floats. */

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The unit handles at most this many input and output channels per buffer list. */
#define BRIMVALE_MAX_CHANNELS 32

/* One buffer of a buffer list: `channels` interleaved channels over `byte_size` bytes. */
typedef struct brimvale_buffer {
    uint32_t channels;
    uint32_t byte_size;
    void* data;
} brimvale_buffer;

/* `count` buffers; the list is allocated with room for all of them after the first. */
typedef struct brimvale_buffer_list {
    uint32_t count;
    brimvale_buffer buffers[1];
} brimvale_buffer_list;

/* One channel inside a buffer: its first sample and the distance between its samples. */
typedef struct brimvale_channel {
    float* data;
    uint32_t stride;
} brimvale_channel;

typedef struct brimvale_tap_state brimvale_tap_state;

/* Opaque to the unit: the audio thread's time stamps are handed through and ignored. */
typedef struct brimvale_time_stamp brimvale_time_stamp;

/* A state with this target and starting gain (not clamped); null when memory is exhausted. */
brimvale_tap_state* brimvale_tap_state_create(bool applies, float gain);
/* Only after the audio thread that renders with it has stopped using it. */
void brimvale_tap_state_destroy(brimvale_tap_state* state);
/* Negative and NaN gains are stored as 0; there is no upper bound. */
void brimvale_tap_state_set_gain(brimvale_tap_state* state, float gain);
/* The largest absolute sample since the previous take; resets it to 0. */
float brimvale_tap_state_take_peak(brimvale_tap_state* state);
/* Frames rendered so far. */
uint64_t brimvale_tap_state_frames(const brimvale_tap_state* state);

/* One cycle; either list may be null. */
void brimvale_tap_render(brimvale_tap_state* state, const brimvale_buffer_list* input, brimvale_buffer_list* output);
/* Fills at most BRIMVALE_MAX_CHANNELS entries, writes their number to `count` and returns the
 * smallest frame count of the buffers that carry data (0 when no entry was collected). */
uint32_t brimvale_collect_channels(const brimvale_buffer_list* list, brimvale_channel* entries, uint32_t* count);

/* The device IO procedure: renders with `client_data` as the state; nothing without one. */
int32_t brimvale_tap_io_proc(uint32_t device, const brimvale_time_stamp* now, const brimvale_buffer_list* input,
                             const brimvale_time_stamp* input_time, brimvale_buffer_list* output,
                             const brimvale_time_stamp* output_time, void* client_data);

#ifdef __cplusplus
}
#endif

#endif
