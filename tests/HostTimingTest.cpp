// How the loop plays when hosts report their position the way real ones do: rounded, with small
// gaps, reported only on changes, or without quarter notes.
#include "PlaybackFixture.h"

#include <gtest/gtest.h>

using vx::test::EmittedEvent;
using vx::test::PlaybackFixture;
using PositionInfo = juce::AudioPlayHead::PositionInfo;

namespace
{
/** Sixteen eighth notes of 240 ticks over eight beats, each on a pitch of its own. */
juce::String eighthsLoop()
{
    juce::StringArray tokens;
    for (int i = 0; i < 16; ++i)
    {
        tokens.add ("NOn:" + juce::String (60 + i) + ":100:" + juce::String (i * 480));
        tokens.add ("NOff:" + juce::String (60 + i) + ":" + juce::String (i * 480 + 240));
    }
    return tokens.joinIntoString ("|");
}

/** The eighths, each moved later by the given ticks. */
juce::String eighthsLoopFrom (double offsetTicks)
{
    juce::StringArray tokens;
    for (int i = 0; i < 16; ++i)
    {
        tokens.add ("NOn:" + juce::String (60 + i) + ":100:" + juce::String (i * 480 + offsetTicks));
        tokens.add ("NOff:" + juce::String (60 + i) + ":" + juce::String (i * 480 + 240 + offsetTicks));
    }
    return tokens.joinIntoString ("|");
}

/** The eighths with a controller value on every tick of the loop, as a busy controller lane has. */
juce::String eighthsWithControllers()
{
    juce::StringArray tokens;
    for (int tick = 0; tick < 8 * 960; ++tick)
        tokens.add ("CC:20:" + juce::String (tick % 128) + ":" + juce::String (tick));
    return eighthsLoop() + "|" + tokens.joinIntoString ("|");
}

struct NoteStats
{
    int noteOns = 0;
    std::map<int, int> perPitch;
    double longestSeconds = 0.0;
};

/** Note-ons per pitch and the longest time any note sounded, with times in seconds at one rate. */
NoteStats statsOf (const std::vector<EmittedEvent>& events, double sampleRate)
{
    NoteStats stats;
    std::map<int, double> startedAt;

    for (const auto& e : events)
    {
        const auto seconds = (double) e.sample / sampleRate;
        const auto note = e.message.getNoteNumber();

        if (e.message.isNoteOn())
        {
            ++stats.noteOns;
            ++stats.perPitch[note];
            startedAt[note] = seconds;
        }
        else if (e.message.isNoteOff() && startedAt.count (note) != 0)
        {
            stats.longestSeconds = std::max (stats.longestSeconds, seconds - startedAt[note]);
            startedAt.erase (note);
        }
    }

    return stats;
}

/** The loop's events, by tick. */
std::vector<double> eventTicksOf (const juce::String& loop)
{
    std::vector<double> ticks;
    for (auto* holder : vx::textToSequence (loop))
        ticks.push_back (holder->message.getTimeStamp());
    return ticks;
}

/** Counts the loop events that lie in the forward gaps between what the host reports: the gap
    after a block runs from where the block's reported position and tempo say it ended to the next
    block's reported position. Fed with each report as the processor sees it. */
struct GapCounter
{
    GapCounter (const juce::String& loop, double ticksPerLoop) : ticks (eventTicksOf (loop)), loopTicks (ticksPerLoop) {}

    void blockStarts (const PositionInfo& report, int numSamples, double sampleRate)
    {
        const auto start = *report.getPpqPosition() * 960.0;

        if (previousEnd.has_value() && start > *previousEnd)
        {
            ++gaps;
            for (auto tick : ticks)
                for (auto t = tick + std::floor (*previousEnd / loopTicks) * loopTicks; t < start; t += loopTicks)
                    if (t > *previousEnd)
                        ++eventsInGaps;
        }

        previousEnd = start + numSamples / sampleRate * *report.getBpm() / 60.0 * 960.0;
    }

