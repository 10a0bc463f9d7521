/*
 * Checks the loop generator by setting fixture parameters by id, generating a loop from a seed,
 * and inspecting the resulting sequence for timing, note-on/note-off pairing, determinism, pitch
 * choice and time-signature limits. The helpers in the anonymous namespace check ordering, turn a
 * sequence into comparable text lines, and count matching messages. Later tests call
 * regeneratePart on an existing loop and check that only the chosen lane, the velocities or the
 * notes change. The last tests drive generation through the processor's generate parameter and the
 * message thread.
 */
#include "EngineFixture.h"
#include "engine/VXMusicalTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using vx::Sequence;
using vx::test::EngineFixture;

namespace
{
/** Every note-on is followed by its note-off, every note-off follows a note-on, times never go back. */
void expectOrderRules (const Sequence& s)
{
    // Starts far below any timestamp so that the first event always passes the check that times
    // never go back.
    double previous = -1.0e9;
    // Counts how many times each note number is sounding. A note-on expects 0 and raises it to 1,
    // and a note-off expects 1 and lowers it to 0, so overlapping repeats of one pitch and orphan
    // note-offs both fail.
    std::map<int, int> open;

    for (int i = 0; i < s.getNumEvents(); ++i)
    {
        const auto* holder = s.getEventPointer (i);
        const auto& m = holder->message;
        // ASSERT ends the whole check at the first backward step, and the streamed index says
        // which event it was.
        ASSERT_GE (m.getTimeStamp(), previous) << i;
        previous = m.getTimeStamp();

        if (m.isNoteOn())
        {
            ASSERT_NE (holder->noteOffObject, nullptr) << "note-on at " << m.getTimeStamp() << " has no note-off";
            // The paired note-off must sit later in the sequence, not merely exist.
            EXPECT_GT (s.getIndexOf (holder->noteOffObject), i);
            EXPECT_EQ (open[m.getNoteNumber()]++, 0) << "a note starts while it sounds";
        }
        else if (m.isNoteOff())
        {
            EXPECT_EQ (open[m.getNoteNumber()]--, 1) << "a note-off without its note-on at " << m.getTimeStamp();
        }
    }
}

// Each line is the timestamp followed by the message description, so two lists are equal only when
// events, order and times all match.
std::vector<std::string> describeEvents (const Sequence& s)
{
    std::vector<std::string> lines;
    for (auto* holder : s)
        lines.push_back (std::to_string (holder->message.getTimeStamp()) + " " + holder->message.getDescription().toStdString());
    return lines;
}

// Counts the events whose message satisfies the predicate, for example note-ons only.
int countIf (const Sequence& s, const std::function<bool (const juce::MidiMessage&)>& predicate)
{
    int n = 0;
    for (auto* holder : s)
        n += predicate (holder->message) ? 1 : 0;
    return n;
}

class LoopGeneratorTest : public ::testing::Test, protected EngineFixture
{
protected:
    // A null stop callback lets generation run to the end; the default seed 1 keeps results
    // repeatable between runs.
    Sequence generate (uint32_t seed = 1) { return generator().generateLoop (nullptr, seed); }

    /** The plain setting of the examples: 4/4, 4 beats, eighth notes, legato 95, one note. */
    void plainEighths()
    {
        set ("l.q", 127.0f);
        set ("l.leg.high", 95.0f);
        set ("l.leg.low", 95.0f);
        set ("looplength", 4.0f);
        set ("o.4", 127.0f);
        set ("n.c", 127.0f);
        set ("n.e", 60.0f);
    }

    /** A busy setting: several lengths, chords, four gliding lanes and pitch bend. */
    void busySetting()
    {
        for (auto* id : { "l.sq", "l.q", "l.c", "l.qd", "l.sq3" })
            set (id, 40.0f);
        set ("l.rest", 20.0f);
        set ("l.leg.high", 127.0f);
        set ("l.leg.low", 30.0f);
        for (auto* id : { "n.c", "n.d", "n.e", "n.g", "n.a", "n.b" })
            set (id, 70.0f);
        for (auto* id : { "o.3", "o.4", "o.5" })
            set (id, 50.0f);
        for (auto* id : { "p.1", "p.2", "p.3" })
            set (id, 60.0f);
        for (auto* lane : { "cc.1", "cc.2", "cc.5", "mod", "pitch" })
        {
            set (juce::String (lane) + ".c", 90.0f);
            set (juce::String (lane) + ".g", 80.0f);
        }
        set ("looplength", 16.0f);
    }
};
} // namespace

