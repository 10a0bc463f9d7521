// The synth stage's own cost (the instrument's work counted apart) and the host state's save and
// restore with a long loop and a hosted instrument.
#include "BenchSettings.h"
#include "host/VXTestInstrument.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double stageRate = 96000.0;
constexpr int stageBlock = 64;

/** A processor hosting the in-process test instrument, settled, at 96 kHz with 64-sample blocks. */
struct HostedInstrument
{
    Vorlix3AudioProcessor processor;
    vx::test::TestHost host { processor, stageRate, stageBlock };
    juce::AudioBuffer<float> buffer { 2, stageBlock };
    juce::MidiBuffer midi;

    HostedInstrument()
    {
        processor.getFormatManager().addFormat (new vx::test::TestInstrumentFormat());
        vx::test::TestInstrumentFormat::addAllTo (processor.getKnownPlugins());
        processor.loadSynthByName ("VX Test Instrument");
        processor.getSynthSlot().markReady();
        midi.ensureSize (4096);
    }

    vx::test::TestInstrument& instrument() { return *dynamic_cast<vx::test::TestInstrument*> (processor.getSynthSlot().getInstance()); }
};

void synthStage (benchmark::State& state)
{
    HostedInstrument h;
    auto& slot = h.processor.getSynthSlot();

    for (auto _ : state)
    {
        h.midi.clear();
        h.midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        benchmark::DoNotOptimize (slot.process (h.buffer, h.midi, -6.0f));
    }

    state.counters["budget us"] = stageBlock / stageRate * 1.0e6;
}

/** The instrument alone on the same block: subtracted from the stage, it leaves the stage's own cost. */
void instrumentAlone (benchmark::State& state)
{
    HostedInstrument h;
    auto& instrument = h.instrument();

    for (auto _ : state)
    {
        h.midi.clear();
        h.midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        h.buffer.clear();
        instrument.processBlock (h.buffer, h.midi);
        benchmark::DoNotOptimize (h.buffer.getReadPointer (0));
    }
}

/** A 128-beat loop of the typical setting, with the test instrument and a 64 KB patch. */
struct LongProject
{
    vx::bench::Generator g;

    LongProject()
    {
        vx::bench::typicalSetting (g, 128);
        g.processor.setCurrentSequence (g.processor.getLoopGenerator().generateLoop (nullptr, 11), true);
        g.processor.getFormatManager().addFormat (new vx::test::TestInstrumentFormat());
        vx::test::TestInstrumentFormat::addAllTo (g.processor.getKnownPlugins());
        g.processor.loadSynthByName ("VX Test Instrument");
        auto& patch = dynamic_cast<vx::test::TestInstrument*> (g.processor.getSynthSlot().getInstance())->payload;
        patch.setSize (64 * 1024, true);
    }
};

void hostStateSave (benchmark::State& state)
{
    LongProject project;
    juce::MemoryBlock chunk;

    for (auto _ : state)
        project.g.processor.getStateInformation (chunk);

    state.counters["chunk KB"] = (double) chunk.getSize() / 1024.0;
}

void hostStateRestore (benchmark::State& state)
{
    LongProject project;
    juce::MemoryBlock chunk;
    project.g.processor.getStateInformation (chunk);

    for (auto _ : state)
        project.g.processor.setStateInformation (chunk.getData(), (int) chunk.getSize());

    state.counters["chunk KB"] = (double) chunk.getSize() / 1024.0;
}
} // namespace

BENCHMARK (synthStage)->Name ("SynthStage/96kHz64/withInstrument")->Unit (benchmark::kMicrosecond);
BENCHMARK (instrumentAlone)->Name ("SynthStage/96kHz64/instrumentAlone")->Unit (benchmark::kMicrosecond);
BENCHMARK (hostStateSave)->Name ("HostState/save/128beats")->Unit (benchmark::kMillisecond);
BENCHMARK (hostStateRestore)->Name ("HostState/restore/128beats")->Unit (benchmark::kMillisecond);
