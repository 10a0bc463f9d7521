// What a new loop costs the message thread: the editor and the host wait while it works. The text,
// the history copy and the player's form are built where the loop was made (timed apart here).
#include <benchmark/benchmark.h>

#include <thread>

#include "BenchSettings.h"

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
using vx::bench::Generator;

void runMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true)) {}
}

template <void (*Setting) (Generator&, int)>
void newLoopOnTheMessageThread (benchmark::State& state)
{
    Generator g;
    Setting (g, 128);

    // The host's time signature is the tree's (the follower would otherwise bring back 4/4 while
    // messages run).
    const auto& tree = g.processor.getParameterState().state;
    g.host.transport.setTimeSignature ((int) tree["nume"], (int) tree["deno"]);
    g.host.processBlock();
    auto& processor = g.processor;
    uint32_t seed = 1;
    double generationThreadSeconds = 0.0;

    for (auto _ : state)
    {
        state.PauseTiming();
        // Made on a thread of its own, as the generation thread does (its memory comes from that
        // thread's allocator arena), then given time to free what the last loop replaced.
        int events = 0;
        std::thread generation ([&]
        {
            auto loop = processor.getLoopGenerator().generateLoop (nullptr, seed++);
            events = loop.getNumEvents();
            const auto started = juce::Time::getMillisecondCounterHiRes();
            processor.loopGenerated (std::move (loop)); // the generation thread's share
            generationThreadSeconds += (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
        });
        generation.join();
        std::this_thread::sleep_for (std::chrono::milliseconds (250));
        state.ResumeTiming();

        runMessages(); // the message thread's share: the loop becomes current

        benchmark::DoNotOptimize (events);
    }

    state.counters["events"] = processor.getCurrentSequence().getNumEvents();
    state.counters["generation_thread_ms"] = generationThreadSeconds * 1000.0 / (double) state.iterations();
}

void typical (Generator& g, int beats) { vx::bench::typicalSetting (g, beats); }
void worst (Generator& g, int beats) { vx::bench::worstSetting (g, beats); }
} // namespace

BENCHMARK (newLoopOnTheMessageThread<typical>)->Name ("NewLoop/MessageThread/typical128")->Unit (benchmark::kMillisecond)->Iterations (10);
BENCHMARK (newLoopOnTheMessageThread<worst>)->Name ("NewLoop/MessageThread/worst128")->Unit (benchmark::kMillisecond)->Iterations (3);
