/*
 * Measures the peak of incoming audio and, where the state applies, copies it to the output with a
 * gain that moves linearly across the cycle. The main thread and the audio thread share one state
 * and meet only in its atomics, which are independent values, so relaxed ordering is enough. A
 * cycle silences the output, collects the channels of the input, raises the peak and then mixes.
 * Each path that gets past the measuring leaves lastGain at the target, which is where the next
 * ramp begins.
 */
#include "RealtimeAudio.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <new>

struct brimvale_tap_state {
    // Written by the main thread, read once a cycle by the audio thread.
    std::atomic<float> gain{0};
    // Raised by the audio thread, exchanged with 0 by the main thread.
    std::atomic<float> peak{0};
    std::atomic<uint64_t> frames{0};
    // Set at creation and only read afterwards, so it needs no atomic as long as the audio thread
    // gets the state after that.
    bool applies = false;
    // Audio thread only: where the next ramp starts.
    float lastGain = 0;
};

static_assert(std::atomic<float>::is_always_lock_free, "the audio thread may not take a lock");
static_assert(std::atomic<uint64_t>::is_always_lock_free, "the audio thread may not take a lock");

namespace {

float storedGain(float gain)
{
    // `!(gain > 0)` is also true for NaN.
    return gain > 0 ? gain : 0.0f;
}

float clamped(float value)
{
    // Infinities become silence as NaN does, instead of a full-scale sample.
    if (!std::isfinite(value))
        return 0.0f;
    if (value > 1.0f)
        return 1.0f;
    if (value < -1.0f)
        return -1.0f;
    return value;
}

void silence(brimvale_buffer_list* output)
{
    for (uint32_t i = 0; i < output->count; ++i) {
        brimvale_buffer& buffer = output->buffers[i];
        if (buffer.data)
            std::memset(buffer.data, 0, buffer.byte_size);
    }
}

} // namespace

