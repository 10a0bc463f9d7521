/*
 * Drives the processor through the simulated host in PlaybackFixture: `set` changes parameters by
 * ID, `host.transport` moves the play position, `sendMidi` queues input, and each `processBlock`
 * or `processQuarters` call adds emitted events that the tests then inspect. The Freestyle tests
 * check where note-ons land on a 960-ticks-per-quarter grid. They also cover controllers-only and
 * rest steps, and how the grid is found again after a midway start, a jump back, a host cycle or a
 * far seek. The Trigger tests check the one-to-one mapping from incoming to generated notes, the
 * thru option, and the note-offs sent when the mode changes. Several tests stop the transport or
 * process one more block before `expectBalanced`, so the final note-offs are already among the
 * events it checks.
 */
#include "PlaybackFixture.h"

#include <gtest/gtest.h>

using vx::test::EmittedEvent;
using vx::test::PlaybackFixture;
using juce::MidiMessage;

namespace
{
// Values these tests pass to `set` for loopMode; 0.0f is used to leave Trigger.
constexpr float freestyle = 1.0f, trigger = 2.0f;

// Counts the emitted events whose MIDI message satisfies the predicate.
int count (const std::vector<EmittedEvent>& events, const std::function<bool (const MidiMessage&)>& predicate)
{
    return (int) std::count_if (events.begin(), events.end(), [&] (auto& e) { return predicate (e.message); });
}

class LivePlayerTest : public ::testing::Test, protected PlaybackFixture
{
protected:
    // Sets each parameter to the value these tests need for a steady stream of C quarter notes;
    // the leg pair at 64 is raised to 127 where a note must be held to the next step.
    void quarterNotesOfC()
    {
        set ("l.c", 127.0f);
        set ("o.4", 127.0f);
        set ("n.c", 127.0f);
        set ("l.leg.high", 64.0f);
        set ("l.leg.low", 64.0f);
    }

    /** Freestyle quarter notes of C held to the next step, playing in a host cycle of 2.5 quarters:
        the note started at 2.0 would end at 2.99, past the cycle's end. */
    void startFreestyleInACycle()
    {
        quarterNotesOfC();
        set ("l.leg.high", 127.0f);
        set ("l.leg.low", 127.0f);
        set ("loopMode", freestyle);
        // Steps start at 0, 1 and 2 quarters; with the cycle ending at 2.5, each pass plays three
        // notes and the third is still sounding when the cycle wraps.
        host.transport.setCycle (0.0, 2.5);
        host.transport.play();
    }

    /** Trigger mode, playing, past the first (flushing) block. */
    void startTrigger (bool thru)
    {
        set ("loopMode", trigger);
        set ("thru", thru ? 1.0f : 0.0f);
        host.transport.play();
        host.processBlock();
    }
};
} // namespace

// Eight quarters at 960 ticks each: note-on i must land at i × 960 ticks within one tick, e.g. i =
// 3 at 2880.
TEST_F (LivePlayerTest, FreestylePlaysAStepEveryNoteLength)
{
    quarterNotesOfC();
    set ("loopMode", freestyle);
    host.transport.play();
    host.processQuarters (8.0);

    std::vector<double> starts;
    for (auto& e : host.getEvents())
        if (e.message.isNoteOn())
            starts.push_back (tickOf (e));

    ASSERT_GE (starts.size(), 8u);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_NEAR (starts[i], 960.0 * (double) i, 1.0) << i;

    // The stop is followed by one block so that the note-offs it causes are emitted before the
    // balance check.
    host.transport.stop();
    host.processBlock();
    expectBalanced (host.getEvents());
}

// With controllers-only on, no note may be sent, yet lane cc.1 must still send controller 16 at
// least once per step, so at least four times in four quarters.
TEST_F (LivePlayerTest, ControllersOnlyMovesLanesWithoutNotes)
{
    quarterNotesOfC();
    set ("loopMode", freestyle);
    set ("ccOnly", 1.0f);
    set ("cc.1.c", 127.0f);
    host.transport.play();
    host.processQuarters (4.0);

    EXPECT_EQ (count (host.getEvents(), [] (auto& m) { return m.isNoteOnOrOff(); }), 0);
    EXPECT_GE (count (host.getEvents(), [] (auto& m) { return m.isController() && m.getControllerNumber() == 16; }), 4);
}

