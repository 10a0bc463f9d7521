/*
 * Tests the sequence editor's geometry and history helpers. gridLines and playHeadX place the
 * drawer's lines and play head, noteBars maps a Sequence's notes to rectangles, and the looplength
 * rules label and snap loop lengths. layOut places the 780 × 220 section, and SequenceHistory
 * bounds the kept loops by count and by event bytes. Several cases feed in out-of-range
 * time-signature parts and expect them to read as 4, the same way in every helper.
 */
#include "MidiTestFiles.h"
#include "engine/VXSequenceHistory.h"
#include "ui/sequence/DrawerGeometry.h"
#include "ui/sequence/LoopLengthRules.h"
#include "ui/sequence/SequenceLayout.h"

#include <gtest/gtest.h>

namespace drawer = vx::drawer;

TEST (DrawerGeometry, GridLinesMarkBeatsOrBarsForEveryTimeSignature)
{
    struct Case
    {
        const char* name;
        int width, numerator;
        float loopLength;
        size_t count;
        float spacing;
        int brightEvery; // 0: only the first line is bright
    };

    const Case cases[] = {
        { "4/4, 16 beats", 624, 4, 16.0f, 17, 39.0f, 4 },
        { "4/4, 128 beats: bars", 624, 4, 128.0f, 33, 19.5f, 4 },
        { "3/4, 48 beats keeps beats", 624, 3, 48.0f, 49, 13.0f, 3 },
        { "3/4, 49 beats: bars past the edge", 624, 3, 49.0f, 18, 624.0f / (49.0f / 3.0f), 3 },
        { "numerator 0 reads as 4", 624, 0, 16.0f, 17, 39.0f, 4 },
        { "numerator -3 reads as 4", 624, -3, 128.0f, 33, 19.5f, 4 },
        { "numerator 1, 16 beats", 624, 1, 16.0f, 17, 39.0f, 1 },
        { "numerator 1, 17 beats: bars of one beat", 624, 1, 17.0f, 18, 624.0f / 17.0f, 1 },
        { "numerator 1000", 624, 1000, 128.0f, 129, 624.0f / 128.0f, 0 },
        { "numerator 1001 reads as 4", 624, 1001, 128.0f, 33, 19.5f, 4 },
        { "a real loop length is truncated", 624, 4, 16.9f, 17, 39.0f, 4 },
    };

    for (const auto& c : cases)
    {
        const auto lines = drawer::gridLines (c.width, c.numerator, c.loopLength);
        ASSERT_EQ (lines.size(), c.count) << c.name;

        for (size_t k = 0; k < lines.size(); ++k)
        {
            EXPECT_NEAR (lines[k].x, c.spacing * (float) k, 0.01f) << c.name << ", line " << k;
            // Every numerator-th line is bright. With numerator 1000, no bar ends in the loop, so
            // only the first line is.
            const bool bright = c.brightEvery == 0 ? k == 0 : k % (size_t) c.brightEvery == 0;
            EXPECT_EQ (lines[k].bright, bright) << c.name << ", line " << k;
        }
    }

    EXPECT_GE (drawer::gridLines (624, 3, 49.0f).back().x, 624.0f) << "the last bar line lies past the edge";
    // A loop length of 0 gives no lines at all.
    EXPECT_TRUE (drawer::gridLines (624, 4, 0.0f).empty());
}

