// Target: a 512-frame stereo render well under 10 µs. Reports the time per sample as a counter.
#include <RealtimeAudio/RealtimeAudio.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr uint32_t frames = 512;
constexpr uint32_t channels = 2;

brimvale_buffer_list* stereoList(std::vector<float>& samples)
{
    auto* list = static_cast<brimvale_buffer_list*>(std::calloc(1, sizeof(brimvale_buffer_list)));
    list->count = 1;
    list->buffers[0] = {channels, static_cast<uint32_t>(samples.size() * sizeof(float)), samples.data()};
    return list;
}

void renderStereo(benchmark::State& run)
{
    std::vector<float> in(frames * channels);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = static_cast<float>((i * 7919) % 2000) / 1000.0f - 1.0f;
    std::vector<float> out(frames * channels);
    brimvale_buffer_list* input = stereoList(in);
    brimvale_buffer_list* output = stereoList(out);
    brimvale_tap_state* state = brimvale_tap_state_create(true, 1.0f);
    float gain = 0.5f;
    for (auto _ : run) {
        // A new target every cycle, so each render ramps.
        gain = gain == 0.5f ? 1.2f : 0.5f;
        brimvale_tap_state_set_gain(state, gain);
        brimvale_tap_render(state, input, output);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // Samples per second, inverted: seconds per sample, printed with its SI prefix (n).
    run.counters["per_sample"] = benchmark::Counter(
        double(frames * channels), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    brimvale_tap_state_destroy(state);
    std::free(input);
    std::free(output);
}

} // namespace

BENCHMARK(renderStereo);
BENCHMARK_MAIN();