    std::vector<double> ticks;
    double loopTicks;
    std::optional<double> previousEnd;
    int gaps = 0, eventsInGaps = 0;
};

/** An eight-beat loop (of eighths unless told) played in blocks of 480 samples (unless told) at
    48 kHz and 120 bpm. */
struct TimingRig : PlaybackFixture
{
    explicit TimingRig (int samplesPerBlock = 480, const juce::String& loop = eighthsLoop())
        : blockSize (samplesPerBlock)
    {
        host.prepare (rate, blockSize);
        useLoop (loop, 8.0f);
    }

    /** Runs one block and notes the host's position, in ticks, at every note-on and note-off: the
        transport's own exact position, between where it stood before and after the block. */
    std::vector<EmittedEvent> processBlock()
    {
        const bool playing = host.transport.isPlaying();
        const auto before = host.transport.getPpqPosition();
        auto events = host.processBlock();
        const auto after = host.transport.getPpqPosition();
        const auto length = juce::jmax (1, host.getLastBlockLength());

        for (const auto& e : events)
            if (e.message.isNoteOnOrOff())
                notesAt.push_back ({ e.message.getNoteNumber(), e.message.isNoteOn(),
                                     (before + (after - before) * e.offset / length) * 960.0, playing });
        return events;
    }

    /** Plays until the transport has passed the given quarter note, calling beforeBlock (block index)
        before every block. */
    void playUntil (double quarters, const std::function<void (int)>& beforeBlock = nullptr)
    {
        host.transport.play();
        for (int block = 0; host.transport.getPpqPosition() < quarters && block < 100000; ++block)
        {
            if (beforeBlock)
                beforeBlock (block);
            processBlock();
        }
    }

    void stopAndEndNotes()
    {
        host.transport.stop();
        processBlock();
    }

    /** How long each note played, in ticks of host time, in the order the notes ended; notes ended
        by the transport stopping are left out. */
    std::vector<double> noteLengthsInTicks() const
    {
        std::vector<double> lengths;
        std::map<int, double> startedAt;

        for (const auto& n : notesAt)
        {
            if (n.on)
                startedAt[n.note] = n.tick;
            else if (startedAt.count (n.note) != 0)
            {
                if (n.whilePlaying)
                    lengths.push_back (n.tick - startedAt[n.note]);
                startedAt.erase (n.note);
            }
        }

        return lengths;
    }

    /** Every note played lasts its 240 ticks, give or take the tick or so a gap moves an event:
        a note cut short by a block taken for a jump, or held on, fails. */
    void expectNotesOfTheirLength (double ticks = 240.0, double slack = 1.5) const
    {
        const auto lengths = noteLengthsInTicks();
        EXPECT_GE (lengths.size(), 60u);
        if (lengths.empty())
            return;

        const auto [shortest, longest] = std::minmax_element (lengths.begin(), lengths.end());
        EXPECT_GE (*shortest, ticks - slack) << "a note was cut short";
        EXPECT_LE (*longest, ticks + slack) << "a note was held on";
    }

    /** Every pass plays all sixteen notes, each for its length, none outlasts its length by more
        than a block, none hangs. */
    void expectFourWholePasses (double bpm = 120.0)
    {
        stopAndEndNotes();
        const auto& events = host.getEvents();
        const auto stats = statsOf (events, rate);
        EXPECT_NEAR (stats.noteOns, 64, 1);
        for (int pitch = 60; pitch < 76; ++pitch)
            EXPECT_GE (stats.perPitch.count (pitch) != 0 ? stats.perPitch.at (pitch) : 0, 4) << "pitch " << pitch;

        const auto eighthSeconds = 0.5 * 60.0 / bpm;
        const auto blockSeconds = blockSize / rate;
        EXPECT_LE (stats.longestSeconds, eighthSeconds + 2.0 * blockSeconds);
        expectNotesOfTheirLength();
        expectBalanced (events);
    }

