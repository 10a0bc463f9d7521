#include "core/Vorlix3AudioProcessor.h"
#include "host/VXTestHost.h"

#include <benchmark/benchmark.h>

#include <thread>

namespace
{
struct Generator
{
    Vorlix3AudioProcessor processor;
    vx::test::TestHost host { processor, 48000.0, 512 };

    void set (const juce::String& id, float value) { host.setParameter (id, value); }
};

/** 4/4, sixteenth notes, one to three notes at a time, four lanes gliding. */
void typicalSetting (Generator& g, int beats)
{
    g.set ("l.q", 0.0f);
    g.set ("l.sq", 127.0f);
    for (auto* id : { "p.1", "p.2", "p.3" })
        g.set (id, 100.0f);
    for (auto* id : { "n.c", "n.d", "n.e", "n.g", "n.a" })
        g.set (id, 90.0f);
    g.set ("o.3", 60.0f);
    g.set ("l.leg.high", 110.0f);
    g.set ("l.leg.low", 60.0f);
    for (int lane = 1; lane <= 4; ++lane)
    {
        g.set ("cc." + juce::String (lane) + ".c", 64.0f);
        g.set ("cc." + juce::String (lane) + ".g", 64.0f);
    }
    g.set ("looplength", (float) beats);
}

/** 1/1, demisemiquavers only, every pitch class and octave, full polyphony, all ten lanes moving
    and gliding at every step. */
void worstSetting (Generator& g, int beats)
{
    g.processor.getParameterState().state.setProperty ("nume", 1, nullptr);
    g.processor.getParameterState().state.setProperty ("deno", 1, nullptr);
    g.set ("l.q", 0.0f);
    g.set ("l.dsq", 127.0f);
    for (auto* id : { "n.c", "n.cs", "n.d", "n.ds", "n.e", "n.f", "n.fs", "n.g", "n.gs", "n.a", "n.as", "n.b" })
        g.set (id, 127.0f);
    for (int o = 0; o <= 9; ++o)
        g.set ("o." + juce::String (o), 127.0f);
    for (int p = 1; p <= 16; ++p)
        g.set ("p." + juce::String (p), 127.0f);
    g.set ("l.leg.high", 127.0f);
    g.set ("l.leg.low", 127.0f);
    for (auto lane : juce::StringArray { "cc.1", "cc.2", "cc.3", "cc.4", "cc.5", "cc.6", "cc.7", "cc.8", "mod", "pitch" })
    {
        g.set (lane + ".c", 127.0f);
        g.set (lane + ".g", 127.0f);
    }
    g.set ("looplength", (float) beats);
}

template <void (*Setting) (Generator&, int)>
void generateLoop (benchmark::State& state)
{
    Generator g;
    Setting (g, (int) state.range (0));
    auto& generator = g.processor.getLoopGenerator();

    size_t events = 0;
    uint32_t seed = 1;
    for (auto _ : state)
    {
        const auto loop = generator.generateLoop (nullptr, seed++);
        events += (size_t) loop.getNumEvents();
        benchmark::DoNotOptimize (loop.getNumEvents());
    }

    state.SetItemsProcessed ((int64_t) events);
    state.counters["events_per_loop"] = (double) events / (double) state.iterations();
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
        std::atomic<bool> stop { false };
        std::atomic<int64_t> stoppedAt { 0 };

        std::thread run ([&]
                         {
                             // The generation thread keeps a cut run's events for later, as here.
                             const auto partial = generator.generateLoop ([&stop] { return stop.load(); }, 7);
                             stoppedAt = juce::Time::getHighResolutionTicks();
                         });

        std::this_thread::sleep_for (std::chrono::milliseconds (state.range (0)));
        const auto askedAt = juce::Time::getHighResolutionTicks();
        stop = true;
        run.join();

        state.SetIterationTime (juce::Time::highResolutionTicksToSeconds (stoppedAt.load() - askedAt));
    }
}
} // namespace

BENCHMARK_TEMPLATE (generateLoop, typicalSetting)->Arg (16)->Arg (32)->Arg (64)->Arg (128)->Unit (benchmark::kMillisecond);
BENCHMARK_TEMPLATE (generateLoop, worstSetting)->Arg (16)->Arg (32)->Arg (64)->Arg (128)->Unit (benchmark::kMillisecond);
BENCHMARK (stopLatency)->Arg (20)->Arg (100)->Arg (170)->UseManualTime()->Iterations (10)->Unit (benchmark::kMillisecond);