extern "C" {

brimvale_tap_state* brimvale_tap_state_create(bool applies, float gain)
{
    auto* state = new (std::nothrow) brimvale_tap_state;
    if (!state)
        return nullptr;
    state->gain.store(gain, std::memory_order_relaxed);
    // Starting at the target means the first cycle has no ramp unless the gain is changed before
    // it.
    state->lastGain = gain;
    state->applies = applies;
    return state;
}

void brimvale_tap_state_destroy(brimvale_tap_state* state) { delete state; }

void brimvale_tap_state_set_gain(brimvale_tap_state* state, float gain)
{
    state->gain.store(storedGain(gain), std::memory_order_relaxed);
}

float brimvale_tap_state_take_peak(brimvale_tap_state* state)
{
    // Reading and clearing in one step keeps a peak stored in between from being lost.
    return state->peak.exchange(0.0f, std::memory_order_relaxed);
}

uint64_t brimvale_tap_state_frames(const brimvale_tap_state* state)
{
    return state->frames.load(std::memory_order_relaxed);
}

uint32_t brimvale_collect_channels(const brimvale_buffer_list* list, brimvale_channel* entries, uint32_t* count)
{
    *count = 0;
    // Starts at the maximum so that the first buffer with data sets the count.
    uint32_t frames = UINT32_MAX;
    for (uint32_t i = 0; i < list->count; ++i) {
        const brimvale_buffer& buffer = list->buffers[i];
        if (!buffer.data || buffer.channels == 0)
            continue;
        // 4096 bytes of two channels are 4096 / (2 * 4) = 512 frames; an incomplete last frame is
        // left out. The 64-bit product cannot overflow for a large channel count.
        const uint32_t bufferFrames = static_cast<uint32_t>(buffer.byte_size
                                                            / (static_cast<uint64_t>(buffer.channels) * sizeof(float)));
        if (bufferFrames < frames)
            frames = bufferFrames;
        auto* samples = static_cast<float*>(buffer.data);
        // Channels are interleaved: in a stereo buffer the second one starts one float later and
        // both have a stride of 2. Buffers beyond the channel limit add no entries but still lower
        // the frame count.
        for (uint32_t c = 0; c < buffer.channels && *count < BRIMVALE_MAX_CHANNELS; ++c)
            entries[(*count)++] = brimvale_channel{samples + c, buffer.channels};
    }
    return *count == 0 ? 0 : frames;
}

void brimvale_tap_render(brimvale_tap_state* state, const brimvale_buffer_list* input, brimvale_buffer_list* output)
{
    // Done first so that each early return leaves silence. The input is read afterwards, so the
    // two lists must not share memory.
    if (output)
        silence(output);
    if (!input)
        return;

    brimvale_channel in[BRIMVALE_MAX_CHANNELS];
    uint32_t inCount = 0;
    const uint32_t inFrames = brimvale_collect_channels(input, in, &inCount);
    if (inCount == 0 || inFrames == 0)
        return;

    // The peak is taken from the input before the gain, so a muted app still shows its level.
    float peak = 0;
    for (uint32_t c = 0; c < inCount; ++c) {
        const float* samples = in[c].data;
        const uint32_t stride = in[c].stride;
        for (uint32_t k = 0; k < inFrames; ++k) {
            const float magnitude = std::fabs(samples[static_cast<size_t>(k) * stride]);
            // A NaN compares false, so it never raises the peak.
            if (magnitude > peak)
                peak = magnitude;
        }
    }
    // Not a read-modify-write: a raise between this load and store may be taken by the next
    // exchange instead, which a level meter does not mind.
    if (peak > state->peak.load(std::memory_order_relaxed))
        state->peak.store(peak, std::memory_order_relaxed);
    state->frames.fetch_add(inFrames, std::memory_order_relaxed);

    const float target = state->gain.load(std::memory_order_relaxed);
    if (!output || !state->applies) {
        // Without a ramp to play, the target still becomes the next starting point, so a later
        // cycle does not ramp from an outdated gain.
        state->lastGain = target;
        return;
    }

    brimvale_channel out[BRIMVALE_MAX_CHANNELS];
    uint32_t outCount = 0;
    const uint32_t outFrames = brimvale_collect_channels(output, out, &outCount);
    // Output frames beyond the input keep the silence written at the start.
    const uint32_t frames = inFrames < outFrames ? inFrames : outFrames;
    if (outCount == 0 || frames == 0) {
        state->lastGain = target;
        return;
    }

    const float start = state->lastGain;
    // From 0 to 1 over four frames the step is 0.25. It is added before each sample, so the gains
    // are 0.25, 0.5, 0.75 and 1, and the last frame reaches the target.
    const float step = (target - start) / static_cast<float>(frames);
    // A single output gets the average of the first two inputs; further inputs are not mixed in.
    const bool mixdown = outCount == 1 && inCount >= 2;
    for (uint32_t o = 0; o < outCount; ++o) {
        // A mono input feeds each output, while with several inputs the outputs beyond them stay
        // silent.
        if (inCount >= 2 && o >= inCount)
            break;
        const brimvale_channel& source = inCount == 1 ? in[0] : in[o];
        float* destination = out[o].data;
        const uint32_t outStride = out[o].stride;
        // Each channel restarts the ramp, so all channels have the same gain at the same frame.
        float ramp = start;
        for (uint32_t k = 0; k < frames; ++k) {
            float sample;
            if (mixdown)
                sample = (in[0].data[static_cast<size_t>(k) * in[0].stride]
                          + in[1].data[static_cast<size_t>(k) * in[1].stride])
                         * 0.5f;
            else
                sample = source.data[static_cast<size_t>(k) * source.stride];
            ramp += step;
            destination[static_cast<size_t>(k) * outStride] = clamped(sample * ramp);
        }
    }
    // The exact target is stored, not the summed ramp, so rounding errors do not build up over
    // cycles.
    state->lastGain = target;
}

int32_t brimvale_tap_io_proc(uint32_t, const brimvale_time_stamp*, const brimvale_buffer_list* input,
                             const brimvale_time_stamp*, brimvale_buffer_list* output, const brimvale_time_stamp*,
                             void* client_data)
{
    if (client_data)
        brimvale_tap_render(static_cast<brimvale_tap_state*>(client_data), input, output);
    return 0;
}

} // extern "C"
