/*
 * Tests the "|"-separated text form of vx sequences (NOn, NOff, CC and P tokens), the helpers that
 * order, pair, copy and build sequences, and loopAsPlayed. Most checks compare against JUCE's own
 * sequence calls as the reference. readLiterally gives what those calls produce token by token.
 * describe flattens a sequence into lines that include note-off links, so two sequences compare
 * exactly. expectValidMidi checks that whatever text was read, every event is a well-formed
 * channel-1 message. The randomised tests use fixed seeds, so a failing text can be reproduced
 * from the printed case.
 */
#include "engine/VXSequence.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

using vx::Sequence;

namespace
{
// Reading then writing shows how the reader normalises a token, since the writer emits only what
// was kept in memory.
juce::String roundTrip (const juce::String& text) { return vx::sequenceToText (vx::textToSequence (text)); }

/** What the order rules give when followed literally with JUCE's own operations: add each event by
    rule 1, match pairs after every note-off token and once at the end. */
Sequence readLiterally (const juce::String& text)
{
    Sequence literal;
    for (const auto& token : juce::StringArray::fromTokens (text, "|", {}))
    {
        // Each token is read alone with the same reader, so clamping and defaults match the real
        // reader; a token that yields no event, such as an empty or unknown one, adds nothing.
        const auto one = vx::textToSequence (token);
        if (one.getNumEvents() == 0)
            continue;

        // The message already carries the token's tick as its timestamp, so addEvent is given no
        // extra offset.
        const auto message = one.getEventPointer (0)->message;
        literal.addEvent (message);
        // Pairing after each note-off, and once more after the loop, is the literal rule being
        // compared against. JUCE's matching also inserts a note-off where a repeated note-on comes
        // first.
        if (message.isNoteOff())
            literal.updateMatchedPairs();
    }

    literal.updateMatchedPairs();
    return literal;
}

/** Events and note-off links, for comparing two sequences exactly. */
std::vector<std::string> describe (const Sequence& s)
{
    std::vector<std::string> lines;
    for (int i = 0; i < s.getNumEvents(); ++i)
    {
        const auto* holder = s.getEventPointer (i);
        // std::to_string prints a double with six decimals, so fractional ticks such as 480.5 stay
        // distinct from 480.
        std::string line = std::to_string (holder->message.getTimeStamp()) + " " + holder->message.getDescription().toStdString();
        if (holder->noteOffObject != nullptr)
            line += " -> " + std::to_string (s.getIndexOf (holder->noteOffObject));
        lines.push_back (line);
    }
    return lines;
}

void expectValidMidi (const Sequence& s)
{
    for (auto* holder : s)
    {
        const auto* data = holder->message.getRawData();
        // ASSERT in a void helper returns only from this helper, so the first message of the wrong
        // size ends the check for the rest of this sequence.
        ASSERT_EQ (holder->message.getRawDataSize(), 3);
        // The MIDI status nibbles are 0x80 note-off, 0x90 note-on, 0xb0 controller and 0xe0 pitch
        // wheel; the reader may produce nothing else.
        const int kind = data[0] & 0xf0;
        EXPECT_TRUE (kind == 0x80 || kind == 0x90 || kind == 0xb0 || kind == 0xe0) << (int) data[0];
        // The low nibble holds the channel minus one, so 0 is channel 1.
        EXPECT_EQ (data[0] & 0x0f, 0) << "channel 1";
        // Data bytes must stay below 128; a value read out of range must be wrapped or capped
        // before it reaches the message.
        EXPECT_LT (data[1], 128);
        EXPECT_LT (data[2], 128);
        // Ticks such as "inf" or "1e999" must not produce a non-finite timestamp.
        EXPECT_TRUE (std::isfinite (holder->message.getTimeStamp()));
    }
}
} // namespace

