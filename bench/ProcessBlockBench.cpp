/*
 * Times processor.processBlock alone on one 64-sample block at 96 kHz, in the loop mode given by
 * the argument. The host prepares the processor, starts its transport and runs one block before
 * timing. Each run also reports the block's real-time budget.
 */
#include "core/Vorlix3AudioProcessor.h"
#include "host/VXTestHost.h"

#include <benchmark/benchmark.h>

namespace
{
// The real-time budget of one block of 64 samples at 96 kHz.
constexpr double sampleRate = 96000.0;
constexpr int blockSize = 64;

void processBlockInMode (benchmark::State& state)
{
    Vorlix3AudioProcessor processor;
    vx::test::TestHost host (processor, sampleRate, blockSize);
    host.setParameter ("loopMode", (float) state.range (0));
    host.transport.play();
    host.processBlock();

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    // Reserved once, outside the timed loop.
    midi.ensureSize (4096);

    for (auto _ : state)
    {
        // Cleared each pass so events from earlier blocks do not pile up.
        midi.clear();
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (midi.getNumEvents());
    }

    // 64 / 96000 × 1e6 ≈ 666.7 microseconds.
    state.counters["budget_us"] = blockSize / sampleRate * 1.0e6;
}
} // namespace

// Mode 0 (Loop, nothing generated yet) and mode 3 (Off).
BENCHMARK (processBlockInMode)->Arg (0)->Arg (3)->Unit (benchmark::kNanosecond)
    ->ComputeStatistics ("max", [] (const std::vector<double>& v) { return *std::max_element (v.begin(), v.end()); })
    ->Repetitions (5)->ReportAggregatesOnly (true);