TEST (DrawerGeometry, ThePlayHeadIsWhereThePlayerIsInTheLoop)
{
    struct Case
    {
        const char* name;
        double ppq;
        int denominator;
        float loopLength;
        int x;
    };

    // A beat is 4/denominator quarters, and the position wraps into the loop. In 4/4 with 16
    // beats, quarter 22 wraps to 6, and 6/16 × 624 = 234. A 7/8 loop of 7 beats lasts 3.5
    // quarters, so quarter 3 gives 3/3.5 × 624 ≈ 534.9, truncated to 534. Quarter 3.5 wraps to 0.
    // Quarter -0.5 in 4 beats wraps to 3.5, giving 546. NaN gives 0.
    const Case cases[] = {
        { "4/4, 16 beats, quarter 6", 6.0, 4, 16.0f, 234 },
        { "4/4, 16 beats, quarter 22 (second time round)", 22.0, 4, 16.0f, 234 },
        { "6/8, 6 beats, quarter 1.5", 1.5, 8, 6.0f, 312 },
        { "7/8, 7 beats, quarter 3: no jump back after whole quarters", 3.0, 8, 7.0f, 534 },
        { "7/8, 7 beats, quarter 3.5: the loop's end", 3.5, 8, 7.0f, 0 },
        { "x/8, 1 beat (under a quarter), quarter 0.25", 0.25, 8, 1.0f, 312 },
        { "x/8, 1 beat, quarter 10.75", 10.75, 8, 1.0f, 312 },
        { "x/16, 1 beat, quarter 0.125", 0.125, 16, 1.0f, 312 },
        { "denominator 0 reads as 4", 6.0, 0, 16.0f, 234 },
        { "denominator 5000 reads as 4", 6.0, 5000, 16.0f, 234 },
        { "before the start", -0.5, 4, 4.0f, 546 },
        { "no position", std::numeric_limits<double>::quiet_NaN(), 4, 4.0f, 0 },
    };

    for (const auto& c : cases)
    {
        const auto fraction = drawer::playHeadFraction (c.ppq, c.denominator, c.loopLength);
        // Whatever the input, the fraction must stay within 0..1.
        EXPECT_TRUE (fraction >= 0.0 && fraction <= 1.0) << c.name << ": " << fraction;
        EXPECT_EQ (drawer::playHeadX (624, c.ppq, c.denominator, c.loopLength), c.x) << c.name;
    }
}

TEST (DrawerGeometry, NoteBarsSpanTheirNotesInTheLoop)
{
    vx::Sequence s;
    s.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 960.0);
    s.addEvent (juce::MidiMessage::noteOff (1, 60), 1200.0);
    s.addEvent (juce::MidiMessage::noteOn (1, 127, (juce::uint8) 50), 960.0);      // never ends
    s.addEvent (juce::MidiMessage::noteOn (1, 0, (juce::uint8) 1), 3000.0);
    s.addEvent (juce::MidiMessage::noteOff (1, 0), 3000.0);                        // no length
    s.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 0), 100.0);        // a note-off in disguise
    s.addEvent (juce::MidiMessage::controllerEvent (1, 1, 64), 100.0);
    s.addEvent (juce::MidiMessage::pitchWheel (1, 9000), 100.0);
    // Only three bars are expected. The velocity-0 note-on, the controller and the pitch wheel
    // make none.
    s.updateMatchedPairs();

    struct Expected
    {
        const char* name;
        float x, y, width, height;
        int velocity;
    };

    // One bar of 4/4 spans 3840 ticks over 620 px, so tick 960 is x 155 and 240 ticks are 38.75
    // px. y is (127 - note) × 171 / 127, so note 60 gives about 90.21, and each bar is 172 / 127 ≈
    // 1.354 tall.
    const Expected expected[] = {
        { "note 60, 960 ... 1200", 155.0f, 90.21f, 38.75f, 1.354f, 100 },
        { "note 127 without a note-off runs to the end", 155.0f, 0.0f, 465.0f, 1.354f, 50 },
        { "note 0 of no length is 1 wide", 484.375f, 171.0f, 1.0f, 1.354f, 1 },
    };

    // One bar of 4/4 in a 624 x 176 drawer: the notes image is 620 x 172.
    const auto bars = drawer::noteBars (s, 620, 172, 4, 4.0f);
    ASSERT_EQ (bars.size(), std::size (expected));

    for (size_t i = 0; i < bars.size(); ++i)
    {
        const auto& e = expected[i];
        const auto& a = bars[i].area;
        EXPECT_NEAR (a.getX(), e.x, 0.01f) << e.name;
        EXPECT_NEAR (a.getY(), e.y, 0.01f) << e.name;
        EXPECT_NEAR (a.getWidth(), e.width, 0.01f) << e.name;
        EXPECT_NEAR (a.getHeight(), e.height, 0.01f) << e.name;
        EXPECT_EQ (bars[i].velocity, e.velocity) << e.name;
    }

    // 8 beats of 8/8 also last four quarters, so the first note keeps x 155.
    EXPECT_NEAR (drawer::noteBars (s, 620, 172, 0, 4.0f)[0].area.getX(), 155.0f, 0.01f) << "denominator 0 reads as 4";
    EXPECT_NEAR (drawer::noteBars (s, 620, 172, 8, 8.0f)[0].area.getX(), 155.0f, 0.01f) << "a bar of 8/8";
    EXPECT_TRUE (drawer::noteBars (s, 0, 172, 4, 4.0f).empty()) << "a drawer of 4 pixels or less";
    // A zero width or negative height gives no bars.
    EXPECT_TRUE (drawer::noteBars (s, 620, -2, 4, 4.0f).empty());
}