TEST (SequenceText, ReadsAndWritesByTheTokenRules)
{
    struct Case { const char* text; const char* written; };
    // The expected texts show these reading rules. Velocity 300 is written as 44 (300 − 256), but
    // 200 caps at 127. Velocity 0 turns a note-on into a note-off. Note 188 reads as 60 and note
    // −5 as 123. Pitch 16384 wraps to 0. Unreadable ticks read as 0. Writing truncates 480.9 to
    // 480. Unknown or lower-case kinds and empty tokens vanish. Ticks are clamped to ±1e9 and the
    // events are written in time order.
    const Case cases[] = {
        { "NOn:60:75:0|NOff:60:359|NOn:60:88:480|NOff:60:839", "NOn:60:75:0|NOff:60:359|NOn:60:88:480|NOff:60:839" },
        { "NOn:60:0:0", "NOff:60:0" },
        { "NOn:60:300:0|NOff:60:10", "NOn:60:44:0|NOff:60:10" },
        { "NOn:60:200:0|NOff:60:10", "NOn:60:127:0|NOff:60:10" },
        { "NOn:188:100:0|NOff:188:10", "NOn:60:100:0|NOff:60:10" },
        { "P:8192:0", "P:8192:0" },
        { "P:0:5|P:16383:6|P:16384:7", "P:0:5|P:16383:6|P:0:7" },
        { "NOn:60:100:0|NOff:60:10|ErrorMessage", "NOn:60:100:0|NOff:60:10" },
        { "NOn:60:100:480.9|NOff:60:900", "NOn:60:100:480|NOff:60:900" },
        { "", "" },
        { "|||", "" },
        { "CC:300:200:5", "CC:44:72:5" },
        { "CC:7:64", "CC:7:64:0" },
        { "NOn: 12ab:100:0|NOff:12:1", "NOn:12:100:0|NOff:12:1" },
        { "NOn:60:100:abc|NOff:60:1", "NOn:60:100:0|NOff:60:1" },
        { "NOn:60:100:1e999|NOff:60:1", "NOn:60:100:0|NOff:60:1" },
        { "NOn:-5:100:0|NOff:123:4", "NOn:123:100:0|NOff:123:4" },
        { "NOn:99999999999999999999:100:0|NOff:127:1", "NOn:127:100:0|NOff:127:1" },
        { "NOn", "NOff:0:0" },
        { "nOn:60:100:0|NOFF:60:5|cc:1:2:3", "" },
        { "CC:1:2:-480", "CC:1:2:-480" },
        { "CC:1:2:1e300|CC:1:3:-1e300", "CC:1:3:-1000000000|CC:1:2:1000000000" },
    };

    // The case's input is printed with a failure, so one wrong row does not hide the others.
    for (const auto& c : cases)
        EXPECT_EQ (roundTrip (c.text), c.written) << "read from \"" << c.text << "\"";
}

// Fractions survive reading even though writing truncates them, as in the 480.9 case above.
TEST (SequenceText, KeepsFractionalTicksInMemory)
{
    const auto s = vx::textToSequence ("NOn:60:100:480.5|NOff:60:900.25");
    ASSERT_EQ (s.getNumEvents(), 2);
    EXPECT_DOUBLE_EQ (s.getEventTime (0), 480.5);
    EXPECT_DOUBLE_EQ (s.getEventTime (1), 900.25);
}

TEST (SequenceText, PitchWheelCentreHasTheCentreBytes)
{
    const auto s = vx::textToSequence ("P:8192:0");
    ASSERT_EQ (s.getNumEvents(), 1);
    // 8192 is 64 × 128, so the 14-bit value splits into a low 7-bit byte of 0x00 and a high byte
    // of 0x40.
    EXPECT_EQ (s.getEventPointer (0)->message.getRawData()[1], 0x00);
    EXPECT_EQ (s.getEventPointer (0)->message.getRawData()[2], 0x40);
}

TEST (SequenceText, OtherEventsLeaveAnEmptyToken)
{
    Sequence s;
    s.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    s.addEvent (juce::MidiMessage::programChange (1, 5), 5);
    s.addEvent (juce::MidiMessage::noteOff (1, 60), 10);
    s.addEvent (juce::MidiMessage::controllerEvent (1, 74, 3), 10);
    s.addEvent (juce::MidiMessage::pitchWheel (1, 12345), 11);
    // The program change has no token kind, so it leaves an empty field between two pipes rather
    // than disappearing; an empty sequence writes an empty string.
    EXPECT_EQ (vx::sequenceToText (s), "NOn:60:100:0||NOff:60:10|CC:74:3:10|P:12345:11");
    EXPECT_EQ (vx::sequenceToText (Sequence()), "");
}

