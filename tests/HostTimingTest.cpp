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

/** An eight-beat loop of eighths played in 480-sample blocks at 48 kHz and 120 bpm. */
struct TimingRig : PlaybackFixture
{
    TimingRig()
    {
        host.prepare (rate, 480);
        useLoop (eighthsLoop(), 8.0f);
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
            host.processBlock();
        }
    }

    void stopAndEndNotes()
    {
        host.transport.stop();
        host.processBlock();
    }

    /** Every pass plays all sixteen notes, none outlasts its length by more than a block, none
        hangs. */
    void expectFourWholePasses (double bpm = 120.0)
    {
        stopAndEndNotes();
        const auto& events = host.getEvents();
        const auto stats = statsOf (events, rate);
        EXPECT_NEAR (stats.noteOns, 64, 1);
        for (int pitch = 60; pitch < 76; ++pitch)
            EXPECT_GE (stats.perPitch.count (pitch) != 0 ? stats.perPitch.at (pitch) : 0, 4) << "pitch " << pitch;

        const auto eighthSeconds = 0.5 * 60.0 / bpm;
        const auto blockSeconds = 480.0 / rate;
        EXPECT_LE (stats.longestSeconds, eighthSeconds + 2.0 * blockSeconds);
        expectBalanced (events);
    }

    void forward (double ticks) { host.transport.setPpqPosition (host.transport.getPpqPosition() + ticks / 960.0); }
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

// Positions derived from a sample count and rounded to a thousandth of a quarter note move back and
// forth by up to a tick around the true position.
TEST (HostTimingTest, RoundedPositionsPlayEveryNote)
{
    TimingRig rig;
    rig.host.transport.shapeReport = [] (PositionInfo& info)
    {
        info.setPpqPosition (std::floor (*info.getPpqPosition() * 1000.0) / 1000.0);
        return true;
    };

    rig.playUntil (32.0);
    rig.expectFourWholePasses();
}

// The transport's tempo rises inside every block while the block-start tempo is reported, so the
// host's next position is ahead of where the reported tempo says the block ended.
TEST (HostTimingTest, ATempoRampReportedAtTheBlockStartPlaysEveryNote)
{
    TimingRig rig;
    rig.host.transport.setTempoRamp (4.0);
    rig.playUntil (32.0);
    rig.stopAndEndNotes();

    auto stats = statsOf (rig.host.getEvents(), TimingRig::rate);
    EXPECT_NEAR (stats.noteOns, 64, 1);
    for (int pitch = 60; pitch < 76; ++pitch)
        EXPECT_GE (stats.perPitch[pitch], 4) << "pitch " << pitch;
    rig.expectBalanced (rig.host.getEvents());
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

        ASSERT_EQ (played.size(), reference.size());
        for (size_t i = 0; i < played.size(); ++i)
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
