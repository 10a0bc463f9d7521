/*
 * Checks the loop player by running the processor under a simulated host transport in
 * PlaybackFixture and inspecting each emitted MIDI event's block, sample offset and tick. The
 * shared bar loop is 3840 ticks, four quarters of 960, holding three notes and one controller.
 * played() reduces emitted events to kind, number and tick, and treats them as equal within one
 * tick. The tests cover repetition, block-size independence, start position, wraps and boundaries
 * inside blocks, loops shorter than a block, fractional loop lengths, host cycles, seeks, new or
 * shortened loops, stops, mode changes, tempo changes and swing.
 */
#include "PlaybackFixture.h"

#include <gtest/gtest.h>

using vx::test::EmittedEvent;
using vx::test::PlaybackFixture;

namespace
{
// Seven events: note 60 from 0 to 400, note 64 from 960 to 1500, controller 16 at 1920, and note
// 67 from 2880 to 3839.
const juce::String bar = "NOn:60:100:0|NOff:60:400|NOn:64:90:960|NOff:64:1500|CC:16:5:1920|NOn:67:80:2880|NOff:67:3839";

struct Played
{
    int kind; // 0 note-on, 1 note-off, 2 other
    int number;
    long tick;
    // A one-tick tolerance absorbs rounding when sample positions are converted back to ticks.
    bool operator== (const Played& o) const { return kind == o.kind && number == o.number && std::abs (tick - o.tick) <= 1; }
};

// Converts each event to ticks using the given tempo and start position and rounds to the nearest
// tick; the number is the controller number for controllers and the note number otherwise.
std::vector<Played> played (const std::vector<EmittedEvent>& events, double bpm = 120.0, double startPpq = 0.0)
{
    std::vector<Played> result;
    for (auto& e : events)
        result.push_back ({ e.message.isNoteOn() ? 0 : e.message.isNoteOff() ? 1 : 2,
                            e.message.isController() ? e.message.getControllerNumber() : e.message.getNoteNumber(),
                            std::lround (PlaybackFixture::tickOf (e, bpm, startPpq)) });
    return result;
}

class LoopPlayerTest : public ::testing::Test, protected PlaybackFixture
{
};
} // namespace

TEST_F (LoopPlayerTest, EveryPassPlaysTheSameEventsAtTheSameTicks)
{
    useLoop (bar);
    host.transport.play();
    host.processQuarters (16.0);

    const auto events = played (host.getEvents());
    // 16 quarters are four passes of seven events each, 28 in all.
    ASSERT_EQ (events.size(), 28u);

    for (size_t i = 0; i < events.size(); ++i)
    {
        const auto& first = events[i % 7];
        // Each event must equal its first-pass counterpart shifted by 3840 per pass; for example,
        // event 9 is event 2 (tick 960) plus 3840, which is 4800.
        EXPECT_EQ (events[i], (Played { first.kind, first.number, first.tick + (long) (i / 7) * 3840 })) << i;
    }

    EXPECT_EQ (events[1].tick, 400);
    EXPECT_EQ (events[6].tick, 3839);
    expectBalanced (host.getEvents());
}

TEST_F (LoopPlayerTest, BlocksOfOneAndOfFourThousandSamplesAgree)
{
    std::vector<std::vector<Played>> runs;

    // Block sizes 1, 64 and 4096 samples must give the same events.
    for (int size : { 1, 64, 4096 })
    {
        PlaybackFixture f;
        f.useLoop (bar);
        f.host.prepare (rate, size);
        f.host.transport.play();
        f.host.processQuarters (8.0);

        // Two passes: the event at the end of the last block depends on where blocks end.
        auto events = played (f.host.getEvents());
        // Keeps events before 7680 ticks, two full passes, because the run's last block ends at a
        // different point for each size.
        events.erase (std::remove_if (events.begin(), events.end(), [] (auto& p) { return p.tick >= 7680; }), events.end());
        runs.push_back (events);
    }

    for (size_t run = 1; run < runs.size(); ++run)
    {
        ASSERT_EQ (runs[run].size(), runs[0].size());
        for (size_t i = 0; i < runs[0].size(); ++i)
            EXPECT_EQ (runs[run][i], runs[0][i]) << "run " << run << " event " << i;
    }
}