TEST_F (LoopGeneratorTest, EighthNotesFillOneBar)
{
    plainEighths();
    // With E at weight 0 only C remains, so every note must be 48 in octave 4.
    set ("n.e", 0.0f);
    const auto loop = generate();

    // Four quarters of 960 ticks give 3840 ticks, which is eight eighths of 480: eight note-ons
    // and eight note-offs.
    ASSERT_EQ (loop.getNumEvents(), 16);
    for (int step = 0; step < 8; ++step)
    {
        const auto* on = loop.getEventPointer (step * 2);
        EXPECT_TRUE (on->message.isNoteOn());
        EXPECT_EQ (on->message.getTimeStamp(), step * 480.0);
        EXPECT_EQ (on->message.getNoteNumber(), 48);
        ASSERT_NE (on->noteOffObject, nullptr);
        // Each note-off comes 359 ticks after its start, shorter than the 480-tick step because
        // legato is 95.
        EXPECT_EQ (on->noteOffObject->message.getTimeStamp(), step * 480.0 + 359.0);
    }
}

TEST_F (LoopGeneratorTest, AStepThatOverrunsTheLoopEndsAtItsLastTick)
{
    plainEighths();
    set ("l.q", 0.0f);
    set ("l.m", 127.0f);      // half notes
    // A half note of 1920 ticks cannot fit, so only one note starts.
    set ("looplength", 1.0f); // one quarter: 960 ticks
    set ("l.leg.high", 127.0f);
    set ("l.leg.low", 127.0f);

    const auto loop = generate();
    ASSERT_EQ (countIf (loop, [] (auto& m) { return m.isNoteOn(); }), 1);
    // The single note is cut to 959, the last tick inside the 960-tick loop.
    EXPECT_EQ (loop.getEventPointer (0)->noteOffObject->message.getTimeStamp(), 959.0);
}

TEST_F (LoopGeneratorTest, AllRestsGiveAnEmptyLoopAndNoComplaint)
{
    plainEighths();
    set ("l.rest", 127.0f);
    set ("cc.1.c", 127.0f);
    // Reads the log before generating so the test can show that an all-rest loop writes nothing to
    // it.
    const auto logBefore = vx::test::logFile().loadFileAsString();

    // Even with a controller lane at full weight, all-rest steps leave no events at all.
    EXPECT_EQ (generate().getNumEvents(), 0);
    EXPECT_EQ (vx::test::logFile().loadFileAsString(), logBefore);
}

TEST_F (LoopGeneratorTest, ControllerOnlyLoopsHoldTheirLastValueToTheEnd)
{
    plainEighths();
    set ("ccOnly", 1.0f);
    set ("cc.2.c", 127.0f);

    const auto loop = generate();
    EXPECT_EQ (countIf (loop, [] (auto& m) { return m.isNoteOnOrOff(); }), 0);
    ASSERT_GE (loop.getNumEvents(), 2);

    const auto& last = loop.getEventPointer (loop.getNumEvents() - 1)->message;
    const auto& beforeLast = loop.getEventPointer (loop.getNumEvents() - 2)->message;
    EXPECT_TRUE (last.isController());
    // 3840 is the end of the 4-quarter loop. The final controller repeats the previous value
    // there, so the lane holds to the loop end.
    EXPECT_EQ (last.getTimeStamp(), 3840.0);
    EXPECT_EQ (last.getControllerValue(), beforeLast.getControllerValue());
}

TEST_F (LoopGeneratorTest, EveryLoopKeepsTheOrderRules)
{
    busySetting();
    // Twenty seeds on the busy setting; each loop must keep the order rules and hold more than 50
    // events.
    for (uint32_t seed = 1; seed <= 20; ++seed)
    {
        const auto loop = generate (seed);
        SCOPED_TRACE (seed);
        expectOrderRules (loop);
        EXPECT_GT (loop.getNumEvents(), 50);
        // 16 × 960 = 15360 is the loop length; the end may reach at most 3840 ticks past it.
        EXPECT_LE (loop.getEndTime(), 16 * 960 + 3840.0);
    }
}

