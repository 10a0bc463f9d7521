#include "AllocationCounter.h"
#include "PlaybackFixture.h"

#include <gtest/gtest.h>

using vx::test::PlaybackFixture;

namespace
{
/** A lively setting: several lengths and notes at once, lanes gliding, swing on. */
void livelySetting (PlaybackFixture& f)
{
    for (auto* id : { "l.sq", "l.q", "l.qd", "l.c", "l.sq3" })
        f.set (id, 60.0f);
    f.set ("l.rest", 15.0f);
    f.set ("l.leg.high", 127.0f);
    f.set ("l.leg.low", 40.0f);
    for (auto* id : { "n.c", "n.e", "n.g", "n.a", "n.d" })
        f.set (id, 80.0f);
    for (auto* id : { "o.3", "o.4", "o.5" })
        f.set (id, 70.0f);
    for (auto* id : { "p.1", "p.2", "p.3", "p.4" })
        f.set (id, 50.0f);
    for (auto* lane : { "cc.1", "cc.4", "mod", "pitch" })
    {
        f.set (juce::String (lane) + ".c", 70.0f);
        f.set (juce::String (lane) + ".g", 70.0f);
    }
    f.set ("swingamount", 0.66f);
    f.set ("looplength", 8.0f);
}

/** Plays a while in one mode, with incoming notes for Trigger and thru, then stops. */
std::vector<vx::test::EmittedEvent> render (PlaybackFixture& f, int mode, int blockSize, double bpm, double quarters = 24.0)
{
    livelySetting (f);
    f.host.prepare (PlaybackFixture::rate, blockSize);
    f.host.transport.setTempo (bpm);

    if (mode == 0)
    {
        const auto loop = f.generator().generateLoop (nullptr, 17);
        f.processor.setCurrentSequence (loop, true);
    }

    f.set ("loopMode", (float) mode);
    f.host.transport.play();

    const auto samplesPerQuarter = PlaybackFixture::rate * 60.0 / bpm;
    const auto total = (juce::int64) (samplesPerQuarter * quarters);
    int key = 0;

    while (f.host.getSamplesProcessed() < total)
    {
        // A player on the keyboard: a note every few blocks, released a little later.
        // Channels 2 to 4, so they never meet the generated notes on channel 1.
        if (f.host.getNumBlocks() % 7 == 0)
            f.host.sendMidi (juce::MidiMessage::noteOn (2 + key % 3, 48 + key % 19, (juce::uint8) 90), 0);
        if (f.host.getNumBlocks() % 7 == 4)
        {
            f.host.sendMidi (juce::MidiMessage::noteOff (2 + key % 3, 48 + key % 19), 0);
            ++key;
        }

        f.host.processBlock();
    }

    // Let the last key go, stop, and let the swing queue drain.
    f.host.sendMidi (juce::MidiMessage::noteOff (2 + key % 3, 48 + key % 19), 0);
    f.host.transport.stop();
    for (int i = 0; i < 8; ++i)
        f.host.processBlock();

    return f.host.getEvents();
}
} // namespace

TEST (LongRender, EveryNoteEndsInEveryModeBlockSizeAndTempo)
{
    for (int mode : { 0, 1, 2, 3 })
        for (int blockSize : { 1, 64, 512, 4096 })
            for (double bpm : { 60.0, 128.0, 200.0 })
            {
                if (blockSize == 1 && bpm != 128.0)
                    continue; // one tempo and a short render show one-sample blocks

                SCOPED_TRACE ("mode " + std::to_string (mode) + ", blocks of " + std::to_string (blockSize) + ", "
                              + std::to_string (bpm) + " bpm");
                PlaybackFixture f;
                const auto events = render (f, mode, blockSize, bpm, blockSize == 1 ? 3.0 : 24.0);
                const int notes = PlaybackFixture::expectBalanced (events);

                if (mode != 3)
                {
                    EXPECT_GT (notes, blockSize == 1 ? 2 : 10);
                }
            }
}

TEST (LongRender, ProcessBlockAllocatesNothingInAnyMode)
{
    VX3_REQUIRE_ALLOCATION_COUNTER();
    for (int mode : { 0, 1, 2, 3 })
    {
        SCOPED_TRACE (mode);
        PlaybackFixture f;
        f.host.processHook = [&f] (bool entering)
        {
            if (entering && f.host.getNumBlocks() > 0)
                vx::test::AllocationCounter::arm();
            else
                vx::test::AllocationCounter::disarm();
        };

        vx::test::AllocationCounter::reset();
        render (f, mode, 256, 140.0);
        EXPECT_EQ (vx::test::AllocationCounter::count(), 0u);
    }
}
