/*
 * Times loop generation in the two settings, how soon a running generation returns once asked to
 * stop, and a loop's round trip through its text form. Each benchmark builds one Generator and
 * applies its setting once, outside the timed loop. Only stopLatency passes a stop query as
 * generateLoop's first argument; the others pass nullptr. The text benchmarks generate their loop
 * once with seed 11 and time only the conversions.
 */
#include "core/Vorlix3AudioProcessor.h"
#include "host/VXTestHost.h"

#include <benchmark/benchmark.h>

#include <thread>

#include "BenchSettings.h"

namespace
{
using vx::bench::Generator;
using vx::bench::typicalSetting;
using vx::bench::worstSetting;

// Setting is a compile-time function pointer, so BENCHMARK_TEMPLATE registers one instantiation
// per setting. state.range (0) is the loop length in beats.
template <void (*Setting) (Generator&, int)>
void generateLoop (benchmark::State& state)
{
    Generator g;
    Setting (g, (int) state.range (0));
    auto& generator = g.processor.getLoopGenerator();

    size_t events = 0;
    // The seed goes up by one each iteration, so every pass generates from a different seed. The
    // sequence 1, 2, 3 is the same on every run.
    uint32_t seed = 1;
    for (auto _ : state)
    {
        const auto loop = generator.generateLoop (nullptr, seed++);
        events += (size_t) loop.getNumEvents();
        benchmark::DoNotOptimize (loop.getNumEvents());
    }

    state.SetItemsProcessed ((int64_t) events);
    // For example, 1000 iterations totalling 50000 events give 50.
    state.counters["events_per_loop"] = (double) events / (double) state.iterations();
    // kIsRate divides by elapsed time and kInvert flips the result. For example, 50000 events in 2
    // s report 2 / 50000 = 40 microseconds per event.
    state.counters["ns_per_event"] = benchmark::Counter ((double) events, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/** How long a run takes to give up once asked to stop, in the worst setting, asked after the
    given number of milliseconds. */
void stopLatency (benchmark::State& state)
{
    Generator g;
    worstSetting (g, 128);
    auto& generator = g.processor.getLoopGenerator();

    for (auto _ : state)
    {
        // Fresh atomics each iteration. The worker reads stop through the query and writes
        // stoppedAt, which is read only after join.
        std::atomic<bool> stop { false };
        std::atomic<int64_t> stoppedAt { 0 };

        std::thread run ([&]
                         {
                             // The generation thread keeps a cut run's events for later, as here.
                             const auto partial = generator.generateLoop ([&stop] { return stop.load(); }, 7);
                             stoppedAt = juce::Time::getHighResolutionTicks();
                         });

        // Sleeps for the argument's milliseconds: 20, 100 or 170.
        std::this_thread::sleep_for (std::chrono::milliseconds (state.range (0)));
        const auto askedAt = juce::Time::getHighResolutionTicks();
        stop = true;
        run.join();

        // With UseManualTime, the reported time runs from setting stop to generateLoop's return on
        // the worker. The sleep and the thread's start are not counted.
        state.SetIterationTime (juce::Time::highResolutionTicksToSeconds (stoppedAt.load() - askedAt));
    }
}
} // namespace

BENCHMARK_TEMPLATE (generateLoop, typicalSetting)->Arg (16)->Arg (32)->Arg (64)->Arg (128)->Unit (benchmark::kMillisecond);
BENCHMARK_TEMPLATE (generateLoop, worstSetting)->Arg (16)->Arg (32)->Arg (64)->Arg (128)->Unit (benchmark::kMillisecond);
// The iteration count is fixed at 10, since each iteration sleeps for the argument's milliseconds.
BENCHMARK (stopLatency)->Arg (20)->Arg (100)->Arg (170)->UseManualTime()->Iterations (10)->Unit (benchmark::kMillisecond);

namespace
{
/** The loop's "midiClip" text, written and read back, for the typical and the worst loop. */
template <void (*Setting) (Generator&, int)>
void loopText (benchmark::State& state)
{
    Generator g;
    Setting (g, 128);
    const auto loop = g.processor.getLoopGenerator().generateLoop (nullptr, 11);

    for (auto _ : state)
    {
        const auto text = vx::sequenceToText (loop);
        const auto back = vx::textToSequence (text);
        benchmark::DoNotOptimize (back.getNumEvents());
    }

    // The loop's event count, set once after the timed loop.
    state.counters["events"] = loop.getNumEvents();
}
} // namespace

BENCHMARK_TEMPLATE (loopText, typicalSetting)->Unit (benchmark::kMillisecond);
// The worst loop's round trip is fixed at three iterations.
BENCHMARK_TEMPLATE (loopText, worstSetting)->Unit (benchmark::kMillisecond)->Iterations (3);

namespace
{
/** Reading "midiClip" text alone (a preset load or a restored state reads it). */
void loopTextReading (benchmark::State& state)
{
    Generator g;
    typicalSetting (g, (int) state.range (0));
    const auto text = vx::sequenceToText (g.processor.getLoopGenerator().generateLoop (nullptr, 11));

    for (auto _ : state)
        benchmark::DoNotOptimize (vx::textToSequence (text).getNumEvents());

    // The text's length in characters, for comparing read time against text size.
    state.counters["chars"] = text.length();
}
} // namespace

BENCHMARK (loopTextReading)->Arg (16)->Arg (128)->Unit (benchmark::kMillisecond);