// Switching controllers-only on while notes sound used to leave them sounding for good.
TEST_F (LivePlayerTest, NotesEndWhenControllersOnlyIsSwitchedOnMidNote)
{
    quarterNotesOfC();
    set ("loopMode", freestyle);
    host.transport.play();
    // 0.2 quarters in, the first note is sounding; switching controllers-only on must end it,
    // leaving exactly one note-on and one note-off.
    host.processQuarters (0.2);
    set ("ccOnly", 1.0f);
    host.processQuarters (2.0);

    EXPECT_EQ (count (host.getEvents(), [] (auto& m) { return m.isNoteOn(); }), 1);
    EXPECT_EQ (count (host.getEvents(), [] (auto& m) { return m.isNoteOff(); }), 1);
}

TEST_F (LivePlayerTest, ARestStepStillMovesTheLanes)
{
    quarterNotesOfC();
    // A rest step sends no note, but the controller lane must still send at least one message per
    // step.
    set ("l.rest", 127.0f);
    set ("cc.2.c", 127.0f);
    set ("loopMode", freestyle);
    host.transport.play();
    host.processQuarters (4.0);

    EXPECT_EQ (count (host.getEvents(), [] (auto& m) { return m.isNoteOnOrOff(); }), 0);
    EXPECT_GE (count (host.getEvents(), [] (auto& m) { return m.isController(); }), 4);
}

TEST_F (LivePlayerTest, TheGridIsRealignedAfterAStartMidway)
{
    quarterNotesOfC();
    set ("loopMode", freestyle);
    // Starting at 2.3 quarters, the first note waits for the next quarter line: 3.0 quarters is
    // 2880 ticks, and the next is 4.0, or 3840.
    host.transport.setPpqPosition (2.3);
    host.transport.play();
    host.processQuarters (3.0);

    std::vector<double> starts;
    for (auto& e : host.getEvents())
        if (e.message.isNoteOn())
            starts.push_back (tickOf (e, 120.0, 2.3));

    ASSERT_GE (starts.size(), 2u);
    EXPECT_NEAR (starts[0], 2880.0, 1.0) << "the first quarter line after the start";
    EXPECT_NEAR (starts[1], 3840.0, 1.0);
}

// A jump back while playing (a host cycle, a click in the timeline) ends the step that sounds and
// finds the grid again from the new position, as a flush would.
TEST_F (LivePlayerTest, JumpingBackRealignsTheGridAtTheNewPosition)
{
    quarterNotesOfC();
    // The legato pair at 127 holds the note started at 5.0 quarters, so it is still sounding at
    // 5.25, when the position jumps.
    set ("l.leg.high", 127.0f);
    set ("l.leg.low", 127.0f);
    set ("loopMode", freestyle);
    host.transport.setPpqPosition (4.5);
    host.transport.play();
    host.processQuarters (0.75); // a note started at 5 quarters, sounding
    host.clearEvents();

    // New note-ons are timed from the jump's sample: the jump lands at 1.0 quarter, or 960 ticks,
    // and at 120 BPM two quarters pass per second, so 2 × 960 ticks per second of samples; the
    // next quarter line is 1920.
    const auto jumpSample = host.getSamplesProcessed();
    host.transport.setPpqPosition (1.0);
    host.processQuarters (1.5);

    std::vector<double> starts;
    for (auto& e : host.getEvents())
        if (e.message.isNoteOn())
            starts.push_back (960.0 + (double) (e.sample - jumpSample) / rate * 2.0 * 960.0);

    ASSERT_EQ (starts.size(), 1u);
    EXPECT_NEAR (starts[0], 1920.0, 1.0) << "the first quarter line after the new position";
    ASSERT_FALSE (host.getEvents().empty());
    // The first event after the jump must be the old note's note-off, sent at the jump's exact
    // sample.
    EXPECT_TRUE (host.getEvents()[0].message.isNoteOff()) << "the sounding note ends at the jump";
    EXPECT_EQ (host.getEvents()[0].sample, jumpSample);
}

