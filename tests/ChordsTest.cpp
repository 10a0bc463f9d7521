/*
 * Checks the chord data behind the track and the note choice. It covers reading and writing a
 * chord's text of twelve weights, a sum and a start, and the ChordList with its id list, its
 * always-present chord 0, its capacity and its lookup of the chord active at a tick. It also
 * covers the key and preset tables in SongKeys and ChordPresets. One test arms an allocation probe
 * to show that the list allocates nothing while it is flagged as being changed. The other tests
 * are tables of inputs and expected results.
 */
#include "AllocationCounter.h"
#include "engine/VXChords.h"
#include "engine/VXSongKeys.h"

#include <gtest/gtest.h>

using vx::ChordList;
using vx::ChordPresets;
using vx::SongKeys;

namespace
{
// The text is passed by pointer; the tests below pass a null pointer to applyChordProperty
// directly to remove a chord.
void setChord (ChordList& list, int id, const juce::String& text) { list.applyChordProperty (id, &text); }

// Returns ids in the list's own order, so tests check order as well as membership.
std::vector<int> idsOf (const ChordList& list)
{
    std::vector<int> ids;
    for (auto& c : list.getChords())
        ids.push_back (c.id);
    return ids;
}
} // namespace

TEST (ChordText, ReadsWeightsRecomputesTheSumAndReadsTheStart)
{
    struct Case { const char* text; std::vector<int> weights; int sum; int start; };
    // A stored sum is ignored and recomputed: 127 + 50 + 88 = 265 even where the text says 999.
    // Missing fields read as 0, and the expected weights match an 8-bit unsigned store, so 300
    // gives 44 and -1 gives 255. An empty text gives a sum of 1 over zero weights, and a field
    // such as "7y" is expected to read as 7.
    const Case cases[] = {
        { "127|0|0|50|0|0|0|88|0|0|0|0|265|0", { 127, 0, 0, 50, 0, 0, 0, 88, 0, 0, 0, 0 }, 265, 0 },
        { "127|0|0|50|0|0|0|88|0|0|0|0|999|0", { 127, 0, 0, 50, 0, 0, 0, 88, 0, 0, 0, 0 }, 265, 0 },
        { "10|20|30", { 10, 20, 30, 0, 0, 0, 0, 0, 0, 0, 0, 0 }, 60, 0 },
        { "300|0|0|0|0|0|0|0|0|0|0|0|0|3840", { 44, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }, 44, 3840 },
        { "", { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }, 1, 0 },
        { "garbage|x|7y|||||||||||12z", { 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0 }, 7, 12 },
        { "-1|99999999999999999999|0|0|0|0|0|0|0|0|0|0|0|-5", { 255, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }, -1, -5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto chord = vx::readChordText (c.text);
        for (size_t i = 0; i < 12; ++i)
        {
            // A negative expected value marks a field left unchecked, such as the weight read from
            // the overflowing number.
            if (c.weights[i] >= 0)
            {
                EXPECT_EQ (chord.weights[i], c.weights[i]) << i;
            }
        }

        if (c.sum >= 0)
        {
            EXPECT_EQ (chord.sum, c.sum);
        }
        EXPECT_EQ (chord.start, c.start);
        EXPECT_EQ (chord.id, -1);
    }
}

TEST (ChordText, WritesTwelveWeightsSumAndStart)
{
    auto chord = vx::readChordText ("127|0|0|50|0|0|0|88|0|0|0|0|265|1920");
    EXPECT_EQ (vx::chordToText (chord), "127|0|0|50|0|0|0|88|0|0|0|0|265|1920");

    vx::ChordRecord defaultChord;
    // A default ChordRecord puts 127 on pitch class 0 and starts at 960 ticks.
    EXPECT_EQ (vx::chordToText (defaultChord), "127|0|0|0|0|0|0|0|0|0|0|0|127|960");
}

TEST (ChordListTest, TheActiveChordIsTheLatestStartedOne)
{
    ChordList list;
    setChord (list, 0, "127|0|0|0|0|0|0|0|0|0|0|0|127|0");
    setChord (list, 6, "0|0|0|0|127|0|0|0|0|0|0|0|127|3840");
    setChord (list, 7, "0|0|0|0|0|0|0|127|0|0|0|0|127|5760");
    setChord (list, 8, "0|0|0|0|0|0|0|0|0|127|0|0|127|3840"); // same start as 6: 6 stays first

    struct Case { int tick; int index; int weightedClass; };
    // The active chord is the last one whose start is at or before the tick. 3839 still gives
    // chord 0, 3840 gives chord 6 and 5760 gives chord 7, with its weight on pitch class 7.
    const Case cases[] = { { 0, 0, 0 }, { 3839, 0, 0 }, { 3840, 1, 4 }, { 5759, 1, 4 }, { 5760, 2, 7 }, { 7000, 2, 7 } };

    for (const auto& c : cases)
    {
        EXPECT_EQ (list.activeIndexAt (c.tick), c.index) << c.tick;
        EXPECT_EQ (list.activeChordAt (c.tick).weights[(size_t) c.weightedClass], 127) << c.tick;
    }
}

TEST (ChordListTest, IdListRemovesUnlistedChordsAndAPropertyBringsThemBack)
{
    ChordList list;
    setChord (list, 6, "0|0|127|0|0|0|0|0|0|0|0|0|127|960");
    setChord (list, 7, "0|0|0|127|0|0|0|0|0|0|0|0|127|1920");
    EXPECT_EQ (idsOf (list), (std::vector<int> { 0, 6, 7 }));

    // Applying an id list drops each chord it does not name.
    list.applyIdList ("0,7");
    EXPECT_EQ (idsOf (list), (std::vector<int> { 0, 7 }));
    EXPECT_EQ (list.indexOfId (6), 2) << "absent ids give the list's length";

    // Storing a dropped chord's text again brings it back, at the end of the list.
    setChord (list, 6, "0|0|127|0|0|0|0|0|0|0|0|0|127|960");
    EXPECT_EQ (idsOf (list), (std::vector<int> { 0, 7, 6 }));

    // A null text removes that chord.
    list.applyChordProperty (7, nullptr);
    EXPECT_EQ (idsOf (list), (std::vector<int> { 0, 6 }));
}

// Chord 0 holds the pitch-class parameters' weights; without it every pitch choice read past the
// end of an empty list.
TEST (ChordListTest, ChordZeroAlwaysExists)
{
    ChordList list;
    setChord (list, 0, "0|0|0|0|127|0|0|0|0|0|0|0|127|0");
    setChord (list, 3, "0|127|0|0|0|0|0|0|0|0|0|0|127|960");

    // Id lists that are empty, leave out 0 or do not parse all leave chord 0 at the front.
    for (const char* ids : { "", "3", "garbage", ",,,", "-0" })
    {
        list.applyIdList (ids);
        EXPECT_GE (list.size(), 1) << ids;
        // Skips the index below when the size check has already failed.
        if (list.size() < 1)
            continue;

        EXPECT_EQ (list.getChords()[0].id, 0) << ids;
    }

    // Removing chord 0's text resets it to a default chord starting at tick 0, so it still applies
    // at every later tick.
    list.applyChordProperty (0, nullptr);
    ASSERT_EQ (list.size(), 1);
    EXPECT_EQ (list.chordZero().start, 0);
    EXPECT_EQ (list.chordZero().weights[0], 127) << "a removed chord 0 goes back to the default chord";
    EXPECT_EQ (list.activeChordAt (100000).weights[0], 127);
}

TEST (ChordListTest, AFullListDropsFurtherChordsButKeepsWorking)
{
    ChordList list;
    // Ids 1 to capacity - 1, plus chord 0, fill the list exactly.
    for (int id = 1; id < ChordList::capacity; ++id)
        setChord (list, id, "0|127|0|0|0|0|0|0|0|0|0|0|127|" + juce::String (id * 10));

    EXPECT_EQ (list.size(), ChordList::capacity);
    const juce::String text = "127|0|0|0|0|0|0|0|0|0|0|0|127|5";
    // Once full, a new id is refused while an id already held is still updated in place.
    EXPECT_FALSE (list.applyChordProperty (99999, &text));
    EXPECT_TRUE (list.applyChordProperty (5, &text)) << "an existing chord can still change";
    EXPECT_EQ (list.size(), ChordList::capacity);
}

namespace
{
// The probe lambda captures nothing and reaches the list and the counter through these.
const ChordList* watchedList = nullptr;
std::atomic<int> allocationsWhileChanging { 0 };
} // namespace

// Readers (the audio thread among them) retry while a change is being written: texts are read
// before, so the writer never sits in the allocator meanwhile.
TEST (ChordListTest, NothingIsAllocatedWhileAChangeIsWritten)
{
    VX3_REQUIRE_ALLOCATION_COUNTER();
    ChordList list;
    for (int id = 1; id <= 20; ++id)
        setChord (list, id, "0|127|0|0|0|0|0|0|0|0|0|0|127|" + juce::String (id * 10));

    watchedList = &list;
    allocationsWhileChanging = 0;
    vx::test::AllocationCounter::reset();
    // The probe runs on counted allocations and counts only those made while the list reports a
    // change in progress.
    vx::test::AllocationCounter::setProbe ([]() noexcept
                                           {
                                               if (watchedList->isBeingChanged())
                                                   ++allocationsWhileChanging;
                                           });
    {
        // Counting is armed only for these calls; the setup above allocates freely.
        const vx::test::ScopedAllocationCount armed;
        setChord (list, 0, "0|0|0|0|127|0|0|0|0|0|0|0|127|0");
        setChord (list, 7, "0|0|0|0|0|0|0|127|0|0|0|0|127|3840");
        setChord (list, 30, "0|0|0|0|0|0|0|0|0|127|0|0|127|5760");
        // Of chords 0 to 20 and 30, this keeps 0, 1, 2, 3, 5, 7, 11, 13, 17, 19 and 30. Removing
        // 11 and resetting 0 then gives the list checked below.
        list.applyIdList ("0,1,2,3,5,7,11,13,17,19,30");
        list.applyChordProperty (11, nullptr);
        list.applyChordProperty (0, nullptr);
    }
    vx::test::AllocationCounter::setProbe (nullptr);

    EXPECT_GT (vx::test::AllocationCounter::count(), 0u) << "the texts were read";
    EXPECT_EQ (allocationsWhileChanging.load(), 0);
    EXPECT_EQ (idsOf (list), (std::vector<int> { 0, 1, 2, 3, 5, 7, 13, 17, 19, 30 }));
    // Chord 30 starts at 5760 and weights pitch class 9.
    EXPECT_EQ (list.activeChordAt (5760).weights[9], 127);
}

//==============================================================================
TEST (SongKeysTest, NamesCodesAndSpelling)
{
    struct Case { int index; const char* name; int code; bool sharps; };
    // A key index maps to a name, a legacy code and a spelling, and indices outside the table give
    // NoSig and -1. The fourth note name shows the spelling: D# with sharps, Eb with flats.
    const Case cases[] = { { 0, "C Major", 0, true },     { 2, "Db Major", 24, false }, { 4, "D# Major", 6, false },
                           { 16, "B Major", 22, true },   { 17, "C Minor", 1, false },  { 19, "Db Minor", 29, false },
                           { 25, "F# Minor", 13, true },  { 30, "A Minor", 19, true },  { 33, "B Minor", 23, true },
                           { 40, "NoSig", -1, false },    { -1, "NoSig", -1, false } };

    for (const auto& c : cases)
    {
        EXPECT_EQ (SongKeys::nameOf (c.index), c.name) << c.index;
        EXPECT_EQ (SongKeys::legacyCodeOf (c.index), c.code) << c.index;
        EXPECT_EQ (SongKeys::usesSharps (c.name), c.sharps) << c.name;
        EXPECT_EQ (SongKeys::noteNames (c.name)[3], c.sharps ? "D#" : "Eb") << c.name;
    }

    // Each key's legacy code maps back to its own index.
    for (int i = 0; i < SongKeys::numKeys; ++i)
        EXPECT_EQ (SongKeys::indexOfLegacyCode (SongKeys::legacyCodeOf (i)), i);
}

TEST (SongKeysTest, PitchClassOfEitherSpelling)
{
    // Both spellings of a black key give one pitch class; unknown or lower-case names give -1.
    EXPECT_EQ (SongKeys::pitchClassOf ("C"), 0);
    EXPECT_EQ (SongKeys::pitchClassOf ("D#"), 3);
    EXPECT_EQ (SongKeys::pitchClassOf ("Eb"), 3);
    EXPECT_EQ (SongKeys::pitchClassOf ("Bb"), 10);
    EXPECT_EQ (SongKeys::pitchClassOf ("eb"), -1);
    EXPECT_EQ (SongKeys::pitchClassOf ("H"), -1);
}

TEST (ChordPresetsTest, ChordsInAKeyUseTheKeysOwnSpelling)
{
    auto texts = [] (const char* key)
    {
        juce::StringArray result;
        for (auto& c : ChordPresets::chordsInKey (key))
            result.add (c.displayText);
        return result.joinIntoString (", ");
    };

    // Chords come in scale-degree order in the key's own spelling, so a key named with a sharp but
    // spelled with flats gets flat chord names.
    EXPECT_EQ (texts ("A Minor"), "A Minor (I), B Dim (II), C Major (III), D Minor (IV), E Minor (V), F Major (VI), G Major (VII)");
    EXPECT_EQ (texts ("C Major"), "C Major (I), D Minor (II), E Minor (III), F Major (IV), G Major (V), A Minor (VI), B Dim (VII)");
    EXPECT_TRUE (texts ("Gb Major").startsWith ("Gb Major (I), Ab Minor (II), Bb Minor (III), B Major (IV)"));
    // Keys spelled with flats whose names carry a sharp: the root is found by its pitch class.
    EXPECT_TRUE (texts ("D# Major").startsWith ("Eb Major (I), F Minor (II), G Minor (III), Ab Major (IV)"));
    EXPECT_TRUE (texts ("G# Major").startsWith ("Ab Major (I)"));
    EXPECT_TRUE (texts ("A# Major").startsWith ("Bb Major (I)"));
    EXPECT_TRUE (texts ("C Minor").startsWith ("C Minor (I), D Dim (II), Eb Major (III)"));
    EXPECT_EQ (texts ("NoSig"), "");
    // chordName is the plain name, without the degree suffix that displayText adds.
    EXPECT_EQ (ChordPresets::chordsInKey ("E Minor")[6].chordName, "D Major");
}

TEST (ChordPresetsTest, WeightsLandOnThePitchClassesAboveTheRoot)
{
    std::array<float, 12> w {};
    // Weights are placed relative to the root. G is pitch class 7, so intervals of 4, 7 and 11
    // semitones wrap to 11 (B), 2 (D) and 6 (F#).
    ASSERT_TRUE (ChordPresets::weightsFor ("G Major7", false, "C Major", w));
    EXPECT_FLOAT_EQ (w[7], 1.0f);   // G
    EXPECT_FLOAT_EQ (w[11], 0.4f);  // B
    EXPECT_FLOAT_EQ (w[2], 0.7f);   // D
    EXPECT_FLOAT_EQ (w[6], 0.2f);   // F#
    EXPECT_FLOAT_EQ (w[0], 0.0f);

    ASSERT_TRUE (ChordPresets::weightsFor ("F# Dorian", true, "E Minor", w));
    EXPECT_FLOAT_EQ (w[6], 1.0f);
    EXPECT_FLOAT_EQ (w[9], 1.0f);
    EXPECT_FLOAT_EQ (w[8], 0.5f);
    EXPECT_FLOAT_EQ (w[7], 0.0f);

    ASSERT_TRUE (ChordPresets::weightsFor ("C Pentatonic Minor", true, "C Major", w));
    EXPECT_FLOAT_EQ (w[3], 1.0f);
    EXPECT_FLOAT_EQ (w[2], 0.0f);

    // weightsFor refuses a root spelled differently from the key, here C# against Db Major, and it
    // also refuses C Blues.
    EXPECT_FALSE (ChordPresets::weightsFor ("C# Dorian", true, "Db Major", w)) << "the key spells it Db";
    EXPECT_FALSE (ChordPresets::weightsFor ("C Blues", true, "C Major", w));
}

TEST (ChordPresetsTest, RowsBecomeWeightsByTruncation)
{
    // Scaling a row value by 127 and casting to int truncates toward zero; the expected weights
    // are those truncated values.
    EXPECT_EQ ((int) (ChordPresets::chordRow (0)[4] * 127), 50);
    EXPECT_EQ ((int) (ChordPresets::chordRow (0)[7] * 127), 88);
    EXPECT_EQ ((int) (ChordPresets::scaleRow (0)[2] * 127), 63);
    EXPECT_EQ ((int) (ChordPresets::chordRow (2)[10] * 127), 25);
}