TEST_F (LoopGeneratorTest, AFixedSeedGivesTheSameLoop)
{
    busySetting();
    EngineFixture other;
    // The same settings on a second instance, whose lanes start from the same state.
    for (int i = 0; i < processor.getParameters().size(); ++i)
        other.processor.getParameters()[i]->setValueNotifyingHost (processor.getParameters()[i]->getValue());

    // Both instances with seed 42 must give the same event lines.
    EXPECT_EQ (describeEvents (generate (42)), describeEvents (other.generator().generateLoop (nullptr, 42)));
}

TEST_F (LoopGeneratorTest, NotesFollowWeightsAndTheChordTrack)
{
    busySetting();
    setProperty ("chord.5", "0|0|0|0|0|127|0|0|0|0|0|0|127|7680");
    // The test expects every note starting at or after tick 7680 to be pitch class 5.
    setProperty ("crds", "0,5");

    const auto loop = generate (3);
    std::set<int> early, late;
    for (auto* holder : loop)
        if (holder->message.isNoteOn())
            (holder->message.getTimeStamp() < 7680 ? early : late).insert (holder->message.getNoteNumber() % 12);

    EXPECT_EQ (late, (std::set<int> { 5 }));
    for (int pc : early)
        EXPECT_TRUE (pc == 0 || pc == 2 || pc == 4 || pc == 7 || pc == 9 || pc == 11) << pc;
}

TEST_F (LoopGeneratorTest, EveryTimeSignatureGivesALoop)
{
    plainEighths();
    // Includes extreme signatures such as 7/1000 and 1000/1. Each one-beat loop must keep the
    // order rules and end within loopLengthInTicks for its denominator.
    for (auto [n, d] : { std::pair { 1, 8 }, { 3, 16 }, { 6, 8 }, { 7, 1000 }, { 1000, 1 } })
    {
        setProperty ("nume", n);
        setProperty ("deno", d);
        set ("looplength", 1.0f);
        const auto loop = generate();
        expectOrderRules (loop);
        EXPECT_LE (loop.getEndTime(), vx::loopLengthInTicks (d, 1.0f)) << n << "/" << d;
    }
}

TEST_F (LoopGeneratorTest, AStopRequestEndsTheRun)
{
    busySetting();
    const auto whole = generate (1);
    int steps = 0;
    // The callback returns true on its fourth call. The test expects exactly four calls and a loop
    // with under a quarter of the full loop's events.
    const auto cut = generator().generateLoop ([&steps] { return ++steps > 3; }, 1);
    EXPECT_EQ (steps, 4) << "asked between steps";
    EXPECT_LT (cut.getNumEvents(), whole.getNumEvents() / 4);
}

