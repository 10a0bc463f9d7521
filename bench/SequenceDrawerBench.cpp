/*
 * Builds a synthetic 128-beat loop of 900,000 note-on and note-off pairs, loads it into a
 * processor, and times the sequence drawer's paint and its image rebuild. DrawerFixture sets the
 * loop length, makes the loop current, plays one block, sizes the section, and prebuilds the
 * drawer's images before any timing. The paint benchmark then draws into an image of the drawer's
 * size, and the rebuild benchmark repeats rebuildImages.
 */
#include "VXSnapshotScenarios.h"
#include "ui/sequence/SequenceSection.h"

#include <benchmark/benchmark.h>

// The sequence drawer with the worst-case loop: 128 beats of the densest notes, 1.8 million events.
// Painting a frame copies images (budget: 2 ms); a new loop rebuilds them (budget: 50 ms).
namespace
{
vx::Sequence worstCaseLoop()
{
    constexpr int loopTicks = 128 * vx::ticksPerQuarter, notes = 900000;
    vx::SequenceBuilder builder;
    for (int i = 0; i < notes; ++i)
    {
        // Integer division with an int64 product, so i × loopTicks cannot overflow int. Starts
        // spread evenly, and i = 450000 lands halfway through the loop.
        const auto start = (double) ((juce::int64) i * loopTicks / notes);
        // Pitches cycle 24 to 103, and velocities 1 to 127, never 0.
        builder.add (juce::MidiMessage::noteOn (1, 24 + i % 80, (juce::uint8) (1 + i % 127)), start);
        // Each note ends 60 ticks after it starts.
        builder.add (juce::MidiMessage::noteOff (1, 24 + i % 80), start + 60.0);
    }
    return builder.build();
}

struct DrawerFixture
{
    DrawerFixture()
    {
        auto* length = processor.getParameterState().getParameter ("looplength");
        // The parameter takes a normalised value, so 128 beats is converted first.
        length->setValueNotifyingHost (length->convertTo0to1 (128.0f));
        processor.setCurrentSequence (worstCaseLoop(), true);
        host.transport.play();
        host.processBlock();
        section.setBounds (0, 0, 780, 220);
        drawer().update();
        // Both run in the fixture, so the timed paint works from images already built.
        drawer().rebuildImages();
    }

    SequenceDrawer& drawer() { return section.getDrawer(); }

    // Processor, host and section are built in this order, all before the constructor body runs.
    Vorlix3AudioProcessor processor;
    vx::test::TestHost host { processor, 48000.0, 512 };
    SequenceSection section { processor, processor.getParameterState() };
};

void BM_SequenceDrawerPaintFrame (benchmark::State& state)
{
    DrawerFixture f;
    juce::Image target (juce::Image::ARGB, f.drawer().getWidth(), f.drawer().getHeight(), true);

    for (auto _ : state)
    {
        juce::Graphics g (target);
        f.drawer().paint (g);
        benchmark::DoNotOptimize (target.getPixelAt (10, 10));
    }

    // Counted from the drawer's own shown sequence, after timing.
    state.counters["events"] = (double) f.drawer().getShownSequence().getNumEvents();
}
BENCHMARK (BM_SequenceDrawerPaintFrame)->Unit (benchmark::kMillisecond);

void BM_SequenceDrawerRebuildAfterNewLoop (benchmark::State& state)
{
    DrawerFixture f;

    for (auto _ : state)
    {
        f.drawer().rebuildImages();
        benchmark::DoNotOptimize (f.drawer().getNotesImage().getPixelAt (10, 10));
    }
}
BENCHMARK (BM_SequenceDrawerRebuildAfterNewLoop)->Unit (benchmark::kMillisecond);
} // namespace
