#include "PlaybackFixture.h"

#include <gtest/gtest.h>

using vx::SwingGenerator;
using vx::test::PlaybackFixture;
using juce::MidiMessage;

TEST (SwingMap, OffBeatsMoveOnBeatsStay)
{
    struct Case { int sample; float amount; bool sixteenths; int delayed; };
    // 120 bpm at 48 kHz: 24000 samples a quarter note.
    const Case cases[] = {
        { 0, 0.75f, true, 0 },         // on the beat
        { 6000, 0.75f, true, 9000 },   // second sixteenth: + |0.75 / 2 - 0.25| * 24000
        { 12000, 0.75f, true, 12000 }, // the eighth
        { 12000, 0.75f, false, 18000 },// off-beat eighth: a quarter of a quarter later
        { 6000, 0.5f, true, 6000 },    // straight
        { 17999, 0.5f, false, 17999 },
        { 30000, 0.75f, true, 33000 }, // a later beat: the period repeats
    };

    for (const auto& c : cases)
        EXPECT_EQ (SwingGenerator::delayedSample (c.sample, 24000.0, 0.0, c.amount, c.sixteenths), c.delayed)
            << c.sample << " " << c.amount << " " << c.sixteenths;
}

TEST (SwingMap, NeverMovesAnEventEarlier)
{
    for (float amount : { 0.5f, 0.6f, 0.75f })
        for (bool sixteenths : { true, false })
            for (int s = 0; s < 48000; s += 37)
                EXPECT_GE (SwingGenerator::delayedSample (s, 24000.0, 0.3, amount, sixteenths), s);
}

namespace
{
class SwingTest : public ::testing::Test, protected PlaybackFixture
{
protected:
    SwingTest()
    {
        set ("loopMode", 3.0f); // Off: only thru events reach the swing
        host.transport.play();
        host.processBlock();
        host.clearEvents();
    }

    /** Blocks of the given size from the start of a beat, with the first (flushing) block done. */
    void startOnABeat (int blockSize)
    {
        host.prepare (rate, blockSize);
        host.transport.setPpqPosition (0.0);
        host.processBlock();
        host.transport.setPpqPosition (0.0);
        host.clearEvents();
    }
};
} // namespace

TEST_F (SwingTest, StraightSwingChangesNothing)
{
    host.prepare (rate, 4096);
    for (int i = 0; i < 40; ++i)
        host.sendMidi (MidiMessage::controllerEvent (1, 1, i), i * 100);
    const auto out = host.processBlock();
    ASSERT_EQ (out.size(), 40u);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ (out[(size_t) i].offset, i * 100);
}

TEST_F (SwingTest, ADelayPastTheBlockEndArrivesInALaterBlock)
{
    set ("swingamount", 0.75f);
    host.prepare (rate, 8192);
    host.transport.setPpqPosition (0.0);
    host.processBlock(); // flush after prepare
    host.transport.setPpqPosition (0.0);
    host.clearEvents();

    host.sendMidi (MidiMessage::noteOn (1, 60, (juce::uint8) 100), 6000); // second sixteenth
    host.sendMidi (MidiMessage::noteOn (1, 62, (juce::uint8) 100), 0);
    auto out = host.processBlock();
    ASSERT_EQ (out.size(), 1u);
    EXPECT_EQ (out[0].message.getNoteNumber(), 62);
    EXPECT_EQ (out[0].offset, 0);

    out = host.processBlock();
    ASSERT_EQ (out.size(), 1u);
    EXPECT_EQ (out[0].message.getNoteNumber(), 60);
    EXPECT_EQ (out[0].offset, 9000 - 8192);
}

TEST_F (SwingTest, EventsWaitInTheQueueAcrossBlocks)
{
    set ("swingamount", 0.75f);
    startOnABeat (4096);

    host.sendMidi (MidiMessage::noteOn (1, 60, (juce::uint8) 100), 3000); // l = 0.125: delayed to 4500
    const auto first = host.processBlock();
    EXPECT_TRUE (first.empty());
    const auto second = host.processBlock();
    ASSERT_EQ (second.size(), 1u);
    EXPECT_EQ (second[0].offset, 4500 - 4096);
}

// A block longer than the swing period: every off-beat in it moves, not just those of the first
// period.
TEST_F (SwingTest, LongBlocksSwingEveryPeriod)
{
    set ("swingamount", 0.75f);
    startOnABeat (48000);

    host.sendMidi (MidiMessage::controllerEvent (1, 1, 1), 6000);
    host.sendMidi (MidiMessage::controllerEvent (1, 1, 2), 18000);
    host.sendMidi (MidiMessage::controllerEvent (1, 1, 3), 30000);
    const auto out = host.processBlock();
    ASSERT_EQ (out.size(), 3u);
    EXPECT_EQ (out[0].offset, 9000);
    EXPECT_EQ (out[1].offset, 21000);
    EXPECT_EQ (out[2].offset, 33000);
}

// The flush on stop used to send its note-offs while a delayed note-on still waited, which then
// came out after them and hung.
TEST_F (SwingTest, StoppingDropsDelayedNoteOnsAndSendsDelayedNoteOffs)
{
    set ("swingamount", 0.75f);
    startOnABeat (4096);

    host.sendMidi (MidiMessage::noteOn (1, 60, (juce::uint8) 100), 3000);
    host.sendMidi (MidiMessage::noteOff (1, 61), 3100);
    host.processBlock();
    host.transport.stop();
    host.processBlock();
    host.processBlock();

    EXPECT_EQ (std::count_if (host.getEvents().begin(), host.getEvents().end(), [] (auto& e) { return e.message.isNoteOn(); }), 0);
    EXPECT_EQ (std::count_if (host.getEvents().begin(), host.getEvents().end(), [] (auto& e) { return e.message.isNoteOff(); }), 1);
}

// A host restores the project (swing in it) before it first prepares the plug-in: the swing the
// state holds is in effect from the first block.
TEST (SwingBeforePrepare, SwingRestoredBeforeTheFirstPrepareIsInEffect)
{
    juce::MemoryBlock state;
    {
        Vorlix3AudioProcessor source;
        source.getParameterState().getParameter ("swingamount")->setValueNotifyingHost (
            source.getParameterState().getParameter ("swingamount")->convertTo0to1 (0.6f));
        source.getParameterState().getParameter ("swingdivision")->setValueNotifyingHost (1.0f);
        source.getParameterState().getParameter ("loopMode")->setValueNotifyingHost (1.0f); // Off
        source.getStateInformation (state);
    }

    Vorlix3AudioProcessor processor;
    processor.setStateInformation (state.getData(), (int) state.getSize());

    vx::test::TestHost host (processor, PlaybackFixture::rate, 24000);
    host.transport.setTempo (120.0);
    host.transport.play();
    host.processBlock();
    host.clearEvents();

    host.sendMidi (MidiMessage::controllerEvent (1, 1, 1), 12000); // off-beat eighth
    const auto out = host.processBlock();
    ASSERT_EQ (out.size(), 1u);
    EXPECT_EQ (out[0].offset, 12000 + 2400);
}

TEST_F (SwingTest, APresetsSwingIsInEffectRightAfterPrepare)
{
    host.setParameter ("swingamount", 0.6f);
    host.setParameter ("swingdivision", 1.0f);
    startOnABeat (24000);

    host.sendMidi (MidiMessage::controllerEvent (1, 1, 1), 12000); // off-beat eighth
    const auto out = host.processBlock();
    ASSERT_EQ (out.size(), 1u);
    EXPECT_EQ (out[0].offset, 12000 + 2400);
}