TEST (SequenceText, NotesArePairedAsTheyAreRead)
{
    const auto s = vx::textToSequence ("NOn:60:100:0|NOn:60:90:480|NOff:60:900");
    // The second note-on of 60 ends the first: a note-off is inserted at its time.
    ASSERT_EQ (s.getNumEvents(), 4);
    EXPECT_TRUE (s.getEventPointer (1)->message.isNoteOff());
    EXPECT_EQ (s.getEventTime (1), 480.0);
    // The first note-on (index 0) pairs with the inserted note-off at index 1. The second note-on
    // (index 2) pairs with the text's own note-off at index 3.
    EXPECT_EQ (s.getIndexOfMatchingKeyUp (0), 1);
    EXPECT_EQ (s.getIndexOfMatchingKeyUp (2), 3);
}

// Reading by the rules taken literally and reading as built must agree, for texts in time order
// and out of it, with overlapping and unmatched notes.
TEST (SequenceText, ReadingMatchesTheLiteralRules)
{
    // A fixed seed makes the 200 random texts the same on every run.
    std::mt19937 random (7);
    const char* kinds[] = { "NOn", "NOff", "CC", "P" };

    for (int round = 0; round < 200; ++round)
    {
        juce::StringArray tokens;
        double time = 0.0;
        // Even rounds climb in steps of 0, 60 or 120 ticks. Odd rounds jump anywhere in 0–540
        // ticks, so the reader must also sort.
        const bool inOrder = round % 2 == 0;

        for (int i = 0; i < 40; ++i)
        {
            time = inOrder ? time + (double) (random() % 3) * 60.0 : (double) (random() % 10) * 60.0;
            const auto kind = juce::String (kinds[random() % 4]);
            // Only notes 60–62 are used, so repeated, overlapping and unmatched notes come up
            // often.
            const auto note = juce::String (60 + (int) (random() % 3));
            const auto t = juce::String ((int) time);

            if (kind == "NOn")
                tokens.add (kind + ":" + note + ":" + juce::String (1 + (int) (random() % 127)) + ":" + t);
            else if (kind == "NOff")
                tokens.add (kind + ":" + note + ":" + t);
            else if (kind == "CC")
                tokens.add (kind + ":1:" + juce::String ((int) (random() % 128)) + ":" + t);
            else
                tokens.add (kind + ":" + juce::String ((int) (random() % 16384)) + ":" + t);
        }

        const auto text = tokens.joinIntoString ("|");
        // The mismatching text is printed, and ASSERT stops at the first round that differs.
        ASSERT_EQ (describe (vx::textToSequence (text)), describe (readLiterally (text))) << text;
    }
}

TEST (SequenceText, AGeneratedStyleLoopSurvivesTheRoundTrip)
{
    // Notes 40 + step % 30 repeat only every 30 steps (7200 ticks), and each lasts 200 of the
    // 240-tick step, so no note overlaps itself. Pitch values reach at most 12600, within 14 bits.
    vx::SequenceBuilder builder;
    for (int step = 0; step < 64; ++step)
    {
        const int pos = step * 240;
        builder.add (juce::MidiMessage::controllerEvent (1, 16, step % 128), pos);
        builder.add (juce::MidiMessage::pitchWheel (1, (step * 200) % 16384), pos);
        builder.add (juce::MidiMessage::noteOn (1, 40 + step % 30, (juce::uint8) (1 + step)), pos);
        builder.add (juce::MidiMessage::noteOff (1, 40 + step % 30), pos + 200);
    }

    const auto s = builder.build();
    const auto text = vx::sequenceToText (s);
    // Reading the written text must rebuild the built sequence exactly, pairs included, and
    // writing it again must give the same text.
    EXPECT_EQ (describe (vx::textToSequence (text)), describe (s));
    EXPECT_EQ (vx::sequenceToText (vx::textToSequence (text)), text);
}

