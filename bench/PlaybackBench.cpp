#include "BenchSettings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace
{
using vx::bench::Generator;

enum Scenario
{
    loopTypical,
    loopWorst,
    freestyle,
    triggerHeld,
    off
};

/** processBlock alone, block by block, over a stretch that crosses the loop's end. Reports the
    median and the slowest block as a share of the block's real-time budget. */
void processBlockPerMode (benchmark::State& state)
{
    const auto scenario = (Scenario) state.range (0);
    const int blockSize = (int) state.range (1);
    const double sampleRate = (double) state.range (2);
    const double budget = blockSize / sampleRate;

    Generator g;
    g.host.prepare (sampleRate, blockSize);

    if (scenario == loopWorst)
        vx::bench::worstSetting (g, 128);
    else
        vx::bench::typicalSetting (g, 128);

    const int mode = scenario == freestyle ? 1 : scenario == triggerHeld ? 2 : scenario == off ? 3 : 0;

    if (mode == 0)
        g.processor.setCurrentSequence (g.processor.getLoopGenerator().generateLoop (nullptr, 3), true);

    g.set ("loopMode", (float) mode);
    g.set ("swingamount", 0.6f);

    // Start just before the loop's end (128 beats in 4/4 or 1/1), so the run crosses the wrap.
    const auto signature = g.processor.getTimeSignature();
    const double loopQuarters = 128.0 * 4.0 / signature.denominator;
    g.host.transport.setTimeSignature (signature.numerator, signature.denominator);
    g.host.transport.setPpqPosition (loopQuarters - 1.0);
    g.host.transport.play();
    g.host.processBlock();

    if (scenario == triggerHeld)
        for (int i = 0; i < 8; ++i)
            g.host.sendMidi (juce::MidiMessage::noteOn (1, 48 + i * 3, (juce::uint8) 100), i);

    std::vector<double> seconds;
    seconds.reserve (1 << 20);
    std::chrono::steady_clock::time_point entered;
    g.host.processHook = [&] (bool entering)
    {
        const auto now = std::chrono::steady_clock::now();
        if (entering)
            entered = now;
        else
            seconds.push_back (std::chrono::duration<double> (now - entered).count());
    };

    // Two quarter notes either side of the wrap.
    const int blocksPerRun = (int) std::ceil (2.0 * 60.0 / 120.0 * sampleRate / blockSize);

    for (auto _ : state)
    {
        state.PauseTiming();
        g.host.transport.setPpqPosition (loopQuarters - 1.0);
        state.ResumeTiming();

        for (int i = 0; i < blocksPerRun; ++i)
            g.host.processBlock();
    }

    std::sort (seconds.begin(), seconds.end());
    state.counters["median_pct"] = seconds[seconds.size() / 2] / budget * 100.0;
    state.counters["max_pct"] = seconds.back() / budget * 100.0;
    state.counters["blocks"] = (double) seconds.size();
}
} // namespace

// Scenario, block size, sample rate.
BENCHMARK (processBlockPerMode)
    ->ArgsProduct ({ { loopTypical, loopWorst, freestyle, triggerHeld, off }, { 64 }, { 96000 } })
    ->ArgsProduct ({ { loopTypical, loopWorst, freestyle, triggerHeld, off }, { 512 }, { 48000 } })
    ->Unit (benchmark::kMillisecond)
    ->Iterations (20);