TEST_F (LoopPlayerTest, TheLoopFollowsWhereTheHostStarts)
{
    useLoop (bar);
    // 2.5 quarters is tick 2400, past note 64 and the controller, so note 67 at 2880 is first.
    host.transport.setPpqPosition (2.5);
    host.transport.play();
    host.processQuarters (1.0);

    const auto events = played (host.getEvents(), 120.0, 2.5);
    ASSERT_FALSE (events.empty());
    EXPECT_EQ (events[0], (Played { 0, 67, 2880 })) << "the events from tick 2400 on come first";

    PlaybackFixture other;
    other.useLoop (bar);
    // Quarter 4 is tick 3840, the start of the second pass, so note 60 plays at offset 0 of the
    // first block.
    other.host.transport.setPpqPosition (4.0);
    other.host.transport.play();
    const auto first = other.host.processBlock();
    ASSERT_FALSE (first.empty());
    EXPECT_EQ (first[0].offset, 0);
    EXPECT_EQ (first[0].message.getNoteNumber(), 60) << "bar 2 starts the loop again";
}

TEST_F (LoopPlayerTest, AWrapInsideABlockPlaysBothEndsAtTheirOffsets)
{
    useLoop (bar);
    host.prepare (rate, 1000);
    host.transport.setPpqPosition (3.98); // 3820.8 ticks: the block reaches past the loop end
    host.transport.play();

    const auto out = host.processBlock();
    // The block holds the note-off at 3839 and then note 60 of the next pass.
    ASSERT_EQ (out.size(), 2u);
    EXPECT_TRUE (out[0].message.isNoteOff());
    EXPECT_TRUE (out[1].message.isNoteOn());
    EXPECT_EQ (out[1].message.getNoteNumber(), 60);
    // (3840 - 3820.8) / 40 ticks per block * 1000 samples
    EXPECT_NEAR (out[1].offset, 480, 1);
}

// An event on the boundary between two blocks plays at its own sample: the first of the later block,
// so that where the host splits its blocks never moves it.
TEST_F (LoopPlayerTest, AnEventOnABlockBoundaryPlaysOnceAtTheStartOfTheLaterBlock)
{
    // 512 samples at 120 bpm and 32768 Hz are exactly 30 ticks; an event at the end of block 2.
    host.prepare (32768.0, 512);
    // Values 1, 2 and 3 at ticks 0, 90 and 200; tick 90 is three 30-tick blocks in.
    useLoop ("CC:16:1:0|CC:16:2:90|CC:16:3:200");
    host.transport.play();
    host.processQuarters (0.25);

    const auto& events = host.getEvents();
    ASSERT_GE (events.size(), 2u);
    EXPECT_EQ (events[1].message.getControllerValue(), 2);
    EXPECT_EQ (events[1].block, 3);
    EXPECT_EQ (events[1].offset, 0);
    // Block 3 starts at sample 1536, and the event must play there at offset 0.
    EXPECT_EQ (events[1].sample, 3 * 512) << "at tick 90 exactly";
    // The boundary event must not also play at the end of block 2.
    EXPECT_EQ (std::count_if (events.begin(), events.end(), [] (auto& e) { return e.message.getControllerValue() == 2; }), 1);
}

TEST_F (LoopPlayerTest, ALoopShorterThanABlockPlaysEachEventOncePerBlock)
{
    setProperty ("deno", 16);
    useLoop ("CC:1:1:0|NOn:60:100:10|NOff:60:100|CC:1:2:200", 1.0f); // 240 ticks
    host.transport.setTempo (300.0);
    host.prepare (rate, 4096); // about 409 ticks a block
    host.transport.play();

    for (int block = 0; block < 20; ++block)
    {
        const auto out = host.processBlock();
        // About 409 ticks per block cover more than one 240-tick loop, yet each block may hold at
        // most one note-on and four events.
        EXPECT_LE (std::count_if (out.begin(), out.end(), [] (auto& e) { return e.message.isNoteOn(); }), 1);
        EXPECT_LE (out.size(), 4u);
    }

    host.transport.stop();
    // One block after stopping lets pending note-offs go out before the balance check.
    host.processBlock();
    expectBalanced (host.getEvents());
}

// A loop of 3 beats in 6/8 is a quarter and a half long: it must stay on the host's grid however
// many times it repeats.
TEST_F (LoopPlayerTest, ALoopOfHalfQuartersStaysOnTheHostsGrid)
{
    setProperty ("nume", 6);
    setProperty ("deno", 8);
    host.transport.setTimeSignature (6, 8);
    // Three eighths are 1.5 quarters, 1440 ticks.
    useLoop ("NOn:60:100:0|NOff:60:700", 3.0f);
    host.transport.play();
    host.processQuarters (30.0);

    std::vector<double> starts;
    for (auto& e : host.getEvents())
        if (e.message.isNoteOn() && tickOf (e) < 28800.0 - 1.0)
            starts.push_back (tickOf (e));

    ASSERT_EQ (starts.size(), 20u);
    // The i-th start must lie at 1440 × i within a tick, so no drift builds up over repeats.
    for (size_t i = 0; i < starts.size(); ++i)
        EXPECT_NEAR (starts[i], 1440.0 * (double) i, 1.0) << i;
}

