// Also built under ThreadSanitizer with a plain GoogleTest main: no Qt here.
#include <RealtimeAudio/RealtimeAudio.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Lets a unique_ptr release the state through its own destroy call, so it is also freed when an
// ASSERT leaves a test early.
struct StateDeleter {
    void operator()(brimvale_tap_state* state) const { brimvale_tap_state_destroy(state); }
};
using State = std::unique_ptr<brimvale_tap_state, StateDeleter>;

State makeState(bool applies, float gain) { return State(brimvale_tap_state_create(applies, gain)); }

// Interleaved buffers, one per entry of `layout` (its channel count), `frames` frames each.
class Buffers {
public:
    // The list points into m_storage, so the vectors must keep their size after construction.
    // Samples may change freely; the tests also edit list entries to describe odd buffers.
    Buffers(std::vector<uint32_t> layout, uint32_t frames, float fill = 0)
    {
        m_storage.resize(layout.size());
        // Header and entries share one zeroed block whose size depends on the layout, which is why
        // it comes from calloc rather than new.
        m_list.reset(static_cast<brimvale_buffer_list*>(
            std::calloc(1, sizeof(brimvale_buffer_list) + sizeof(brimvale_buffer) * layout.size())));
        m_list->count = static_cast<uint32_t>(layout.size());
        for (size_t i = 0; i < layout.size(); ++i) {
            m_storage[i].assign(static_cast<size_t>(layout[i]) * frames, fill);
            // The size is in bytes, not samples: two channels of 512 frames are 1024 floats, or
            // 4096 bytes with 4-byte floats. A buffer of zero channels gets size 0 and a null
            // pointer.
            m_list->buffers[i] = {layout[i], static_cast<uint32_t>(m_storage[i].size() * sizeof(float)),
                                  m_storage[i].empty() ? nullptr : m_storage[i].data()};
        }
    }
    brimvale_buffer_list* list() { return m_list.get(); }
    // Samples of one frame lie side by side, so channel 1 of frame 3 in a stereo buffer is at
    // index 3 * 2 + 1 = 7. The caller must stay within the layout given to the constructor.
    float& at(size_t buffer, uint32_t channel, uint32_t frame)
    {
        return m_storage[buffer][static_cast<size_t>(frame) * m_list->buffers[buffer].channels + channel];
    }
    // Fills channel c of buffer 0 with `value`.
    void fillChannel(uint32_t channel, float value)
    {
        const uint32_t channels = m_list->buffers[0].channels;
        // With zero channels the step would be 0, but the storage is then empty and the loop never
        // starts.
        for (size_t k = channel; k < m_storage[0].size(); k += channels)
            m_storage[0][k] = value;
    }
    uint32_t frames(size_t buffer) const
    {
        return static_cast<uint32_t>(m_storage[buffer].size() / m_list->buffers[buffer].channels);
    }

private:
    // Pairs with the calloc in the constructor; delete would not match that allocation.
    struct Free {
        void operator()(void* p) const { std::free(p); }
    };
    std::vector<std::vector<float>> m_storage;
    std::unique_ptr<brimvale_buffer_list, Free> m_list;
};

constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

} // namespace