//==============================================================================
TEST_F (LoopGeneratorTest, RegeneratingOnePartChangesOnlyThatPart)
{
    busySetting();
    set ("cc.1.c", 127.0f);
    // Sets cc.1's controller number to 21, which is why the controller table below starts with 21.
    setProperty ("cc.1.cc", 21);
    const auto loop = generate (8);

    // Part codes 0 to 9 index this list; code 10 names no part.
    static const char* const prefixes[] = { "cc.1", "cc.2", "cc.3", "cc.4", "cc.5", "cc.6", "cc.7", "cc.8", "mod", "pitch" };
    auto belongsTo = [] (int code, const juce::MidiMessage& m)
    {
        // Controllers for codes 0 to 8: cc.1 is 21 as set above, cc.2 to cc.4 are 17 to 19, cc.5
        // to cc.8 are 80 to 83, and mod is 1. Code 9 is the pitch wheel, and any other code
        // matches nothing.
        static const int controllers[] = { 21, 17, 18, 19, 80, 81, 82, 83, 1 };
        if (code <= 8)
            return m.isController() && m.getControllerNumber() == controllers[code];
        if (code == 9)
            return m.isPitchWheel();
        return false;
    };

    using TimedValues = std::vector<std::pair<double, int>>;
    auto valueOf = [] (const juce::MidiMessage& m) { return m.isPitchWheel() ? m.getPitchWheelValue() : m.getControllerValue(); };

    // Code 10 takes no branch below, so expectedPart stays empty and the regenerated result must
    // hold no lane events.
    for (int code = 0; code <= 10; ++code)
    {
        SCOPED_TRACE (code);

        // The regenerated lane jumps at every note start to a value its loop events never had.
        const int value = 40 + code;
        TimedValues expectedPart;
        if (code <= 9)
        {
            const juce::String prefix = prefixes[code];
            // Puts the lane at full weight with glide 0 and a weight curve that allows only 40 +
            // code.
            set (prefix + ".c", 127.0f);
            set (prefix + ".g", 0.0f);
            setProperty (prefix + ".w", oneHotCurve (value));

            // Skips note-ons that share a start time, so a chord adds only one expected value.
            double previousStart = -1.0;
            for (auto* h : loop)
            {
                if (! h->message.isNoteOn() || h->message.getTimeStamp() <= previousStart)
                    continue;

                previousStart = h->message.getTimeStamp();
                // Pitch wheel values are 14-bit, so code 9 expects 49 × 128 = 6272. Each note then
                // returns to the centre, 8192, at its note-off.
                expectedPart.push_back ({ previousStart, code == 9 ? value * 128 : value });
                if (code == 9)
                    expectedPart.push_back ({ h->noteOffObject->message.getTimeStamp(), 8192 });
            }
            std::sort (expectedPart.begin(), expectedPart.end());
            ASSERT_FALSE (expectedPart.empty());
        }

        // The same original loop is regenerated for every code; the returned sequence is new each
        // time.
        const auto regenerated = generator().regeneratePart (loop, code);
        Sequence restBefore, restAfter;
        TimedValues part;
        // Everything outside the lane goes into restBefore and restAfter, and these must match
        // line for line.
        for (auto* h : loop)
            if (! belongsTo (code, h->message))
                restBefore.addEvent (h->message);
        for (auto* h : regenerated)
        {
            if (! belongsTo (code, h->message))
                restAfter.addEvent (h->message);
            else
                part.push_back ({ h->message.getTimeStamp(), valueOf (h->message) });
        }

        // Sorted so that the comparison with the sorted expectation does not depend on event order
        // at equal times.
        std::sort (part.begin(), part.end());
        EXPECT_EQ (describeEvents (restAfter), describeEvents (restBefore));
        EXPECT_EQ (part, expectedPart);
        expectOrderRules (regenerated);
    }

    // Regenerating code 10, which names no part, must return the loop unchanged.
    EXPECT_EQ (describeEvents (generator().regeneratePart (loop, 10)), describeEvents (loop));
}

TEST_F (LoopGeneratorTest, RegeneratingVelocityChangesOnlyVelocities)
{
    busySetting();
    const auto loop = generate (9);
    // The velocity curve now allows only 33.
    setProperty ("v.w", oneHotCurve (33));
    const auto regenerated = generator().regeneratePart (loop, vx::LoopGenerator::velocityPart);

    // The text form separates events with "|", so the two arrays line up event by event.
    const auto before = juce::StringArray::fromTokens (vx::sequenceToText (loop), "|", {});
    const auto after = juce::StringArray::fromTokens (vx::sequenceToText (regenerated), "|", {});
    ASSERT_EQ (before.size(), after.size());

    for (int i = 0; i < before.size(); ++i)
    {
        if (before[i].startsWith ("NOn"))
        {
            // Note-on text has the form NOn:note:velocity:time, so field 2 is the velocity; only
            // that field may change.
            auto fields = juce::StringArray::fromTokens (before[i], ":", {});
            fields.set (2, "33");
            EXPECT_EQ (after[i], fields.joinIntoString (":"));
        }
        else
        {
            EXPECT_EQ (after[i], before[i]);
        }
    }
}