TEST_F (LoopPlayerTest, AHostCycleResumesAtTheRightEventWithoutHangingNotes)
{
    useLoop (bar);
    // A cycle of 6 quarters is 5760 ticks: one full pass of three notes, plus notes 60 and 64 of
    // the next pass (at 3840 and 4800). Note 67, at 6720, falls outside the cycle.
    host.transport.setCycle (0.0, 6.0); // one and a half loops, then back to the start
    host.transport.play();
    host.processQuarters (35.9);
    host.transport.stop();
    host.processBlock();

    const int notes = expectBalanced (host.getEvents());
    // 35.9 quarters is nearly six cycles of five notes; expectBalanced returns the note count.
    EXPECT_EQ (notes, 6 * 5) << "five notes in every six-quarter cycle";
}

TEST_F (LoopPlayerTest, ASeekEndsWhatSoundsAndPlaysFromTheNewPlace)
{
    useLoop (bar);
    host.transport.play();
    // 1.1 quarters is tick 1056, so note 64, which started at 960, is still sounding.
    host.processQuarters (1.1); // note 64 has started at 960 ticks
    host.clearEvents();
    const auto seekSample = (double) host.getSamplesProcessed();

    // Quarter 2.9 is tick 2784, before note 67 at 2880; the first output must end note 64 at
    // offset 0.
    host.transport.setPpqPosition (2.9); // jump forward, before note 67
    const auto out = host.processBlock();
    ASSERT_FALSE (out.empty());
    EXPECT_TRUE (out[0].message.isNoteOff());
    EXPECT_EQ (out[0].message.getNoteNumber(), 64);
    EXPECT_EQ (out[0].offset, 0);

    host.processQuarters (1.5);
    const auto it = std::find_if (host.getEvents().begin(), host.getEvents().end(), [] (auto& e) { return e.message.isNoteOn(); });
    ASSERT_NE (it, host.getEvents().end());
    EXPECT_EQ (it->message.getNoteNumber(), 67);
    // Converts the samples since the seek to ticks at 0.04 ticks per sample (40 per 1000-sample
    // block) and expects note 67 at tick 2880, within one tick.
    EXPECT_NEAR (2.9 * 960.0 + (it->sample - seekSample) * 0.04, 2880.0, 1.0);
    host.transport.stop();
    host.processBlock();
    expectBalanced (host.getEvents());
}

TEST_F (LoopPlayerTest, ANewLoopEndsTheSoundingNotesFirst)
{
    useLoop (bar);
    host.transport.play();
    host.processQuarters (1.1);

    // Replacing the loop while note 64 sounds must end it at the start of the next block.
    processor.setCurrentSequence (vx::textToSequence ("NOn:72:100:0|NOff:72:3000"), false);
    const auto out = host.processBlock();
    ASSERT_FALSE (out.empty());
    EXPECT_TRUE (out[0].message.isNoteOff());
    EXPECT_EQ (out[0].message.getNoteNumber(), 64);
    EXPECT_EQ (out[0].offset, 0);
}

