// One second of the Playback section's timer ticks while a hosted instrument plays: 30 meter ticks
// (33 ms) and 10 polls (100 ms), each repaint they ask for painted as the window would paint it
// (the meter is opaque: only its own rectangle). The audio between ticks is not counted.
// Budget: under 5 % of a core ("core share" under 0.05).
#include "BenchSettings.h"
#include "host/VXTestInstrument.h"
#include "ui/look/VX3DigitalLookAndFeel.h"
#include "ui/playback/PlaybackSection.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;

void BM_PlaybackSectionSecondOfTicks (benchmark::State& state)
{
    Vorlix3AudioProcessor processor;
    vx::test::TestHost host { processor, rate, block };
    processor.getFormatManager().addFormat (new vx::test::TestInstrumentFormat());
    vx::test::TestInstrumentFormat::addAllTo (processor.getKnownPlugins());
    processor.loadSynthByName ("VX Test Instrument");
    processor.getSynthSlot().markReady();
    host.transport.setTempo (120.0);
    host.transport.play();

    VX3DigitalLookAndFeel look;
    PlaybackSection section (processor, processor.getParameterState());
    section.setLookAndFeel (&look);
    section.setBounds (0, 0, 500, 100);
    auto& meter = section.getMeter();
    juce::Image canvas (juce::Image::ARGB, meter.getWidth(), meter.getHeight(), true);

    const auto blocksPerTick = juce::roundToInt (rate * LevelMeter::intervalMs / 1000.0 / block);
    int repaints = 0;

    for (auto _ : state)
    {
        for (int tick = 0; tick < 30; ++tick)
        {
            state.PauseTiming();
            for (int b = 0; b < blocksPerTick; ++b)
            {
                if (b == 0 && tick % 8 == 0)
                    host.sendMidi (juce::MidiMessage::noteOn (1, 57 + tick % 12, (juce::uint8) 110));
                host.processBlock();
            }
            state.ResumeTiming();

            if (meter.update())
            {
                ++repaints;
                juce::Graphics g (canvas);
                meter.paintEntireComponent (g, true);
            }

            if (tick % 3 == 0)
                section.poll();
        }
    }

    state.counters["core share"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["meter repaints per second"] = (double) repaints / (double) state.iterations();
    section.setLookAndFeel (nullptr);
}
BENCHMARK (BM_PlaybackSectionSecondOfTicks)->Unit (benchmark::kMillisecond);
} // namespace