    void forward (double ticks) { host.transport.setPpqPosition (host.transport.getPpqPosition() + ticks / 960.0); }

    struct NoteAt
    {
        int note;
        bool on;
        double tick;
        bool whilePlaying;
    };

    const int blockSize;
    std::vector<NoteAt> notesAt;
};
} // namespace

// A host position that runs ahead of the samples by a fraction of a tick (rounding, a tempo ramp
// reported at the block start): the events in the gap play at the block's start, nothing is lost.
TEST (HostTimingTest, SmallForwardGapsLoseNoNote)
{
    struct Case
    {
        const char* what;
        double gapTicks;
        int everyBlocks;
    };

    for (const auto& c : { Case { "0.3 ticks every 3 blocks", 0.3, 3 }, Case { "0.9 ticks every 5 blocks", 0.9, 5 },
                           Case { "0.9 ticks every block", 0.9, 1 } })
    {
        SCOPED_TRACE (c.what);
        TimingRig fixture;
        fixture.playUntil (32.0, [&] (int block) { if (block > 0 && block % c.everyBlocks == 0) fixture.forward (c.gapTicks); });
        fixture.expectFourWholePasses();
    }
}

TEST (HostTimingTest, AGapAcrossTheLoopEndPlaysTheFirstNote)
{
    TimingRig rig;
    // Blocks of 19.2 ticks from 7487.7 end at 7679.7 after ten; the host then reports 7680.3.
    rig.host.transport.setPpqPosition ((7680.0 - 0.3 - 10 * 19.2) / 960.0);
    rig.host.transport.play();
    for (int i = 0; i < 10; ++i)
        rig.host.processBlock();
    rig.host.clearEvents();

    rig.forward (0.6);
    const auto firstBlock = rig.host.processBlock();

    ASSERT_FALSE (firstBlock.empty());
    EXPECT_TRUE (firstBlock[0].message.isNoteOn());
    EXPECT_EQ (firstBlock[0].message.getNoteNumber(), 60);
    EXPECT_EQ (firstBlock[0].offset, 0);

    rig.playUntil (8.0 + 15.5);
    rig.stopAndEndNotes();
    auto stats = statsOf (rig.host.getEvents(), TimingRig::rate);
    EXPECT_EQ (stats.perPitch[60], 2) << "the first note of each pass after the gap";
}

// Positions derived from a sample count and floored to a thousandth of a quarter note (24 samples
// at 120 bpm and 48 kHz) lag the true position by up to a tick, by a different amount each block:
// where the lag shrinks, the report runs ahead of where the last block ended. Blocks of 250 samples
// leave a gap of 14 samples (0.56 ticks) in five blocks of every twelve, blocks of 125 samples one
// of 19 samples (0.76 ticks) in five of every 24; notes 49.5 ticks after each eighth lie in such a
// gap every time.
TEST (HostTimingTest, RoundedPositionsPlayEveryNote)
{
    struct Case
    {
        const char* what;
        int blockSize;
    };

    for (const auto& c : { Case { "blocks of 250 samples", 250 }, Case { "blocks of 125 samples", 125 } })
    {
        SCOPED_TRACE (c.what);
        const auto loop = eighthsLoopFrom (49.5);
        TimingRig rig (c.blockSize, loop);
        rig.host.transport.shapeReport = [] (PositionInfo& info)
        {
            info.setPpqPosition (std::floor (*info.getPpqPosition() * 1000.0) / 1000.0);
            return true;
        };

        GapCounter gaps (loop, 8 * 960.0);
        rig.playUntil (32.0, [&] (int) { gaps.blockStarts (*rig.host.transport.getPosition(), c.blockSize, TimingRig::rate); });

        EXPECT_EQ (gaps.eventsInGaps, 4 * 32) << "every note-on and note-off of every pass falls in a gap, of "
                                              << gaps.gaps;
        rig.expectFourWholePasses();
    }
}