// One cycle each: input channels filled with constants, then the written output sampled.
TEST(RealtimeAudio, rendersOneCycleByTheTable)
{
    struct Expect {
        uint32_t channel;
        uint32_t frame;
        float value;
    };
    // One render from createdGain to targetGain. The peak is that of the input before gain: the
    // first row expects 0.8 although its output is only 0.4. The frame count follows the input
    // too: the short-output row expects 512 although 256 frames are written.
    struct Case {
        const char* name;
        bool applies;
        float createdGain;
        float targetGain;
        uint32_t inChannels;
        uint32_t inFrames;
        std::vector<float> inValues; // per input channel
        uint32_t outChannels;
        uint32_t outFrames;
        std::vector<Expect> expected;
        float peak;
        uint32_t frames;
    };
    // Frame k of an n-frame ramp already has (k + 1) / n of the change applied. From 1 to 0 over 4
    // frames the gains are 0.75, 0.5, 0.25 and 0, so the last frame lands on the target. In the
    // short-output row n is the output's 256, hence 255/256 at frame 0.
    const std::vector<Case> cases = {
        {"unchanged gain is a flat ramp",
         true,
         0.5f,
         0.5f,
         2,
         64,
         {0.8f, -0.4f},
         2,
         64,
         {{0, 0, 0.4f}, {0, 63, 0.4f}, {1, 0, -0.2f}, {1, 63, -0.2f}},
         0.8f,
         64},
        {"listen mode writes silence", false, 1.0f, 1.0f, 2, 32, {0.5f, 0.5f}, 2, 32, {{0, 0, 0}, {1, 31, 0}}, 0.5f, 32},
        {"stereo into mono is the average",
         true,
         1.0f,
         1.0f,
         2,
         16,
         {0.6f, 0.2f},
         1,
         16,
         {{0, 0, 0.4f}, {0, 15, 0.4f}},
         0.6f,
         16},
        {"mono feeds every output", true, 1.0f, 1.0f, 1, 16, {0.3f}, 2, 16, {{0, 5, 0.3f}, {1, 5, 0.3f}}, 0.3f, 16},
        {"outputs past the inputs stay silent",
         true,
         1.0f,
         1.0f,
         2,
         16,
         {0.3f, 0.3f},
         4,
         16,
         {{1, 0, 0.3f}, {2, 0, 0}, {3, 15, 0}},
         0.3f,
         16},
        {"short output: only its frames, ramp ends there",
         true,
         1.0f,
         0.0f,
         1,
         512,
         {0.5f},
         1,
         256,
         {{0, 0, 0.5f * 255.0f / 256.0f}, {0, 255, 0}},
         0.5f,
         512},
        {"a step to 0 ramps down to 0",
         true,
         1.0f,
         0.0f,
         1,
         4,
         {1.0f},
         1,
         4,
         {{0, 0, 0.75f}, {0, 1, 0.5f}, {0, 2, 0.25f}, {0, 3, 0}},
         1.0f,
         4},
        {"boost clamps at 1", true, 1.5f, 1.5f, 1, 8, {0.9f}, 1, 8, {{0, 0, 1.0f}}, 0.9f, 8},
        {"boost clamps at -1", true, 1.5f, 1.5f, 1, 8, {-0.9f}, 1, 8, {{0, 7, -1.0f}}, 0.9f, 8},
        {"NaN is written as 0 and never peaks", true, 1.0f, 1.0f, 1, 8, {notANumber}, 1, 8, {{0, 0, 0}}, 0, 8},
        {"infinity is written as 0", true, 1.0f, 1.0f, 1, 8, {infinity}, 1, 8, {{0, 3, 0}}, infinity, 8},
        {"negative sample peaks by magnitude", false, 1.0f, 1.0f, 1, 8, {-0.8f}, 1, 8, {}, 0.8f, 8},
        {"zero channels: nothing", true, 1.0f, 1.0f, 0, 8, {}, 2, 8, {{0, 0, 0}}, 0, 0},
        {"32 channels are all used",
         true,
         1.0f,
         1.0f,
         32,
         4,
         std::vector<float>(32, 0.25f),
         32,
         4,
         {{31, 3, 0.25f}},
         0.25f,
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        State state = makeState(c.applies, c.createdGain);
        // Setting the target after creation is what gives the render a ramp; equal values keep the
        // gain flat.
        brimvale_tap_state_set_gain(state.get(), c.targetGain);
        Buffers input({c.inChannels}, c.inFrames);
        for (uint32_t ch = 0; ch < c.inChannels; ++ch)
            input.fillChannel(ch, c.inValues[ch]);
        // No row expects 7, so a sample the render left untouched fails its check instead of
        // passing as silence.
        Buffers output({c.outChannels}, c.outFrames, 7.0f);
        brimvale_tap_render(state.get(), input.list(), output.list());
        for (const Expect& e : c.expected) {
            SCOPED_TRACE("channel " + std::to_string(e.channel) + " frame " + std::to_string(e.frame));
            // Ramped samples carry float rounding, hence the tolerance. The peak and frame count
            // below are compared exactly, since a peak is the magnitude of an unscaled input
            // sample.
            EXPECT_NEAR(output.at(0, e.channel, e.frame), e.value, 1e-5f);
        }
        EXPECT_EQ(brimvale_tap_state_take_peak(state.get()), c.peak);
        EXPECT_EQ(brimvale_tap_state_frames(state.get()), c.frames);
    }
}

TEST(RealtimeAudio, silencesEveryOutputSampleItDoesNotWrite)
{
    State state = makeState(true, 1.0f);
    Buffers input({1}, 256, 0.5f);
    // The output is twice as long as the input, so frames 256 to 511 have no source and must lose
    // their fill of 7.
    Buffers output({2}, 512, 7.0f);
    brimvale_tap_render(state.get(), input.list(), output.list());
    for (uint32_t k = 256; k < 512; ++k)
        ASSERT_EQ(output.at(0, 0, k), 0) << k;

    State listening = makeState(false, 1.0f);
    // Here the output is shorter than the input, and listen mode must still overwrite it with
    // zeros.
    Buffers loud({2}, 128, 7.0f);
    brimvale_tap_render(listening.get(), input.list(), loud.list());
    for (uint32_t k = 0; k < 128; ++k)
        ASSERT_EQ(loud.at(0, 1, k), 0) << k;
}

TEST(RealtimeAudio, rampsFromTheGainTheLastCycleEndedWith)
{
    State state = makeState(true, 1.0f);
    // With an input of 1.0 each output sample equals the gain applied to it.
    Buffers input({1}, 4, 1.0f);
    Buffers output({1}, 4);
    brimvale_tap_state_set_gain(state.get(), 0.0f);
    brimvale_tap_render(state.get(), input.list(), output.list());
    brimvale_tap_state_set_gain(state.get(), 1.0f);
    brimvale_tap_render(state.get(), input.list(), output.list());
    // The first render ended at gain 0, so the second climbs from there: 0.25 at frame 0 and 1 at
    // frame 3. A ramp starting from the created gain of 1 would give 1 at frame 0.
    EXPECT_NEAR(output.at(0, 0, 0), 0.25f, 1e-6f);
    EXPECT_NEAR(output.at(0, 0, 3), 1.0f, 1e-6f);

    // Listen mode follows the target, so a later active render would not jump.
    State listening = makeState(false, 1.0f);
    brimvale_tap_state_set_gain(listening.get(), 0.2f);
    brimvale_tap_render(listening.get(), input.list(), nullptr);
    // A cycle without usable input leaves where the ramp starts.
    Buffers empty({0}, 4);
    brimvale_tap_state_set_gain(listening.get(), 0.9f);
    brimvale_tap_render(listening.get(), empty.list(), nullptr);
    brimvale_tap_render(listening.get(), nullptr, nullptr);
    // Only the first of the three renders had usable input, so the count stays at its 4 frames;
    // the zero-channel list and the null list add none.
    EXPECT_EQ(brimvale_tap_state_frames(listening.get()), 4u);
}

TEST(RealtimeAudio, storesOnlyUsableGainsAndTakesThePeakOnce)
{
    // Negative and NaN gains are expected to be stored as 0, while a boost above 1 is kept.
    struct Row {
        float given;
        float stored;
    };
    for (const Row row : {Row{-1.0f, 0}, Row{notANumber, 0}, Row{1.5f, 1.5f}, Row{0.25f, 0.25f}}) {
        SCOPED_TRACE(row.given);
        // The stored gain is the end of the first ramp and the start of the next.
        State state = makeState(true, 1.0f);
        Buffers input({1}, 2, 0.5f);
        Buffers output({1}, 2);
        brimvale_tap_state_set_gain(state.get(), row.given);
        brimvale_tap_render(state.get(), input.list(), output.list());
        // The second of two frames has the full new gain: 1.5 gives 0.5 * 1.5 = 0.75.
        EXPECT_NEAR(output.at(0, 0, 1), std::min(1.0f, 0.5f * row.stored), 1e-6f);
        brimvale_tap_state_set_gain(state.get(), 1.0f);
        brimvale_tap_render(state.get(), input.list(), output.list());
        // The next ramp's first frame is halfway from the stored gain to 1. For 0.25 that is
        // 0.625, so the sample is 0.3125.
        EXPECT_NEAR(output.at(0, 0, 0), std::min(1.0f, 0.5f * (row.stored + (1.0f - row.stored) / 2)), 1e-6f);
    }
    State state = makeState(false, 1.0f);
    Buffers input({2}, 8, -0.6f);
    brimvale_tap_render(state.get(), input.list(), nullptr);
    EXPECT_FLOAT_EQ(brimvale_tap_state_take_peak(state.get()), 0.6f);
    // Taking the peak resets it, so a second take with no render in between gives 0.
    EXPECT_EQ(brimvale_tap_state_take_peak(state.get()), 0);
}

TEST(RealtimeAudio, collectsAtMost32ChannelsOverTheSmallestBuffer)
{
    // 40 channels over two buffers: the second's last channels do not fit, but its frames count.
    Buffers input({24, 16}, 8);
    input.at(1, 15, 0) = 0.9f; // channel 40: never measured
    input.at(1, 7, 0) = 0.3f;  // channel 32: measured
    brimvale_channel entries[BRIMVALE_MAX_CHANNELS];
    // Starts at a value no call should return, so the check below proves that the count was
    // written.
    uint32_t count = 99;
    EXPECT_EQ(brimvale_collect_channels(input.list(), entries, &count), 8u);
    EXPECT_EQ(count, 32u);
    // Entry 24 is the first from the second buffer. Its stride is that buffer's channel count, the
    // distance between two samples of one channel.
    EXPECT_EQ(entries[24].stride, 16u);
    EXPECT_EQ(entries[31].data, &input.at(1, 7, 0));

    State state = makeState(false, 1.0f);
    brimvale_tap_render(state.get(), input.list(), nullptr);
    // The louder 0.9 would show here if rendering measured channels beyond the limit.
    EXPECT_FLOAT_EQ(brimvale_tap_state_take_peak(state.get()), 0.3f);

    // Mixed frame counts and a buffer without data.
    Buffers mixed({2, 1, 3}, 10);
    // The 3 spare bytes do not make a sixth frame. As the smallest buffer with data, this one sets
    // the result to 5 instead of 10.
    mixed.list()->buffers[1].byte_size = 5 * sizeof(float) + 3; // 5 whole frames
    // A buffer without data adds no channels, so the count is 2 + 1 = 3.
    mixed.list()->buffers[2].data = nullptr;
    EXPECT_EQ(brimvale_collect_channels(mixed.list(), entries, &count), 5u);
    EXPECT_EQ(count, 3u);

    Buffers none({0}, 8);
    EXPECT_EQ(brimvale_collect_channels(none.list(), entries, &count), 0u);
    // The count still holds 3 from the previous call, so it must be reset even when nothing is
    // collected.
    EXPECT_EQ(count, 0u);
}

TEST(RealtimeAudio, ioProcedureRendersOnlyWithAState)
{
    Buffers input({1}, 8, 0.5f);
    Buffers output({1}, 8, 7.0f);
    EXPECT_EQ(brimvale_tap_io_proc(1, nullptr, input.list(), nullptr, output.list(), nullptr, nullptr), 0);
    // Without a state the call still returns 0 but leaves the output alone, so the fill of 7
    // survives.
    EXPECT_EQ(output.at(0, 0, 0), 7.0f);

    State state = makeState(true, 0.5f);
    EXPECT_EQ(brimvale_tap_io_proc(1, nullptr, input.list(), nullptr, output.list(), nullptr, state.get()), 0);
    EXPECT_FLOAT_EQ(output.at(0, 0, 0), 0.25f);
}

// Under ThreadSanitizer this is the check that gain and peak are shared without a race.
TEST(RealtimeAudio, sharesGainAndPeakWithAnotherThread)
{
    State state = makeState(true, 1.0f);
    std::atomic<bool> done{false};
    std::thread audio([&] {
        // The buffers belong to the audio thread alone; the two threads share only the state and
        // the flag.
        Buffers input({2}, 512, 0.5f);
        Buffers output({2}, 512);
        for (int cycle = 0; cycle < 2000; ++cycle)
            brimvale_tap_render(state.get(), input.list(), output.list());
        done = true;
    });
    float highest = 0;
    for (int i = 0; !done; ++i) {
        // Cycles the gain through 0, 0.5 and 1 while renders are running.
        brimvale_tap_state_set_gain(state.get(), (i % 3) * 0.5f);
        highest = std::max(highest, brimvale_tap_state_take_peak(state.get()));
    }
    audio.join();
    // The loop can end with a peak not yet taken, or never run at all if the audio thread finishes
    // first. This take after the join collects what is left.
    highest = std::max(highest, brimvale_tap_state_take_peak(state.get()));
    // The peak is measured before gain, so it is 0.5 whichever gains the renders happened to see.
    EXPECT_FLOAT_EQ(highest, 0.5f);
    EXPECT_EQ(brimvale_tap_state_frames(state.get()), 2000u * 512u);
}
