// Preset load (read, upgrade, replace the tree, every listener re-reads) and the scan of a large
// preset library.
#include "BenchSettings.h"
#include "presets/VXPresetFormat.h"

#include <benchmark/benchmark.h>

namespace
{
/** A processor holding a typical state: the typical setting's loop of the given length as the
    current sequence and in two clip slots, saved as a user preset. */
struct PresetLibrary
{
    vx::bench::Generator g;

    explicit PresetLibrary (int beats)
    {
        vx::bench::typicalSetting (g, beats);
        g.processor.setCurrentSequence (g.processor.getLoopGenerator().generateLoop (nullptr, 11), true);
        auto& state = g.processor.getParameterState().state;
        state.setProperty ("clip.1", state["midiClip"], nullptr);
        state.setProperty ("clip.2", state["midiClip"], nullptr);
        g.processor.getPresetManager().save ("Typical", "A typical preset");
    }

    vx::VXPresetManager2& manager() { return g.processor.getPresetManager(); }
};

void presetLoad (benchmark::State& state)
{
    PresetLibrary library ((int) state.range (0));
    auto& manager = library.manager();
    const auto index = manager.find ("Typical").index;
    const auto size = juce::File (manager.presetAt (index).file).getSize();

    for (auto _ : state)
        manager.load (index);

    state.counters["file KB"] = (double) size / 1024.0;
}

void presetScan (benchmark::State& state)
{
    PresetLibrary library (32);
    auto& manager = library.manager();
    const juce::File typical (manager.find ("Typical").file);
    const auto folder = typical.getParentDirectory().getChildFile ("Library");
    folder.deleteRecursively();
    folder.createDirectory();

    // The typical preset a thousand times over, under names of their own, in a few folders.
    const auto text = typical.loadFileAsString();
    for (int i = 0; i < state.range (0); ++i)
    {
        const auto file = folder.getChildFile ("Set " + juce::String (i % 10)).getChildFile ("Preset " + juce::String (i) + ".vx3pre");
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text.replace ("presetname=\"Typical\"", "presetname=\"Preset " + juce::String (i) + "\""));
    }

    for (auto _ : state)
        manager.scan();

    state.counters["presets"] = (double) manager.count();
    folder.deleteRecursively();
}
} // namespace

BENCHMARK (presetLoad)->Arg (32)->Arg (128)->Unit (benchmark::kMillisecond);
BENCHMARK (presetScan)->Arg (1000)->Unit (benchmark::kMillisecond)->Iterations (3);

namespace
{
void presetParseOnly (benchmark::State& state)
{
    PresetLibrary library ((int) state.range (0));
    const juce::File file (library.manager().find ("Typical").file);

    for (auto _ : state)
        benchmark::DoNotOptimize (vx::PresetFormat::read (file));
}

void presetHeaderOnly (benchmark::State& state)
{
    PresetLibrary library ((int) state.range (0));
    const juce::File file (library.manager().find ("Typical").file);

    for (auto _ : state)
        benchmark::DoNotOptimize (vx::PresetFormat::readHeader (file));
}
} // namespace

BENCHMARK (presetParseOnly)->Arg (32)->Unit (benchmark::kMillisecond);
BENCHMARK (presetHeaderOnly)->Arg (32)->Unit (benchmark::kMillisecond);