// The transport's tempo rises inside every block while the block-start tempo is reported, so the
// host's next position is ahead of where the reported tempo says the block ended: by 0.003 ticks
// for blocks of 480 samples rising by 4 bpm a second, by 0.47 ticks for blocks of 4096 rising by
// 8. A controller on every tick puts events in those gaps.
TEST (HostTimingTest, ATempoRampReportedAtTheBlockStartPlaysEveryNote)
{
    struct Case
    {
        const char* what;
        int blockSize;
        double bpmPerSecond;
        juce::String loop;
        int leastEventsInGaps;
    };

    const Case cases[] = {
        { "blocks of 480, 4 bpm a second", 480, 4.0, eighthsLoop(), 0 },
        { "blocks of 4096, 8 bpm a second, controllers", 4096, 8.0, eighthsWithControllers(), 40 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TimingRig rig (c.blockSize, c.loop);
        rig.host.transport.setTempoRamp (c.bpmPerSecond);

        GapCounter gaps (c.loop, 8 * 960.0);
        rig.playUntil (32.0, [&] (int) { gaps.blockStarts (*rig.host.transport.getPosition(), c.blockSize, TimingRig::rate); });
        rig.stopAndEndNotes();

        EXPECT_GE (gaps.eventsInGaps, c.leastEventsInGaps) << "in " << gaps.gaps << " gaps";

        auto stats = statsOf (rig.host.getEvents(), TimingRig::rate);
        EXPECT_NEAR (stats.noteOns, 64, 1);
        for (int pitch = 60; pitch < 76; ++pitch)
            EXPECT_GE (stats.perPitch[pitch], 4) << "pitch " << pitch;
        rig.expectNotesOfTheirLength();
        rig.expectBalanced (rig.host.getEvents());
    }
}

// A gap across the loop's end with the loop's last event inside it, just before the end: the
// event plays at the block's start, ahead of the first event of the next pass.
TEST (HostTimingTest, AGapAcrossTheLoopEndPlaysTheLastEvent)
{
    TimingRig rig (480, "NOn:60:100:0|NOff:60:240|NOn:61:100:7000|NOff:61:7679.5");

    // Blocks of 19.2 ticks from 6911.2 end at 7679.2 after forty; the host then reports 7680.2.
    rig.host.transport.setPpqPosition ((7679.2 - 40 * 19.2) / 960.0);
    rig.host.transport.play();
    for (int i = 0; i < 40; ++i)
        rig.processBlock();

    rig.forward (1.0);
    const auto firstBlock = rig.processBlock();

    ASSERT_GE (firstBlock.size(), 2u);
    EXPECT_TRUE (firstBlock[0].message.isNoteOff());
    EXPECT_EQ (firstBlock[0].message.getNoteNumber(), 61);
    EXPECT_EQ (firstBlock[0].offset, 0);
    EXPECT_TRUE (firstBlock[1].message.isNoteOn());
    EXPECT_EQ (firstBlock[1].message.getNoteNumber(), 60);
    EXPECT_EQ (firstBlock[1].offset, 0);

    rig.playUntil (22000.0 / 960.0);
    rig.stopAndEndNotes();

    // Note 61 from 7000 to where the host went on (7680.2, where its note-off played), note 60 from
    // there to 240 ticks into the pass; then both as written.
    const std::vector<double> expected { 680.2, 239.8, 679.5, 240.0 };
    const auto lengths = rig.noteLengthsInTicks();
    ASSERT_EQ (lengths.size(), expected.size());
    for (size_t i = 0; i < lengths.size(); ++i)
        EXPECT_NEAR (lengths[i], expected[i], 0.05) << "note " << i;
    rig.expectBalanced (rig.host.getEvents());
}

// A VST3 host that keeps musical time in 1920ths of a quarter note (Ardour) reports each block's
// position rounded toward zero to that grid, 12.5 samples at 120 bpm and 48 kHz, and its exact sample
// time, which JUCE's wrapper reports as 0 before the timeline's start. An export rolls one pre-roll
// block up to the start, then blocks of 1024 from wherever the pre-roll left the engine's cycle, and
// that length varies between reopenings of the same project. Every event must play at its own
// sample, whatever the pre-roll: a tick is 25 samples here. The loop has events on the ticks where
// the blocks of a 768-sample pre-roll begin (256, 1280 and 2304: samples 6400, 32000, 57600), one at
// tick 0 which the pre-roll block reaches by the rounding alone, and notes of every length.
TEST (HostTimingTest, RoundedPositionsPlayEveryEventAtItsOwnSampleWhereverBlocksSplit)
{
    const juce::String loop = "NOn:60:100:0|CC:20:1:256|NOff:60:470|NOn:62:90:480|NOn:64:80:1280|NOff:62:1440"
                              "|NOff:64:2000|NOn:65:70:2304|CC:20:2:2880|NOff:65:3200|NOn:67:60:3820|NOff:67:3839";
    constexpr double samplesPerTick = 25.0;
    constexpr int engineBlock = 1024;

    std::optional<std::vector<std::pair<juce::int64, juce::String>>> firstRun;

    for (const int preRoll : { 768, 752, 1000, 500, 16 })
    {
        SCOPED_TRACE ("a pre-roll of " + std::to_string (preRoll) + " samples");
        PlaybackFixture f;
        f.host.prepare (PlaybackFixture::rate, engineBlock);
        f.useLoop (loop, 4.0f);
        f.host.transport.shapeReport = [] (PositionInfo& info)
        {
            const auto exact = *info.getPpqPosition();
            info.setTimeInSamples (std::max ((juce::int64) 0, (juce::int64) std::llround (exact * 24000.0)));
            info.setPpqPosition (std::trunc (exact * 1920.0) / 1920.0);
            return true;
        };
        f.host.transport.setPpqPosition (-preRoll / 24000.0);
        f.host.transport.play();

        f.host.processBlock (preRoll);
        f.host.processBlock (engineBlock - preRoll);
        while (f.host.transport.getPpqPosition() < 16.0)
            f.host.processBlock (engineBlock);
        f.host.transport.stop();
        f.host.processBlock (engineBlock);

        // Where each event played, in samples from the timeline's start, over four bars and the
        // pre-roll before them, and what it was.
        constexpr juce::int64 fourBars = 4 * 3840 * 25;
        std::vector<std::pair<juce::int64, juce::String>> played, fromTheStart;
        for (const auto& e : f.host.getEvents())
            if (const auto sample = e.sample - preRoll; sample < fourBars)
            {
                played.emplace_back (sample, e.message.getDescription());
                if (sample >= 0)
                    fromTheStart.push_back (played.back());
            }

        std::vector<juce::int64> expected;
        for (int pass = -1; pass < 4; ++pass)
            for (auto tick : eventTicksOf (loop))
                if (const auto sample = (juce::int64) ((tick + pass * 3840.0) * samplesPerTick); sample >= -preRoll && sample < fourBars)
                    expected.push_back (sample);

        ASSERT_EQ (played.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ (played[i].first, expected[i]) << "event " << i << ": " << played[i].second;

        if (! firstRun.has_value())
            firstRun = fromTheStart;
        else
            EXPECT_EQ (fromTheStart, *firstRun) << "the same events at the same samples as after a pre-roll of 768";

        PlaybackFixture::expectBalanced (f.host.getEvents());
    }
}

//==============================================================================
namespace
{
struct Played
{
    int note;
    bool on;
    juce::int64 sample;
};

std::vector<Played> notesOf (const std::vector<EmittedEvent>& events)
{
    std::vector<Played> result;
    for (const auto& e : events)
        if (e.message.isNoteOnOrOff())
            result.push_back ({ e.message.getNoteNumber(), e.message.isNoteOn(), e.sample });
    return result;
}

/** Plays 16 quarter notes from ppq 2 with a seek to ppq 5.5 after about five, with a transport
    shaped as the host reports it. */
std::vector<Played> playWithSeek (const std::function<bool (PositionInfo&)>& shape)
{
    PlaybackFixture f;
    f.host.prepare (PlaybackFixture::rate, 480);
    f.useLoop (eighthsLoop(), 8.0f);
    f.host.transport.setPpqPosition (2.0);
    f.host.transport.shapeReport = shape;
    f.host.transport.play();

    for (int block = 0; block < 800; ++block)
    {
        if (block == 250)
            f.host.transport.setPpqPosition (5.5);
        f.host.processBlock();
    }

    f.host.transport.stop();
    f.host.processBlock();
    PlaybackFixture::expectBalanced (f.host.getEvents());
    return notesOf (f.host.getEvents());
}
} // namespace

// LV2 hosts send a position when the transport changes, and jalv and Ardour send the bar and beat
// rather than the absolute beat: the loop must play as with a host that reports everything.
TEST (HostPositionTest, PartialReportsPlayAsFullOnes)
{
    const auto reference = playWithSeek (nullptr);
    ASSERT_GT (reference.size(), 40u);

    // The host's own sample time, as it would give it, follows the seek.
    auto samplesOf = [] (double ppq) { return (juce::int64) std::llround (ppq * 60.0 / 120.0 * PlaybackFixture::rate); };

    struct Case
    {
        const char* what;
        std::function<bool (PositionInfo&)> shape;
    };

    struct LastReport
    {
        std::optional<double> expectedPpq;
        bool playing = false;
    };
    auto last = std::make_shared<LastReport>();

    const auto onChangesOnly = [last] (PositionInfo& info)
    {
        // A report only where the position is not where playing on would have put it, or the
        // transport started or stopped.
        const auto ppq = *info.getPpqPosition();
        const bool changed = ! last->expectedPpq.has_value() || std::abs (ppq - *last->expectedPpq) > 1.0e-6
                          || info.getIsPlaying() != last->playing;
        last->expectedPpq = ppq + (info.getIsPlaying() ? 480.0 / PlaybackFixture::rate * 2.0 : 0.0);
        last->playing = info.getIsPlaying();
        return changed;
    };

    const Case cases[] = {
        { "no quarter notes", [samplesOf] (PositionInfo& info)
          {
              info.setTimeInSamples (samplesOf (*info.getPpqPosition()));
              info.setPpqPosition ({});
              return true;
          } },
        { "only on changes", onChangesOnly },
        { "only on changes, no quarter notes", [samplesOf, onChangesOnly] (PositionInfo& info)
          {
              if (! onChangesOnly (info))
                  return false;
              info.setTimeInSamples (samplesOf (*info.getPpqPosition()));
              info.setPpqPosition ({});
              return true;
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        *last = {};
        const auto played = playWithSeek (c.shape);

        EXPECT_EQ (played.size(), reference.size());
        for (size_t i = 0; i < std::min (played.size(), reference.size()); ++i)
        {
            EXPECT_EQ (played[i].note, reference[i].note) << i;
            EXPECT_EQ (played[i].on, reference[i].on) << i;
            EXPECT_NEAR ((double) played[i].sample, (double) reference[i].sample, 1.0) << i;
        }
    }
}

TEST (HostPositionTest, AStopReportedOnceStaysStopped)
{
    PlaybackFixture f;
    f.useLoop (eighthsLoop(), 8.0f);
    bool reportNext = true;
    f.host.transport.shapeReport = [&reportNext] (PositionInfo&) { return std::exchange (reportNext, false); };

    f.host.transport.play();
    for (int i = 0; i < 50; ++i)
        f.host.processBlock();
    EXPECT_FALSE (f.host.getEvents().empty()) << "plays on from the one report";

    f.host.transport.stop();
    reportNext = true;
    f.host.processBlock();
    f.host.clearEvents();

    for (int i = 0; i < 50; ++i)
        f.host.processBlock();
    EXPECT_TRUE (f.host.getEvents().empty());
}