TEST_F (LivePlayerTest, TriggerPlaysOneGeneratedNotePerIncomingNote)
{
    set ("o.5", 127.0f);
    set ("n.e", 127.0f);
    startTrigger (false);

    // With the o.5 and n.e settings the generated pitch is 64; the note-on keeps the incoming
    // velocity (77) and sample offset (30), and the note-off keeps its release velocity (20).
    host.sendMidi (MidiMessage::noteOn (2, 40, (juce::uint8) 77), 30);
    auto out = host.processBlock();
    ASSERT_EQ (out.size(), 1u);
    EXPECT_EQ (out[0].message.getNoteNumber(), 64);
    EXPECT_EQ (out[0].message.getVelocity(), 77);
    EXPECT_EQ (out[0].offset, 30);

    host.sendMidi (MidiMessage::noteOff (2, 40, (juce::uint8) 20), 3);
    out = host.processBlock();
    ASSERT_EQ (out.size(), 1u);
    EXPECT_TRUE (out[0].message.isNoteOff());
    EXPECT_EQ (out[0].message.getNoteNumber(), 64);
    EXPECT_EQ (out[0].message.getVelocity(), 20);
}

TEST_F (LivePlayerTest, TriggerDropsANoteThatCannotFindAFreePitchAndIgnoresItsRelease)
{
    set ("o.5", 127.0f);
    set ("n.e", 127.0f);
    startTrigger (false);

    // Two presses of key 60 in one block: the first gets E (64), and the second finds no free
    // pitch, so nothing is played for it.
    host.sendMidi (MidiMessage::noteOn (1, 60, (juce::uint8) 90));
    host.sendMidi (MidiMessage::noteOn (1, 60, (juce::uint8) 90), 10);
    EXPECT_EQ (host.processBlock().size(), 1u) << "E is taken: the second press plays nothing";

    // The release block holds two note-offs for 60, a note-off for 71, which was never pressed,
    // and a controller; only one note-off comes out, so the dropped press's release, the unknown
    // key and, with thru off, the controller are all left out.
    host.sendMidi (MidiMessage::noteOff (1, 60), 0);
    host.sendMidi (MidiMessage::noteOff (1, 60), 5);
    host.sendMidi (MidiMessage::noteOff (1, 71), 6);
    host.sendMidi (MidiMessage::controllerEvent (1, 64, 127), 7);
    const auto out = host.processBlock();
    ASSERT_EQ (out.size(), 1u);
    EXPECT_TRUE (out[0].message.isNoteOff());
}

TEST_F (LivePlayerTest, TriggerWithThruOnAlsoPassesEveryIncomingEvent)
{
    startTrigger (true);

    host.sendMidi (MidiMessage::noteOn (5, 50, (juce::uint8) 60), 1);
    host.sendMidi (MidiMessage::controllerEvent (5, 64, 127), 2);
    const auto out = host.processBlock();
    // Three events: the generated note on channel 1, plus the incoming note (channel 5, key 50)
    // and controller passed through unchanged.
    ASSERT_EQ (out.size(), 3u);
    EXPECT_EQ (count (out, [] (auto& m) { return m.isNoteOn() && m.getChannel() == 1; }), 1);
    EXPECT_EQ (count (out, [] (auto& m) { return m.isNoteOn() && m.getChannel() == 5 && m.getNoteNumber() == 50; }), 1);
    EXPECT_EQ (count (out, [] (auto& m) { return m.isController(); }), 1);
}

TEST_F (LivePlayerTest, LeavingTriggerEndsTheNotesItStarted)
{
    startTrigger (false);
    host.sendMidi (MidiMessage::noteOn (1, 60, (juce::uint8) 90));
    host.processBlock();

    // The key is still held, but leaving Trigger must end its generated note at once.
    set ("loopMode", 0.0f);
    const auto out = host.processBlock();
    ASSERT_EQ (count (out, [] (auto& m) { return m.isNoteOff(); }), 1);
    expectBalanced (host.getEvents());
}

