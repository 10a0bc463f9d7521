// One undo of the user's edits on a typical state (a loop of the given length in the drawer and in
// two clip slots): a slider gesture and a curve edit (budget 1 ms each), and a preset load without
// a hosted instrument (budget 10 ms). Each iteration times the undo; the redo that prepares the
// next one is not timed.
#include "BenchSettings.h"
#include "presets/VXCurve.h"
#include "presets/VXCurveProperties.h"

#include <benchmark/benchmark.h>

namespace
{
struct TypicalState
{
    vx::bench::Generator g;

    explicit TypicalState (int beats)
    {
        vx::bench::typicalSetting (g, beats);
        g.processor.setCurrentSequence (g.processor.getLoopGenerator().generateLoop (nullptr, 11), true);
        auto& tree = state().state;
        tree.setProperty ("clip.1", tree["midiClip"], nullptr);
        tree.setProperty ("clip.2", tree["midiClip"], nullptr);
        history().clear();
    }

    juce::AudioProcessorValueTreeState& state() { return g.processor.getParameterState(); }
    vx::UndoHistory& history() { return g.processor.getUndoHistory(); }

    /** Undoes the one step over and over, redoing it untimed in between. */
    void undoRepeatedly (benchmark::State& bench)
    {
        if (! history().canUndo())
        {
            bench.SkipWithError ("the edit made no step");
            return;
        }

        for (auto _ : bench)
        {
            history().undo();
            bench.PauseTiming();
            history().redo();
            bench.ResumeTiming();
        }
    }
};

void undoSliderGesture (benchmark::State& bench)
{
    TypicalState typical ((int) bench.range (0));

    // As a slider's attachment makes it: a gesture around a few moves.
    auto* parameter = typical.state().getParameter ("n.d");
    parameter->beginChangeGesture();
    for (float v : { 20.0f, 40.0f, 60.0f, 80.0f })
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (v));
    parameter->endChangeGesture();

    typical.undoRepeatedly (bench);
}

void undoCurveEdit (benchmark::State& bench)
{
    TypicalState typical ((int) bench.range (0));

    {
        const vx::UndoTransaction edit (typical.history(), "Curve edit");
        const vx::CurveNodes nodes { { 0.0, 0.2 }, { 0.3, 0.9 }, { 0.6, 0.4 }, { 1.0, 0.7 } };
        vx::CurveProperties::write (typical.state().state, "cc.1", nodes, { 444, 163 }, nullptr);
    }

    typical.undoRepeatedly (bench);
}

void undoPresetLoad (benchmark::State& bench)
{
    TypicalState typical ((int) bench.range (0));
    auto& manager = typical.g.processor.getPresetManager();
    manager.save ("Typical", "A typical preset");

    // The state the load replaces differs from the preset's.
    typical.g.set ("o.7", 90.0f);
    typical.g.processor.setCurrentSequence (typical.g.processor.getLoopGenerator().generateLoop (nullptr, 12), true);
    typical.history().clear();

    {
        const vx::UndoTransaction edit (typical.history(), "Preset load", vx::UndoHistory::Scope::wholeState);
        manager.load (manager.find ("Typical").index);
    }

    typical.undoRepeatedly (bench);
}
} // namespace

BENCHMARK (undoSliderGesture)->Arg (32)->Arg (128)->Unit (benchmark::kMicrosecond);
BENCHMARK (undoCurveEdit)->Arg (32)->Arg (128)->Unit (benchmark::kMicrosecond);
BENCHMARK (undoPresetLoad)->Arg (32)->Arg (128)->Unit (benchmark::kMillisecond);