TEST (LoopLengthRules, LabelAndSnappingForEveryNumerator)
{
    struct Case
    {
        const char* name;
        float loopLength;
        int numerator;
        const char* label;
        int snapped;
        int step;
    };

    // The label reads "bars . beats" of the truncated length. snapped gives a whole number of bars
    // and never less than one: 10 beats in 4/4 give 8, and 3 give 4. barBeats is 128 for numerator
    // 1000, so 100 beats snap up to 128.
    const Case cases[] = {
        { "10 beats in 4/4", 10.0f, 4, "Loop Length: 2 . 2", 8, 4 },
        { "3 beats in 4/4 snap up to a bar", 3.0f, 4, "Loop Length: 0 . 3", 4, 4 },
        { "12 beats in 3/4", 12.0f, 3, "Loop Length: 4 . 0", 12, 3 },
        { "a real value is truncated", 10.9f, 4, "Loop Length: 2 . 2", 8, 4 },
        { "numerator 0 reads as 4", 10.0f, 0, "Loop Length: 2 . 2", 8, 4 },
        { "numerator -1 reads as 4", 10.0f, -1, "Loop Length: 2 . 2", 8, 4 },
        { "numerator 1", 7.0f, 1, "Loop Length: 7 . 0", 7, 1 },
        { "numerator 1000: a bar longer than any loop", 100.0f, 1000, "Loop Length: 0 . 100", 128, 128 },
        { "numerator 1001 reads as 4", 10.0f, 1001, "Loop Length: 2 . 2", 8, 4 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (vx::looplength::label (c.loopLength, c.numerator), juce::String (c.label)) << c.name;
        EXPECT_EQ (vx::looplength::snapped (c.loopLength, c.numerator), c.snapped) << c.name;
        EXPECT_EQ (vx::looplength::barBeats (c.numerator), c.step) << c.name;
    }
}

TEST (SequenceLayout, The550PixelEditorsSection)
{
    using Rect = juce::Rectangle<int>;
    // Places the section at 780 × 220. The left 156 px hold the clips and buttons, and the right
    // 624 px hold two 22 px rows and the 176 px drawer.
    const auto l = vx::sequence::layOut ({ 0, 0, 780, 220 });

    // The clips sit in pairs, so the two clips of each row share a y.
    const int clipYs[] = { 0, 0, 30, 30, 61, 61, 92, 92 };
    for (size_t i = 0; i < l.clips.size(); ++i)
    {
        EXPECT_EQ (l.clips[i].getPosition(), juce::Point<int> (i % 2 == 0 ? 0 : 78, clipYs[i])) << "clip " << i + 1;
        EXPECT_EQ (l.clips[i].getWidth(), 78) << "clip " << i + 1;
        EXPECT_TRUE (l.clips[i].getHeight() == 30 || l.clips[i].getHeight() == 31 || l.clips[i].getHeight() == 32)
            << "clip " << i + 1 << ": " << l.clips[i].toString();
    }

    EXPECT_EQ (l.prev.getPosition(), juce::Point<int> (0, 123));
    EXPECT_EQ (l.next.getPosition(), juce::Point<int> (78, 123));
    EXPECT_EQ (l.generate, Rect (0, 154, 156, 33));
    EXPECT_EQ (l.regenerate, Rect (0, 187, 156, 33));
    EXPECT_EQ (l.key, Rect (156, 0, 96, 22));
    EXPECT_EQ (l.lengthInBars, Rect (256, 0, 96, 22));
    EXPECT_EQ (l.lengthLabel, Rect (312, 0, 156, 22));
    EXPECT_EQ (l.lengthSlider, Rect (468, 0, 312, 22));
    EXPECT_EQ (l.chordTrack, Rect (156, 22, 624, 22));
    EXPECT_EQ (l.drawer, Rect (156, 44, 624, 176));
}

//==============================================================================
namespace
{
// Builds numNotes notes all on one note number, 10 ticks apart and 5 ticks long. The note number
// marks which loop it is, and each note adds two events.
vx::Sequence marked (int note, int numNotes = 1)
{
    vx::SequenceBuilder b;
    for (int i = 0; i < numNotes; ++i)
    {
        b.add (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), i * 10.0);
        b.add (juce::MidiMessage::noteOff (1, note), i * 10.0 + 5.0);
    }
    return b.build();
}

// Reads a loop's mark from its first event, so the sequence must not be empty.
int markOf (const vx::Sequence& s) { return s.getEventPointer (0)->message.getNoteNumber(); }
} // namespace