TEST_F (LoopPlayerTest, StopAndModeChangesEndEverySoundingNoteOnce)
{
    struct Case { const char* what; std::function<void (PlaybackFixture&)> interrupt; };
    const Case cases[] = {
        { "stop", [] (PlaybackFixture& f) { f.host.transport.stop(); } },
        { "mode change", [] (PlaybackFixture& f) { f.set ("loopMode", 3.0f); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PlaybackFixture f;
        // Notes 60 and 64 both sound from 0 to 3000, so after one quarter each interruption must
        // send exactly two note-offs.
        f.useLoop ("NOn:60:100:0|NOn:64:100:0|NOff:60:3000|NOff:64:3000");
        f.host.transport.play();
        f.host.processQuarters (1.0);
        c.interrupt (f);

        const auto out = f.host.processBlock();
        EXPECT_EQ (out.size(), 2u);
        if (out.size() == 2u)
        {
            EXPECT_TRUE (out[0].message.isNoteOff() && out[1].message.isNoteOff());
            EXPECT_EQ (out[0].offset, 0);
        }
        // A second block after the interruption must be empty, so no note is ended twice.
        EXPECT_TRUE (f.host.processBlock().empty()) << "and nothing more";
    }
}

TEST_F (LoopPlayerTest, AShorterLoopStartsOverAfterEndingItsNotes)
{
    // After 1.5 quarters (tick 1440) note 62 sounds. Shortening the loop to 960 ticks must end
    // note 62, and note 64 at 3500 must never start.
    useLoop ("NOn:60:100:0|NOff:60:200|NOn:62:100:1000|NOff:62:3000|NOn:64:100:3500|NOff:64:3700");
    host.transport.play();
    host.processQuarters (1.5); // note 62 sounds
    set ("looplength", 1.0f);     // now 960 ticks: everything after lies beyond the end
    host.processQuarters (1.0);
    host.transport.stop();
    host.processBlock();

    const auto& events = host.getEvents();
    expectBalanced (events);
    auto it = std::find_if (events.begin(), events.end(), [] (auto& e) { return e.message.isNoteOff() && e.message.getNoteNumber() == 62; });
    ASSERT_NE (it, events.end());
    EXPECT_TRUE (std::none_of (events.begin(), events.end(), [] (auto& e) { return e.message.isNoteOn() && e.message.getNoteNumber() == 64; }));
}

TEST_F (LoopPlayerTest, ThePlayingLoopCanBeCopied)
{
    useLoop (bar);
    // Copying the playing events back to text must give the loaded loop string exactly.
    EXPECT_EQ (vx::sequenceToText (processor.getLoopPlayer().copyEvents()), bar);
}

// The last event of the loop, on a block boundary: played once, at the start of the later block.
TEST_F (LoopPlayerTest, TheLoopsLastEventOnABlockBoundaryPlaysOnce)
{
    host.prepare (32768.0, 512); // exactly 30 ticks a block at 120 bpm
    // The length argument evaluates to 1.0 quarter.
    useLoop ("CC:16:1:0|CC:16:2:90|CC:16:3:210", 0.25f * 4.0f / 4.0f);
    set ("looplength", 1.0f);
    // 24 blocks of 30 ticks are 720 ticks, three 240-tick loops. The event at tick 210 is 7 × 30
    // and must play once per loop, three times in all.
    setProperty ("deno", 16); // a loop of 240 ticks: the last event at 210 ends block 6
    host.transport.play();
    for (int block = 0; block < 24; ++block)
        host.processBlock();

    const auto& events = host.getEvents();
    EXPECT_EQ (std::count_if (events.begin(), events.end(), [] (auto& e) { return e.message.getControllerValue() == 3; }), 3);
    EXPECT_EQ (std::count_if (events.begin(), events.end(), [] (auto& e) { return e.message.getControllerValue() == 1; }), 3);
}

TEST_F (LoopPlayerTest, TempoChangesAreNotJumps)
{
    useLoop ("NOn:60:100:0|NOff:60:3800");
    host.transport.play();
    for (int block = 0; block < 400; ++block)
    {
        // The tempo alternates every block. Any jump would cut notes short, so note-offs may not
        // outnumber note-ons.
        host.transport.setTempo (block % 2 == 0 ? 100.0 : 140.0);
        host.processBlock();
    }

    const auto& events = host.getEvents();
    const auto ons = std::count_if (events.begin(), events.end(), [] (auto& e) { return e.message.isNoteOn(); });
    const auto offs = std::count_if (events.begin(), events.end(), [] (auto& e) { return e.message.isNoteOff(); });
    EXPECT_GE (ons, 3);
    EXPECT_LE (offs, ons) << "no note was cut short by a mistaken jump";
}

// A seek while a swung note-on still waits: the note-off the jump sends must not overtake it.
TEST_F (LoopPlayerTest, ASeekWithSwingLeavesNoNoteHanging)
{
    // The note at tick 240 is swung, which delays its note-on.
    set ("swingamount", 0.75f);
    useLoop ("NOn:60:100:240|NOff:60:400");
    host.transport.setCycle (2.0, 4.0);
    host.transport.play();
    host.processQuarters (0.26); // the note-on at tick 240 is delayed past this point

    // Seeks back to the cycle start while the swung note-on is still pending.
    host.transport.setPpqPosition (2.0);
    host.processQuarters (4.0);
    host.transport.stop();
    // Forty blocks after stopping let every delayed event come out before the balance check.
    for (int i = 0; i < 40; ++i)
        host.processBlock();

    expectBalanced (host.getEvents());
}