TEST (SequenceText, GarbageNeverGivesAnInvalidEvent)
{
    const juce::String cases[] = {
        "garbage", "NOn:NaN:NaN:NaN", "NOn:60:100:inf|NOff:60:-inf", "P:-99999999:0", "CC:-1:-1:-1",
        juce::String::repeatedString ("[", 5000), juce::String::repeatedString ("NOn:60:100:0|", 3000),
        "NOn:60:100:0:extra:fields|NOff:60:1:more", juce::String::charToString (0x2603) + "|NOff:" + juce::String::charToString (0xff) + ":1",
        "::::||::", "NOn:1e308:1e308:1e308",
    };

    // Each case only needs to avoid producing an invalid event; how many events result is not
    // checked.
    for (const auto& text : cases)
        expectValidMidi (vx::textToSequence (text));
}

TEST (SequenceText, MutatedTextsStayValid)
{
    const juce::String valid = "NOn:60:75:0|NOff:60:359|CC:16:40:0|P:8192:120|NOn:64:88:480|NOff:64:839|CC:74:127:500";
    std::mt19937 random (11);
    // Most edits draw from the token grammar's own characters, so mutations stay close to valid
    // tokens. One in four uses an arbitrary code point from 1 to 0x2fff.
    const juce::String alphabet = "NOnfCP:|-0123456789.e ";

    for (int round = 0; round < 2000; ++round)
    {
        auto text = valid;
        // Each round applies one to six edits to a fresh copy of the valid text.
        for (int edits = 1 + (int) (random() % 6); --edits >= 0;)
        {
            // A position equal to the length lets an insertion append at the end.
            const int at = (int) (random() % (unsigned) (text.length() + 1));
            const auto character = random() % 4 == 0 ? (juce::juce_wchar) (1 + random() % 0x2fff)
                                                     : alphabet[(int) (random() % (unsigned) alphabet.length())];
            // The three cases insert, delete or replace one character at that position.
            switch (random() % 3)
            {
                case 0:  text = text.substring (0, at) + juce::String::charToString (character) + text.substring (at); break;
                case 1:  text = text.substring (0, at) + text.substring (at + 1); break;
                default: text = text.substring (0, at) + juce::String::charToString (character) + text.substring (at + 1); break;
            }
        }

        expectValidMidi (vx::textToSequence (text));
    }
}

TEST (SequenceOrder, CopiesKeepTheirNotePairs)
{
    // After sorting, the indices are 0 NOn 60 @0, 1 NOn 62 @0, 2 CC @10, 3 NOff 62 @100, 4 NOff 60
    // @200 and 5 NOn 60 @300. The last note-on has no note-off, hence -1.
    const auto source = vx::textToSequence ("NOn:60:100:0|NOn:62:90:0|CC:1:5:10|NOff:62:100|NOff:60:200|NOn:60:80:300");
    const auto copy = vx::copySequence (source);
    // JUCE's own copy constructor is the reference order and pairing.
    EXPECT_EQ (describe (copy), describe (Sequence (source)));
    EXPECT_EQ (copy.getIndexOfMatchingKeyUp (0), 4);
    EXPECT_EQ (copy.getIndexOfMatchingKeyUp (1), 3);
    EXPECT_EQ (copy.getIndexOfMatchingKeyUp (5), -1);
}

//==============================================================================
// One linear pass must do what JUCE's matching does, inserted note-offs included.
TEST (SequenceOrder, MatchingPairsAgreesWithJuce)
{
    std::mt19937 random (3);

    for (int round = 0; round < 300; ++round)
    {
        Sequence ours, theirs;
        for (int i = 0; i < 30; ++i)
        {
            // Two channels, three notes and eight time slots give many same-time events, so
            // matching must respect the channel as well as the note.
            const int note = 60 + (int) (random() % 3);
            const double time = (double) (random() % 8) * 120.0;
            const auto message = random() % 2 == 0 ? juce::MidiMessage::noteOn (1 + (int) (random() % 2), note, (juce::uint8) 100)
                                                   : juce::MidiMessage::noteOff (1 + (int) (random() % 2), note);
            ours.addEvent (message, time);
            theirs.addEvent (message, time);
        }

        vx::matchNotePairs (ours);
        theirs.updateMatchedPairs();
        ASSERT_EQ (describe (ours), describe (theirs));
    }
}

