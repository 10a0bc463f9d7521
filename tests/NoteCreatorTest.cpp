/*
 * Drives the note creator through the engine fixture: it sets parameters and tree properties, then
 * checks what createNotes, pitchAt, chooseVelocity and firstEnabledLength return. Random draws are
 * compared with a reference generator, so the number and order of draws per step are pinned, and
 * sampling reseeds each time so runs repeat. Other cases cover the thread rules: pitch-class and
 * legato changes made off the message thread reach chord zero's tree text and the other bound only
 * once the message loop runs, while pitch choices already see them. The chord presets are checked
 * for the weights and chord text they write and for the errors they report.
 */
#include "EngineFixture.h"
#include "engine/VXChordPresetApply.h"

#include <gtest/gtest.h>

#include <thread>

#include <set>

using vx::test::EngineFixture;

namespace
{
// Mixes in the engine fixture, which supplies the set, setProperty, notes, host and processor used
// below.
class NoteCreatorTest : public ::testing::Test, protected EngineFixture
{
protected:
    /** Runs createNotes many times and gathers what came out. */
    template <typename Check>
    void sample (int tick, Check&& check, int rounds = 400)
    {
        // Reseeding before each batch makes every sample call draw the same sequence, so a failure
        // reproduces.
        vx::Random::seed (1234);
        for (int i = 0; i < rounds; ++i)
            check (notes().createNotes (tick));
    }
};
} // namespace

// The draws of a step happen in a fixed order: polyphony, octave, pitch class, velocity, length,
// legato, rest. Weights chosen so that each draw shows in the result.
TEST_F (NoteCreatorTest, DrawsInTheirFixedOrder)
{
    // One polyphony weight, and for octave, pitch class and length two weights each summing to
    // 127, so that the remainder of a single draw picks between each pair.
    set ("p.1", 127.0f);
    set ("o.3", 64.0f);
    set ("o.5", 63.0f);
    set ("n.c", 50.0f);
    set ("n.g", 77.0f);
    set ("l.q", 100.0f);
    set ("l.c", 27.0f);
    set ("l.leg.high", 100.0f);
    set ("l.leg.low", 20.0f);

    for (uint32_t seed = 1; seed < 60; ++seed)
    {
        vx::Random::seed (seed);
        const auto step = notes().createNotes (0);

        vx::test::ReferenceRandom r { seed };
        r.next(); // polyphony: always one note
        // The reference repeats the draws: a remainder by 127 below the first weight picks it, so
        // 64 of the 127 values give octave 3 and the other 63 give octave 5.
        const int octave = r.next() % 127 < 64 ? 3 : 5;
        const int pitchClass = r.next() % 127 < 50 ? 0 : 7;
        // 8128 is 0 + 1 + ... + 127. The loop picks the smallest velocity whose running total 0 +
        // 1 + ... + velocity passes v, so v = 0 gives 1 and v = 1 or 2 gives 2, and each velocity
        // takes a slice as wide as itself.
        const int v = r.next() % 8128;
        int velocity = 0;
        for (int sum = 0; (sum += velocity) <= v;)
            ++velocity;
        const int length = r.next() % 127 < 100 ? 480 : 960;
        // With bounds of 20 and 100 the legato falls in 20..99.
        const int legato = 20 + r.next() % 80;
        r.next(); // rest

        ASSERT_EQ (step.size, 1);
        EXPECT_EQ (step.first().pitch, pitchClass + 12 * octave) << seed;
        EXPECT_EQ (step.first().velocity, juce::jmax (1, velocity)) << seed;
        EXPECT_EQ (step.first().step, length) << seed;
        // The duration is legato / 127 of the step, truncated: a legato of 20 on 480 ticks gives
        // 75.
        EXPECT_EQ (step.first().duration, (int) (legato / 127.0 * length)) << seed;
        EXPECT_FALSE (step.first().isRest);
        // Equal generator states prove that the step made exactly seven draws, including the rest
        // draw whose result is unused here.
        EXPECT_EQ (vx::Random::state(), r.state) << "no draw more, no draw less";
    }
}