TEST (SequenceHistory, KeepsAtMostAHundredLoopsDroppingTheOldest)
{
    vx::SequenceHistory history;
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE (history.add (marked (i % 128)).empty()) << i;

    // The 101st add returns the oldest loop it dropped. The index points at the newest loop, and
    // the byte count is 100 loops × 2 events × bytesPerEvent.
    const auto dropped = history.add (marked (100));
    ASSERT_EQ (dropped.size(), 1u);
    EXPECT_EQ (markOf (dropped[0]), 0);
    ASSERT_EQ (history.size(), 100u);
    EXPECT_EQ (markOf (history[0]), 1);
    EXPECT_EQ (markOf (history[99]), 100);
    EXPECT_EQ (history.getIndex(), 99);
    EXPECT_EQ (history.getEventBytes(), 100u * 2u * vx::SequenceHistory::bytesPerEvent);

    // setIndex clamps to 0..size - 1 and returns the index it set.
    EXPECT_EQ (history.setIndex (-5), 0);
    EXPECT_EQ (history.setIndex (500), 99);
    EXPECT_EQ (history.setIndex (42), 42);
}

TEST (SequenceHistory, KeepsAtMostSixtyFourMegabytesOfEventsButAlwaysTheNewest)
{
    // Each loop (two events a note) takes a little over a quarter of the limit: the fourth pushes the first out.
    const auto notesPerLoop = (int) (vx::SequenceHistory::maxEventBytes / vx::SequenceHistory::bytesPerEvent / 8 + 1);
    vx::SequenceHistory history;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE (history.add (marked (i, notesPerLoop)).empty()) << i;

    // Three loops fit in just over three quarters of the limit. The fourth would pass it, so the
    // oldest is dropped.
    const auto dropped = history.add (marked (3, notesPerLoop));
    ASSERT_EQ (dropped.size(), 1u);
    EXPECT_EQ (markOf (dropped[0]), 0);
    EXPECT_EQ (history.size(), 3u);
    EXPECT_LE (history.getEventBytes(), vx::SequenceHistory::maxEventBytes);

    // One loop larger than the whole limit stays, alone.
    const auto huge = history.add (marked (9, 5 * notesPerLoop));
    // All three older loops are dropped, and the index moves to the one loop left.
    EXPECT_EQ (huge.size(), 3u);
    ASSERT_EQ (history.size(), 1u);
    EXPECT_EQ (markOf (history[0]), 9);
    EXPECT_EQ (history.getIndex(), 0);
}