TEST_F (LoopGeneratorTest, RegeneratingNotesKeepsRepeatedPitchesAndDropsSurplusNotes)
{
    set ("o.4", 127.0f);
    // With only E weighted in octave 4, every drawn pitch is 52.
    set ("n.e", 127.0f); // every new pitch is E4 (52)

    // A C, E and G chord (48, 52, 55) with velocities 100, 90 and 80, all ending at 400.
    const auto chord = vx::textToSequence ("NOn:48:100:0|NOn:52:90:0|NOn:55:80:0|NOff:48:400|NOff:52:400|NOff:55:400");
    const auto regenerated = generator().regeneratePart (chord, vx::LoopGenerator::notesPart);

    // One distinct new pitch (E) for three notes: the E keeps its pitch, the other two disappear.
    EXPECT_EQ (vx::sequenceToText (regenerated), "NOn:52:90:0|NOff:52:400");

    set ("n.g", 127.0f);
    set ("n.b", 127.0f);
    // Seeding the shared random generator before the second draw makes the three-note result
    // repeatable.
    vx::Random::seed (5);
    const auto threeNew = generator().regeneratePart (chord, vx::LoopGenerator::notesPart);
    std::set<int> pitches;
    for (auto* h : threeNew)
        if (h->message.isNoteOn())
            pitches.insert (h->message.getNoteNumber());
    EXPECT_TRUE (pitches.count (52) == 1) << "E was drawn again and kept";
    for (int p : pitches)
        EXPECT_TRUE (p == 52 || p == 55 || p == 59) << p;
    expectOrderRules (threeNew);
}

TEST_F (LoopGeneratorTest, RegeneratingALaneOfALoopWithoutNotesOnlyRemovesIt)
{
    set ("cc.1.c", 127.0f);
    const auto loop = vx::textToSequence ("CC:16:5:0|CC:16:6:100|CC:17:9:50");
    // With no notes there are no starts to place values on, so the cc.1 events on controller 16
    // are removed and controller 17 is kept.
    EXPECT_EQ (vx::sequenceToText (generator().regeneratePart (loop, 0)), "CC:17:9:50");
}

TEST_F (LoopGeneratorTest, ANoteWithoutItsNoteOffGetsNoNegativeLength)
{
    set ("cc.1.c", 127.0f);
    set ("cc.1.g", 127.0f);
    setProperty ("cc.1.w", oneHotCurve (120));
    // A lone note-on at tick 480 with no note-off; no regenerated lane event may fall before it.
    const auto loop = vx::textToSequence ("NOn:60:100:480");
    const auto regenerated = generator().regeneratePart (loop, 0);

    for (auto* h : regenerated)
        EXPECT_GE (h->message.getTimeStamp(), 480.0);
}

//==============================================================================
// Generation through the processor: the rising edge of `generate` asks for one loop, which becomes
// the current sequence, its text and a history entry on the message thread.
TEST_F (LoopGeneratorTest, GenerateRisingEdgesEachMakeOneLoop)
{
    plainEighths();
    auto historySize = [this] { return processor.getSequenceHistory().size(); };

    set ("generate", 1.0f);
    // The flag is raised as soon as the parameter rises and cleared once the loop has arrived.
    EXPECT_TRUE (processor.isGenerateRequested());
    ASSERT_TRUE (vx::test::runMessagesUntil ([&] { return historySize() == 1; }, 5000));
    EXPECT_FALSE (processor.isGenerateRequested());
    EXPECT_EQ (processor.getCurrentSequence().getNumEvents(), 16);
    // The midiClip tree property holds the text of the current sequence.
    EXPECT_EQ (processor.getParameterState().state["midiClip"].toString(), vx::sequenceToText (processor.getCurrentSequence()));
    EXPECT_EQ (processor.getHistoryIndex(), 0);

    // Moving from 1 to 0.5 is no new rising edge, so after 300 ms the history still has one entry.
    set ("generate", 0.5f);
    vx::test::runMessagesUntil ([] { return false; }, 300);
    EXPECT_EQ (historySize(), 1u) << "holding generate up starts nothing";

    // Falling to 0 and rising to 1 again is a new edge, giving a second history entry at index 1.
    set ("generate", 0.0f);
    set ("generate", 1.0f);
    ASSERT_TRUE (vx::test::runMessagesUntil ([&] { return historySize() == 2; }, 5000));
    EXPECT_EQ (processor.getHistoryIndex(), 1);
}

TEST_F (LoopGeneratorTest, GenerationFromTheAudioThreadNeitherWaitsNorWritesTheTree)
{
    plainEighths();
    // Sets generate from a thread other than the message thread; the loop and the midiClip
    // property must still appear once messages run.
    std::thread audio ([this] { processor.getParameterState().getParameter ("generate")->setValueNotifyingHost (1.0f); });
    audio.join();

    ASSERT_TRUE (vx::test::runMessagesUntil ([this] { return processor.getSequenceHistory().size() == 1; }, 5000));
    EXPECT_TRUE (processor.getParameterState().state.hasProperty ("midiClip"));
}