TEST_F (NoteCreatorTest, OctaveWeights)
{
    struct Case { const char* what; std::vector<std::pair<const char*, float>> settings; int lowest; int highest; };
    // An all-zero octave table, or one holding only a weight of 1, falls back to octave 4 (pitches
    // 48 to 59). Otherwise the pitch is the pitch class + 12 x octave.
    const Case cases[] = {
        { "all zero", {}, 48, 59 },
        { "a single weight of 1", { { "o.7", 1.0f } }, 48, 59 },
        { "only octave 9", { { "o.9", 127.0f } }, 108, 119 },
        { "only octave 0", { { "o.0", 90.0f } }, 0, 11 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Every octave is zeroed first so that the weights of one case do not carry into the next.
        for (int o = 0; o <= 9; ++o)
            set ("o." + juce::String (o), 0.0f);
        for (auto& [id, value] : c.settings)
            set (id, value);
        // All twelve pitch classes get equal weight, so the samples can reach both ends of the
        // chosen octave.
        for (int pc = 0; pc < 12; ++pc)
            set (juce::StringArray { "n.c", "n.cs", "n.d", "n.ds", "n.e", "n.f", "n.fs", "n.g", "n.gs", "n.a", "n.as", "n.b" }[pc], 10.0f);

        std::set<int> pitches;
        sample (0, [&] (const vx::StepNotes& s) { pitches.insert (s.first().pitch); });
        EXPECT_EQ (*pitches.begin(), c.lowest);
        EXPECT_EQ (*pitches.rbegin(), c.highest);
    }
}

TEST_F (NoteCreatorTest, LengthsLegatoAndRests)
{
    // With no length weighted, the step is 180 ticks.
    sample (0, [] (const vx::StepNotes& s) { EXPECT_EQ (s.first().step, 180) << "all length weights 0"; });

    set ("l.q", 127.0f);
    set ("l.leg.high", 95.0f);
    set ("l.leg.low", 95.0f);
    // 95 / 127 x 480 = 359.05, which is truncated to 359.
    sample (0, [] (const vx::StepNotes& s) { EXPECT_EQ (s.first().duration, 359); });

    set ("l.leg.low", 0.0f);
    set ("l.leg.high", 0.0f);
    // A legato of 0 still keeps the note one tick long.
    sample (0, [] (const vx::StepNotes& s) { EXPECT_EQ (s.first().duration, 1); });

    set ("l.rest", 127.0f);
    set ("p.3", 127.0f);
    // A rest replaces the whole step, even with three-note polyphony weighted.
    sample (0, [] (const vx::StepNotes& s) { EXPECT_TRUE (s.first().isRest); EXPECT_EQ (s.size, 1); });

    set ("l.rest", 0.0f);
    sample (0, [] (const vx::StepNotes& s) { EXPECT_FALSE (s.first().isRest); });
}

TEST_F (NoteCreatorTest, ANoteNeverOutlastsItsStep)
{
    set ("l.sq", 127.0f);
    // Bounds both at 127 give a duration equal to the step, the widest case. The other pairs let
    // the legato fall lower.
    for (auto [low, high] : { std::pair { 127.0f, 127.0f }, { 120.0f, 127.0f }, { 0.0f, 127.0f } })
    {
        set ("l.leg.high", high);
        set ("l.leg.low", low);
        sample (0, [] (const vx::StepNotes& s)
                {
                    EXPECT_GE (s.first().duration, 1);
                    EXPECT_LE (s.first().duration, s.first().step);
                });
    }
}

// A bound that passes the other pulls it along once the message thread runs, whichever thread
// moved it; two threads moving the two bounds at once never wait for each other (a pull inside the
// notification nested one parameter's listener lock in the other's).
TEST_F (NoteCreatorTest, LegatoBoundsPullEachOtherAlong)
{
    // Runs the message loop until the parameter reaches the value and returns whether it did.
    const auto settlesAt = [this] (const char* id, float value)
    {
        return vx::test::runMessagesUntil ([this, id, value] { return host.getParameter (id) == value; });
    };

    set ("l.leg.high", 100.0f);
    set ("l.leg.low", 80.0f);
    // Dropping the high bound below the low one pulls the low bound down to 40 once messages run.
    set ("l.leg.high", 40.0f);
    EXPECT_TRUE (settlesAt ("l.leg.low", 40.0f));

    set ("l.leg.low", 90.0f);
    EXPECT_TRUE (settlesAt ("l.leg.high", 90.0f));

    // Both moved across before the timer ran: the later move wins, as it would one at a time.
    set ("l.leg.high", 30.0f);
    set ("l.leg.low", 60.0f);
    EXPECT_TRUE (settlesAt ("l.leg.high", 60.0f));
    EXPECT_FLOAT_EQ (host.getParameter ("l.leg.low"), 60.0f);

    // Moved back apart before the timer ran: nothing is pulled.
    set ("l.leg.low", 100.0f);
    set ("l.leg.high", 120.0f);
    // Runs the message loop with a condition that never holds, so any queued pull would have been
    // applied before the checks.
    vx::test::runMessagesUntil ([] { return false; }, 100);
    EXPECT_FLOAT_EQ (host.getParameter ("l.leg.low"), 100.0f);
    EXPECT_FLOAT_EQ (host.getParameter ("l.leg.high"), 120.0f);

    auto* low = host.findParameter ("l.leg.low");
    auto* high = host.findParameter ("l.leg.high");

    // The two threads sweep the bounds in opposite directions so that they keep crossing. This
    // part passes when both joins return.
    std::thread lowMover ([low]
    {
        for (int i = 0; i < 5000; ++i)
            low->setValueNotifyingHost ((float) (i % 127) / 127.0f);
    });
    std::thread highMover ([high]
    {
        for (int i = 0; i < 5000; ++i)
            high->setValueNotifyingHost ((float) (126 - i % 127) / 127.0f);
    });
    lowMover.join();
    highMover.join();

    // After that contention, a plain crossing made from another thread must still be followed on
    // the message thread.
    std::thread hostThread ([this]
    {
        set ("l.leg.high", 100.0f);
        set ("l.leg.low", 80.0f);
        set ("l.leg.high", 40.0f);
    });
    hostThread.join();

    EXPECT_TRUE (settlesAt ("l.leg.low", 40.0f)) << "the low bound follows a move on another thread";
}

TEST_F (NoteCreatorTest, ChordsThatCannotFillThePolyphonyGiveFewerNotes)
{
    // Three notes are wanted, but only C and E in octave 4 are weighted, so the step holds two
    // distinct pitches.
    set ("p.3", 127.0f);
    set ("o.4", 127.0f);
    set ("n.c", 127.0f);
    set ("n.e", 60.0f);

    sample (0, [] (const vx::StepNotes& s)
            {
                ASSERT_EQ (s.size, 2);
                EXPECT_NE (s.notes[0].pitch, s.notes[1].pitch);
                // The notes of one step share the step length and duration drawn once for it.
                EXPECT_EQ (s.notes[1].step, s.notes[0].step);
                EXPECT_EQ (s.notes[1].duration, s.notes[0].duration);
            });
}

TEST_F (NoteCreatorTest, WeightsOfZeroNeverSound)
{
    set ("o.2", 30.0f);
    set ("o.6", 90.0f);
    set ("n.d", 5.0f);
    set ("n.f", 127.0f);
    set ("n.a", 40.0f);
    set ("p.4", 127.0f);
    set ("l.c", 127.0f);

    std::set<int> octaves, classes;
    // Collects the octave and the class of every note, since pitch / 12 and pitch % 12 undo pitch
    // class + 12 x octave.
    sample (0, [&] (const vx::StepNotes& s)
            {
                for (auto& n : s)
                {
                    octaves.insert (n.pitch / 12);
                    classes.insert (n.pitch % 12);
                }
            }, 2000);

    EXPECT_EQ (octaves, (std::set<int> { 2, 6 }));
    EXPECT_EQ (classes, (std::set<int> { 2, 5, 9 }));
}

TEST_F (NoteCreatorTest, VelocityFollowsTheCurve)
{
    // A curve with weight only at 90 always gives 90.
    setProperty ("v.w", EngineFixture::oneHotCurve (90));
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ (notes().chooseVelocity(), 90);

    // A curve of 127 zeros has nothing to draw from, and chooseVelocity returns 100.
    setProperty ("v.w", "[" + juce::String::repeatedString ("0,", 126) + "0]");
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ (notes().chooseVelocity(), 100) << "all-zero curve";

    setProperty ("v.w", EngineFixture::oneHotCurve (0));
    EXPECT_EQ (notes().chooseVelocity(), 1) << "velocity 0 becomes 1";
}

TEST_F (NoteCreatorTest, ARemovedCurveLeavesEveryVelocityAtOneHundred)
{
    setProperty ("v.w", EngineFixture::oneHotCurve (20));
    // The property is removed from the tree rather than set to empty text.
    processor.getParameterState().state.removeProperty ("v.w", nullptr);
    EXPECT_EQ (notes().chooseVelocity(), 100);
}

TEST_F (NoteCreatorTest, BadCurvesNeverGiveAnInvalidVelocity)
{
    // Values out of range, NaN, curves of the wrong length, text that is not an array, deep
    // nesting and quoted brackets must all still give a velocity in 1..127.
    const juce::String curves[] = {
        "[" + juce::String::repeatedString ("300,", 999) + "300]",
        "[" + juce::String::repeatedString ("0,", 500) + "1e30, -5, NaN]",
        EngineFixture::oneHotCurve (127, 128),
        EngineFixture::oneHotCurve (400, 1000),
        "not json", "{\"a\":1}", juce::String::repeatedString ("[", 100000), "[[[[[[1]]]]]]", "[\"12\", true, null]", "",
        "['\"'," + juce::String::repeatedString ("[", 200000), "[ '[[[[[[[[' , 5]",
    };

    for (const auto& curve : curves)
    {
        setProperty ("v.w", curve);
        vx::Random::seed (9);
        for (int i = 0; i < 300; ++i)
        {
            const auto v = notes().chooseVelocity();
            // Only the first 40 characters are printed, because some curves are hundreds of
            // thousands of characters long.
            ASSERT_GE (v, 1) << curve.substring (0, 40);
            ASSERT_LE (v, 127) << curve.substring (0, 40);
        }
    }
}

TEST_F (NoteCreatorTest, PitchClassParametersRewriteChordZero)
{
    set ("n.c", 127.0f);
    set ("n.e", 63.7f);
    const auto text = processor.getParameterState().state["chord.0"].toString();
    // Chord text is twelve weights, then their sum, then a start tick. 63.7 is stored as 63, and
    // the sum is 127 + 63 = 190.
    EXPECT_EQ (text, "127|0|0|0|63|0|0|0|0|0|0|0|190|0");
    EXPECT_EQ (notes().getChords().chordZero().weights[4], 63);
}

TEST_F (NoteCreatorTest, PitchClassChangesFromOtherThreadsAreWrittenOnTheMessageThread)
{
    // setValueNotifyingHost is called off the message thread, as host automation would call it.
    std::thread automation ([this] { processor.getParameterState().getParameter ("n.b")->setValueNotifyingHost (1.0f); });
    automation.join();

    EXPECT_EQ (notes().getChords().chordZero().weights[11], 0) << "not yet written";
    // The weight lands in chord zero only after the message loop runs.
    EXPECT_TRUE (vx::test::runMessagesUntil ([this] { return notes().getChords().chordZero().weights[11] == 127; }));
    EXPECT_TRUE (processor.getParameterState().state["chord.0"].toString().startsWith ("0|0|0|0|0|0|0|0|0|0|0|127|"));
}

TEST_F (NoteCreatorTest, PitchChoicesSeeEditsWaitingForTheTreeInChordZeroOnly)
{
    set ("o.4", 127.0f);
    set ("n.c", 127.0f);
    // chord.6 weights only A and starts at tick 1920, and crds lists the chords in use.
    setProperty ("chord.6", "0|0|0|0|0|0|0|0|0|127|0|0|127|1920");
    setProperty ("crds", "0,6");

    std::thread automation ([this]
                            {
                                processor.getParameterState().getParameter ("n.c")->setValueNotifyingHost (0.0f);
                                processor.getParameterState().getParameter ("n.e")->setValueNotifyingHost (1.0f);
                            });
    automation.join();

    EXPECT_EQ (notes().getChords().chordZero().weights[4], 0) << "not yet written";
    for (int i = 0; i < 50; ++i)
    {
        // pitchAt already reads the waiting edit for chord zero (E in octave 4 = 4 + 48 = 52),
        // while chord 6 from tick 1920 still gives A = 57.
        EXPECT_EQ (notes().pitchAt (0), 52);
        EXPECT_EQ (notes().pitchAt (1920), 57);
    }

    // Flushing writes both waiting edits to the tree: C becomes 0, E becomes 127, and the sum
    // becomes 127.
    notes().flushPendingChordEdits();
    EXPECT_EQ (processor.getParameterState().state["chord.0"].toString(), "0|0|0|0|127|0|0|0|0|0|0|0|127|0");
    EXPECT_EQ (notes().pitchAt (0), 52);
}

TEST_F (NoteCreatorTest, AnEditOnTheMessageThreadOutranksAnOlderOneWaitingForIt)
{
    // 100 / 127 is weight 100 in the parameter's 0..1 range.
    std::thread automation ([this] { processor.getParameterState().getParameter ("n.e")->setValueNotifyingHost (100.0f / 127.0f); });
    automation.join();
    set ("n.e", 20.0f);

    // The waiting automation edit is older than the message-thread set of 20, so flushing must not
    // replace 20 with 100.
    notes().flushPendingChordEdits();
    EXPECT_EQ (notes().getChords().chordZero().weights[4], 20);
}

TEST_F (NoteCreatorTest, PitchesFollowTheChordTrack)
{
    set ("o.4", 127.0f);
    set ("n.c", 127.0f);
    // Chord 6 (E) starts at 1920 and chord 7 (A) at 3840. Before 1920 chord zero's C applies, so
    // tick 1919 still gives 48, and tick 5000 lies in chord 7.
    setProperty ("chord.6", "0|0|0|0|127|0|0|0|0|0|0|0|127|1920");
    setProperty ("chord.7", "0|0|0|0|0|0|0|0|0|127|0|0|127|3840");
    setProperty ("crds", "0,6,7");

    for (int i = 0; i < 50; ++i)
    {
        EXPECT_EQ (notes().pitchAt (0), 48);
        EXPECT_EQ (notes().pitchAt (1919), 48);
        EXPECT_EQ (notes().pitchAt (1920), 52);
        EXPECT_EQ (notes().pitchAt (5000), 57);
    }

    // Once chord 6 leaves the list, tick 1920 falls back to chord zero.
    setProperty ("crds", "0,7");
    EXPECT_EQ (notes().pitchAt (1920), 48) << "chord 6 left the list";
}

TEST_F (NoteCreatorTest, FirstEnabledLengthGoesByTableOrder)
{
    // The first enabled entry in the length table wins, not the heaviest: l.q3 (320) comes before
    // l.c (960), and l.dsqd (180) comes before both, although its weight is only 1.
    EXPECT_EQ (notes().firstEnabledLength(), 960) << "nothing enabled";
    set ("l.c", 10.0f);
    EXPECT_EQ (notes().firstEnabledLength(), 960);
    set ("l.q3", 10.0f);
    EXPECT_EQ (notes().firstEnabledLength(), 320);
    set ("l.dsqd", 1.0f);
    EXPECT_EQ (notes().firstEnabledLength(), 180);
}

//==============================================================================
TEST_F (NoteCreatorTest, ChordPresetsFillChordZeroThroughItsParameters)
{
    juce::String error;
    // With false the second name is read as a chord and with true as a scale, as the error texts
    // below show. Index 0 writes through the pitch-class parameters.
    vx::applyChordPreset (processor.getParameterState(), "C Major", "G Major7", false, 0,
                          [&error] (const juce::String& e) { error = e; });
    EXPECT_TRUE (error.isEmpty());

    struct Case { const char* id; float value; };
    // G Major7 in C Major weights the root G 127, the third B 0.4 x 127 = 50.8, the fifth D 0.7 x
    // 127 = 88.9 and the seventh F# 0.2 x 127 = 25.4, and clears the others.
    const Case cases[] = { { "n.g", 127.0f }, { "n.b", 50.8f }, { "n.d", 88.9f }, { "n.fs", 25.4f }, { "n.c", 0.0f }, { "n.e", 0.0f } };
    for (const auto& c : cases)
        EXPECT_NEAR (host.getParameter (c.id), c.value, 0.01f) << c.id;

    // Chord zero's stored weights follow the parameters.
    EXPECT_EQ (notes().getChords().chordZero().weights[7], 127);
}

TEST_F (NoteCreatorTest, ChordPresetsFillOtherChordsKeepingTheirStart)
{
    setProperty ("chord.7", "1|1|1|1|1|1|1|1|1|1|1|1|12|2880");
    vx::applyChordPreset (processor.getParameterState(), "C Major", "G Major7", false, 7, nullptr);
    // Other chords get truncated whole weights (88, 25, 50), the sum 290 and their old start tick
    // 2880.
    EXPECT_EQ (processor.getParameterState().state["chord.7"].toString(), "0|0|88|0|0|0|25|127|0|0|0|50|290|2880");

    vx::applyChordPreset (processor.getParameterState(), "C Major", "C Major", false, 9, nullptr);
    // C Major gives C 127, E 50 and G 88, so the sum is 265.
    EXPECT_EQ (processor.getParameterState().state["chord.9"].toString(), "127|0|0|0|50|0|0|88|0|0|0|0|265|0")
        << "an absent chord starts from nothing at tick 0";
}

TEST_F (NoteCreatorTest, AChordRootTheKeyDoesNotNameShowsAnErrorAndChangesNothing)
{
    // A snapshot of the whole tree as XML shows that neither call changed anything.
    const auto before = processor.getParameterState().state.createXml()->toString();
    juce::StringArray errors;
    const auto collect = [&errors] (const juce::String& e) { errors.add (e); };

    // C# is not a name in Db Major's flat spelling, and H matches no note name.
    vx::applyChordPreset (processor.getParameterState(), "Db Major", "C# Dorian", true, 0, collect);
    vx::applyChordPreset (processor.getParameterState(), "C Major", "H Minor", false, 3, collect);

    EXPECT_EQ (errors, (juce::StringArray { "Error working out the scale root key for C#!",
                                            "Error working out the chord root key for H!" }));
    EXPECT_EQ (processor.getParameterState().state.createXml()->toString(), before);
}