// Switching into Trigger with thru off: the flush's note-offs are the processor's own, not keys
// for the Trigger player to consume.
TEST_F (LivePlayerTest, EnteringTriggerEndsTheLoopsNotes)
{
    set ("thru", 0.0f);
    // The loop's note 60 has no note-off within the first quarter, so it is still sounding when
    // the mode switches.
    useLoop ("NOn:60:100:0|NOff:60:3000");
    host.transport.play();
    host.processQuarters (1.0);

    set ("loopMode", trigger);
    const auto out = host.processBlock();
    // Only the flush's note-off for 60 is emitted; Trigger treats it as no released key and adds
    // nothing.
    ASSERT_EQ (out.size(), 1u);
    EXPECT_TRUE (out[0].message.isNoteOff());
    EXPECT_EQ (out[0].message.getNoteNumber(), 60);
}

TEST_F (LivePlayerTest, SwitchingThruOffInTriggerEndsTheThruNoteAndStillAnswersTheKey)
{
    set ("o.5", 127.0f);
    set ("n.e", 127.0f);
    startTrigger (true);

    host.sendMidi (MidiMessage::noteOn (2, 48, (juce::uint8) 90));
    host.processBlock(); // thru passes 48 on channel 2; Trigger plays 64 on channel 1
    set ("thru", 0.0f);
    host.processBlock(); // the thru note ends
    host.sendMidi (MidiMessage::noteOff (2, 48));
    host.processBlock(); // the key's release ends the generated note

    expectBalanced (host.getEvents());
    EXPECT_EQ (count (host.getEvents(), [] (auto& m) { return m.isNoteOff(); }), 2);
}

TEST_F (LivePlayerTest, AnEmptyBlockInTriggerWithThruOffPassesNothing)
{
    startTrigger (false);

    host.sendMidi (MidiMessage::noteOn (1, 50, (juce::uint8) 90));
    // The queued note-on meets a zero-sample block, and that block must emit nothing.
    EXPECT_TRUE (host.processBlock (0).empty());
}

// A host cycle jumps back from its end to its start: Freestyle plays on from the start and ends a
// note whose end lay beyond the cycle's end. A far seek forward starts one step, not one per sample.
TEST_F (LivePlayerTest, FreestyleFollowsCyclesAndSeeks)
{
    startFreestyleInACycle();
    host.processQuarters (10.0);

    int onsAfterFirstWrap = 0;
    for (auto& e : host.getEvents())
        onsAfterFirstWrap += e.message.isNoteOn() && e.sample > (juce::int64) (2.5 * 0.5 * rate) ? 1 : 0;
    EXPECT_GE (onsAfterFirstWrap, 9) << "three notes in each pass of the cycle";

    host.transport.clearCycle();
    host.clearEvents();
    // With the cycle cleared, a jump to 4000 quarters must start at most one step, not one for
    // each step skipped.
    host.transport.setPpqPosition (4000.0);
    const auto afterSeek = host.processBlock();
    EXPECT_LE (count (afterSeek, [] (auto& m) { return m.isNoteOn(); }), 1);

    host.transport.stop();
    host.processBlock();
    expectBalanced (host.getEvents());
}

TEST_F (LivePlayerTest, FreestyleEndsTheSoundingNoteWhenTheCycleJumpsBack)
{
    startFreestyleInACycle();
    // At 2.4 quarters the third step's note is sounding, and the next 0.2 quarters cross the wrap
    // at 2.5.
    host.processQuarters (2.4);

    // The note of the third step (from 2.0) sounds as the cycle jumps back to 0.
    host.clearEvents();
    host.processQuarters (0.2);

    int ended = 0, started = 0;
    for (auto& e : host.getEvents())
    {
        ended += e.message.isNoteOff() ? 1 : 0;
        started += e.message.isNoteOn() ? 1 : 0;
    }
    EXPECT_EQ (ended, 1) << "the third step's note ends at the jump";
    EXPECT_EQ (started, 1) << "the first step starts again at the cycle's start";
}