// The builder collects a loop and sorts once; adding event by event (rule 1) and merging batches
// (rule 2) with JUCE's operations must give the same order.
TEST (SequenceOrder, BuilderAgreesWithAddingAndMergingOneByOne)
{
    std::mt19937 random (5);

    for (int round = 0; round < 100; ++round)
    {
        vx::SequenceBuilder builder;
        Sequence literal;

        for (int step = 0; step < 20; ++step)
        {
            const double pos = step * 240.0;

            Sequence batch;
            // Zero to four controllers per step at offsets of up to 299 ticks; many fall past the
            // next step's 240-tick start, so the batches interleave.
            for (int i = (int) (random() % 5); --i >= 0;)
            {
                const double t = (double) (random() % 300);
                const auto cc = juce::MidiMessage::controllerEvent (1, (int) (random() % 4), (int) (random() % 128));
                batch.addEvent (cc, t);
                builder.add (cc, pos + t);
            }
            // addSequence with an offset is the merging rule that the builder must reproduce.
            literal.addSequence (batch, pos);

            const auto on = juce::MidiMessage::noteOn (1, 50 + (int) (random() % 4), (juce::uint8) 90);
            const auto off = juce::MidiMessage::noteOff (1, on.getNoteNumber());
            // A length of 240 puts the note-off at the same tick as the next step's note-on, which
            // tests the ordering of same-time events.
            const double length = 1.0 + (double) (random() % 240);
            literal.addEvent (on, pos);
            literal.addEvent (off, pos + length);
            // Pairing after each step is part of the literal rule; pairing once at the end could
            // insert different note-offs.
            literal.updateMatchedPairs();
            builder.add (on, pos);
            builder.add (off, pos + length);
        }

        ASSERT_EQ (describe (builder.build()), describe (literal));
    }
}

// Whole-number ticks are read by a short path; every form must still read as the general number
// reader reads it.
TEST (SequenceText, TicksReadAsTheNumberReaderReadsThem)
{
    const char* const ticks[] = { "0", "7", "007", "480", "-5", "-0", "123456789012345", "1234567890123456789",
                                  "480.5", "1e3", "+12", " 12", "12abc", "abc", "", "-", "999999999", "1000000001" };

    for (const auto* tick : ticks)
    {
        // A controller token and a note-off token carry the same tick, so both token kinds must
        // read it alike.
        const auto parsed = vx::textToSequence ("CC:1:2:" + juce::String (tick) + "|NOff:60:" + juce::String (tick));
        // The expected value is the general reader's value clamped to ±1e9. For example,
        // "1234567890123456789" and "1000000001" both give 1e9, while "999999999" stays as it is.
        const auto expected = juce::jlimit (-1.0e9, 1.0e9, juce::CharacterFunctions::getDoubleValue (juce::CharPointer_UTF8 (tick)));
        EXPECT_EQ (parsed.getNumEvents(), 2) << tick;
        // Skips the indexed checks when the count is wrong, so they never read past the end.
        if (parsed.getNumEvents() != 2)
            continue;

        EXPECT_EQ (parsed.getEventTime (0), expected) << tick;
        EXPECT_EQ (parsed.getEventTime (1), expected) << tick;
    }
}

// Copies pair their notes exactly as the framework's own copy does, for long sequences too.
TEST (SequenceOrder, CopiesPairNotesAsTheFrameworkDoes)
{
    std::mt19937 random (11);

    // Covers an empty sequence, a single event, a short one and a long one of 3000 events.
    for (const int length : { 0, 1, 40, 3000 })
    {
        Sequence source;
        for (int i = 0; i < length; ++i)
        {
            const auto time = (double) (random() % 2000);
            const int note = 60 + (int) (random() % 4);
            switch (random() % 3)
            {
                case 0:  source.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 90), time); break;
                case 1:  source.addEvent (juce::MidiMessage::noteOff (1, note), time); break;
                default: source.addEvent (juce::MidiMessage::controllerEvent (1, 7, (int) (random() % 128)), time); break;
            }
        }
        // The source is paired first, so the copy must carry over exactly the links JUCE made.
        source.updateMatchedPairs();

        const auto copy = vx::copySequence (source);
        EXPECT_EQ (copy.getNumEvents(), source.getNumEvents()) << length;
        for (int i = 0; i < std::min (copy.getNumEvents(), source.getNumEvents()); ++i)
        {
            EXPECT_EQ (copy.getEventPointer (i)->message.getDescription(), source.getEventPointer (i)->message.getDescription());
            EXPECT_EQ (copy.getIndexOfMatchingKeyUp (i), source.getIndexOfMatchingKeyUp (i)) << length << " at " << i;
        }
    }
}

//==============================================================================
TEST (LoopAsPlayed, KeepsWhatPlaysBeforeTheLoopsEndAndEndsTheNotesSoundingThere)
{
    // A loop of 4 beats (3840 ticks) made 8 beats long, then shortened back to 4.
    const auto longLoop = vx::textToSequence ("NOn:60:100:0|NOff:60:900|CC:16:40:1000|NOn:62:90:3000|NOn:64:90:3000|"
                                              "NOff:64:3839|NOff:62:4500|NOn:65:80:3840|NOff:65:4000|P:8192:5000|"
                                              "NOn:67:70:6000|NOff:67:7000");
    struct Row
    {
        const char* name;
        double loopTicks;
        const char* expected;
    };
    // At 3840 ticks, events at 3840 or later are dropped. Note 62 is still sounding (its note-off
    // is at 4500), so it gets a note-off at 3840, and note 64's note-off at 3839 is kept. At 3000,
    // the chord starting at 3000 goes. At 7000, the note-off at 7000 stays. Output is in time
    // order, so 62's note-off at 4500 follows note 65.
    const Row rows[] = {
        { "the whole loop", 7680.0, "NOn:60:100:0|NOff:60:900|CC:16:40:1000|NOn:62:90:3000|NOn:64:90:3000|NOff:64:3839|"
                                    "NOn:65:80:3840|NOff:65:4000|NOff:62:4500|P:8192:5000|NOn:67:70:6000|NOff:67:7000" },
        { "shortened to 4 beats: 62 ends at the end, what starts there or later goes", 3840.0,
          "NOn:60:100:0|NOff:60:900|CC:16:40:1000|NOn:62:90:3000|NOn:64:90:3000|NOff:64:3839|NOff:62:3840" },
        { "shortened into the chord", 3000.0, "NOn:60:100:0|NOff:60:900|CC:16:40:1000" },
        { "a note-off at the very end stays at the end", 7000.0,
          "NOn:60:100:0|NOff:60:900|CC:16:40:1000|NOn:62:90:3000|NOn:64:90:3000|NOff:64:3839|"
          "NOn:65:80:3840|NOff:65:4000|NOff:62:4500|P:8192:5000|NOn:67:70:6000|NOff:67:7000" },
    };

    for (const auto& row : rows)
        EXPECT_EQ (vx::sequenceToText (vx::loopAsPlayed (longLoop, row.loopTicks)), juce::String (row.expected)) << row.name;
}

TEST (LoopAsPlayed, EndsEveryNoteItOpensAndLeavesMetaEventsOut)
{
    Sequence loop;
    // The tempo event is a meta event and must not appear in the result.
    loop.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    loop.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0.0);
    loop.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 100.0); // again, still sounding
    loop.addEvent (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100), 200.0);  // another channel, never ended
    loop.addEvent (juce::MidiMessage::noteOff (1, 60), 300.0);

    const auto played = vx::loopAsPlayed (loop, 960.0);
    int metaEvents = 0;
    // A per-channel, per-note count that ends at zero means every note-on was matched by a
    // note-off.
    std::map<std::pair<int, int>, int> sounding;
    for (const auto* holder : played)
    {
        const auto& m = holder->message;
        metaEvents += m.isMetaEvent() ? 1 : 0;
        EXPECT_LE (m.getTimeStamp(), 960.0);
        if (m.isNoteOn())
            ++sounding[{ m.getChannel(), m.getNoteNumber() }];
        else if (m.isNoteOff())
            --sounding[{ m.getChannel(), m.getNoteNumber() }];
    }

    EXPECT_EQ (metaEvents, 0);
    for (const auto& [key, count] : sounding)
        EXPECT_EQ (count, 0) << "channel " << key.first << ", note " << key.second;
    // Four input events remain without the tempo event, plus two note-offs so each note-on has
    // one. The last event sits at 960, the loop's end, and ends the channel-2 note.
    EXPECT_EQ (played.getNumEvents(), 6);
    EXPECT_EQ (played.getEventPointer (played.getNumEvents() - 1)->message.getTimeStamp(), 960.0);
}
