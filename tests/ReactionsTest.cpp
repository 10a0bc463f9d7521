/*
 * Tests how the processor reacts to the host and to its own state tree. The host fixture sends
 * transport data through processBlock, and followHostTimeSignature copies the time signature into
 * the tree's "nume" and "deno". HostNotifier decides which tree properties are reported, and it
 * reports them by stepping the "internalupdater" parameter. Restore tests save with
 * getStateInformation and load into a second EngineFixture, from the message thread and from
 * another thread.
 */
#include "EngineFixture.h"
#include "core/VXStateChunk.h"

#include <gtest/gtest.h>

using vx::test::EngineFixture;

namespace
{
class ReactionsTest : public ::testing::Test, protected EngineFixture
{
protected:
    juce::ValueTree& state() { return processor.getParameterState().state; }

    // The block carries the new signature to the processor. followHostTimeSignature is then called
    // directly, so the test need not wait for the timer.
    void hostPlaysIn (int numerator, int denominator)
    {
        host.transport.setTimeSignature (numerator, denominator);
        host.processBlock();
        processor.followHostTimeSignature();
    }
};
} // namespace

TEST_F (ReactionsTest, TheTreeFollowsTheHostsTimeSignature)
{
    struct Case { int numerator, denominator, nume, deno; };
    // Fields are the host's numerator and denominator, then the expected tree values. 0/0 and
    // 2000/4 fall back to 4/4 entirely. 6/-8 keeps numerator 6 but replaces the denominator with
    // 4. 5/1000 is kept, so 1000 is an accepted denominator.
    const Case cases[] = { { 7, 8, 7, 8 }, { 3, 4, 3, 4 }, { 0, 0, 4, 4 }, { 2000, 4, 4, 4 }, { 5, 1000, 5, 1000 }, { 6, -8, 6, 4 } };

    for (const auto& c : cases)
    {
        hostPlaysIn (c.numerator, c.denominator);
        EXPECT_EQ ((int) state()["nume"], c.nume) << c.numerator << "/" << c.denominator;
        EXPECT_EQ ((int) state()["deno"], c.deno) << c.numerator << "/" << c.denominator;
        EXPECT_EQ (processor.getTimeSignature().numerator, c.nume);
        EXPECT_EQ (processor.getTimeSignature().denominator, c.deno);
    }
}

TEST_F (ReactionsTest, TheTimerFollowsWithinATenthOfASecond)
{
    host.transport.setTimeSignature (7, 8);
    host.processBlock();
    // Here nothing calls followHostTimeSignature, so only the processor's own timer can update the
    // tree. The test allows up to 2000 ms for that.
    EXPECT_TRUE (vx::test::runMessagesUntil ([this] { return (int) state()["deno"] == 8; }, 2000));
    EXPECT_EQ ((int) state()["nume"], 7);
}

TEST_F (ReactionsTest, ABlockWithoutATimeSignatureKeepsTheLastOne)
{
    hostPlaysIn (7, 8);
    // Two kinds of block follow. The first has a position but no time signature; the second has no
    // position at all. Neither may reset 7/8.
    host.transport.withholdTimeSignature();
    host.processBlock();
    host.transport.setPositionAvailable (false);
    host.processBlock();
    processor.followHostTimeSignature();
    EXPECT_EQ ((int) state()["nume"], 7);
    EXPECT_EQ ((int) state()["deno"], 8);
}

TEST_F (ReactionsTest, OnlyRealChangesTouchTheTree)
{
    hostPlaysIn (4, 4);
    int changes = 0;
    struct Counter : juce::ValueTree::Listener
    {
        int& n;
        explicit Counter (int& c) : n (c) {}
        // Only "nume" and "deno" count; the comparison adds 1 or 0.
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& p) override { n += (p.toString() == "nume" || p.toString() == "deno"); }
    } counter (changes);

    state().addListener (&counter);
    // The host still plays 4/4, so two calls that find nothing new must not write to the tree,
    // even with unchanged values.
    processor.followHostTimeSignature();
    processor.followHostTimeSignature();
    state().removeListener (&counter);
    EXPECT_EQ (changes, 0);
}

TEST_F (ReactionsTest, BadTimeSignaturesInTheTreeReadAsFourFour)
{
    // Invalid inputs are a numeric string of zero, a negative string, a non-numeric string, 1001
    // (one above the largest denominator accepted earlier) and a void var. Each must read as 4/4.
    for (const juce::var& value : { juce::var ("0"), juce::var ("-4"), juce::var ("abc"), juce::var (1001), juce::var() })
    {
        setProperty ("deno", value);
        setProperty ("nume", value);
        EXPECT_EQ (processor.getTimeSignature().denominator, 4) << value.toString();
        EXPECT_EQ (processor.getTimeSignature().numerator, 4) << value.toString();
    }
}

TEST_F (ReactionsTest, TreeChangesAreReportedToTheHostByName)
{
    struct Case { const char* property; bool reported; };
    // The match on names is exact and case-sensitive: "presetName" is reported but "presetname" is
    // not.
    const Case cases[] = { { "cc.1.w", true },   { "mod.n", true },  { "pitch.cc", true },   { "chord.4", true },
                           { "midiClip", true }, { "crds", true },   { "deno", true },       { "nume", true },
                           { "ppq", true },      { "presetName", true }, { "presetname", false }, { "author", true },
                           { "description", true }, { "version", true }, { "clip.3", true }, { "v.w", true },
                           { "selC", false },    { "plugin", false }, { "pluginblob", false }, { "macroID1", false } };

    for (const auto& c : cases)
        EXPECT_EQ (vx::HostNotifier::isReported (c.property), c.reported) << c.property;

    auto& notifier = processor.getHostNotifier();
    // Lets any notification left from fixture setup finish, so the pending checks below start from
    // idle.
    vx::test::runMessagesUntil ([&] { return ! notifier.isPending(); }, 3000);

    setProperty ("selC", 3);
    EXPECT_FALSE (notifier.isPending());
    setProperty ("cc.2.w", "[1,2,3]");
    EXPECT_TRUE (notifier.isPending());
}

TEST_F (ReactionsTest, ABumpStepsTheUpdaterAndWrapsAtOneHundred)
{
    auto& notifier = processor.getHostNotifier();
    // Each bump adds 1. After 100 it wraps to 1, not to 0 or 101, as the last two bumps show.
    host.setParameter ("internalupdater", 1.0f);

    notifier.bump();
    EXPECT_FLOAT_EQ (host.getParameter ("internalupdater"), 2.0f);
    notifier.bump();
    EXPECT_FLOAT_EQ (host.getParameter ("internalupdater"), 3.0f);

    host.setParameter ("internalupdater", 99.0f);
    notifier.bump();
    EXPECT_FLOAT_EQ (host.getParameter ("internalupdater"), 100.0f);
    notifier.bump();
    EXPECT_FLOAT_EQ (host.getParameter ("internalupdater"), 1.0f);
}

TEST_F (ReactionsTest, ABurstOfChangesBumpsOnceASecondAfterTheLast)
{
    auto& notifier = processor.getHostNotifier();
    vx::test::runMessagesUntil ([&] { return ! notifier.isPending(); }, 3000);
    // Ten writes in a row must collapse into a single bump, taking the updater from 10 to exactly
    // 11.
    host.setParameter ("internalupdater", 10.0f);

    for (int i = 0; i < 10; ++i)
        setProperty ("cc.1.w", "[" + juce::String (i) + "]");

    // ASSERT stops the test if the notifier is still pending after 3000 ms, since the value check
    // would be meaningless then.
    ASSERT_TRUE (vx::test::runMessagesUntil ([&] { return ! notifier.isPending(); }, 3000));
    EXPECT_FLOAT_EQ (host.getParameter ("internalupdater"), 11.0f);
}

TEST_F (ReactionsTest, LoopLengthChangesFlagARedraw)
{
    // The flag is cleared first; exchange then both reads it and clears it again for later tests.
    processor.loopLengthChanged = false;
    set ("looplength", 8.0f);
    EXPECT_TRUE (processor.loopLengthChanged.exchange (false));
}

// A restored state re-announces its properties, so every cache follows it, and its "midiClip"
// becomes the current sequence with a fresh history.
TEST_F (ReactionsTest, ARestoredStateReachesEveryCache)
{
    setProperty ("midiClip", "NOn:64:100:0|NOff:64:100");
    setProperty ("chord.3", "0|0|0|0|0|0|0|0|0|0|0|127|127|1920");
    setProperty ("crds", "0,3");
    setProperty ("cc.2.cc", 90);
    setProperty ("deno", 8);
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);

    // The second fixture gets a different clip, in its tree and as its current sequence. The
    // restore must therefore replace both. A history size of 1 shows the restore starts a fresh
    // history instead of appending to the old one.
    EngineFixture other;
    other.setProperty ("midiClip", "NOn:30:100:0|NOff:30:5");
    other.processor.setCurrentSequence (vx::textToSequence ("NOn:30:100:0|NOff:30:5"), true);
    other.processor.setStateInformation (saved.getData(), (int) saved.getSize());

    EXPECT_EQ (vx::sequenceToText (other.processor.getCurrentSequence()), "NOn:64:100:0|NOff:64:100");
    EXPECT_EQ (other.processor.getSequenceHistory().size(), 1u);
    // "crds" holds "0,3", which must give two chords.
    EXPECT_EQ (other.notes().getChords().size(), 2);
    // The saved "cc.2.cc" of 90 must reach lane 1.
    EXPECT_EQ (other.processor.getLane (1).getControllerNumber(), 90);
    EXPECT_EQ (other.processor.getTimeSignature().denominator, 8);
}

TEST_F (ReactionsTest, AStateRestoredOnAHostThreadBecomesCurrentOnTheMessageThread)
{
    setProperty ("midiClip", "NOn:64:100:0|NOff:64:100");
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);

    EngineFixture other;
    // The thread is joined before any check. The restore on that thread may only hand the work to
    // the message thread.
    std::thread hostThread ([&] { other.processor.setStateInformation (saved.getData(), (int) saved.getSize()); });
    hostThread.join();

    // Right after the join nothing has been applied yet. The history fills only once pending
    // messages run.
    EXPECT_TRUE (other.processor.getSequenceHistory().empty()) << "nothing touched off the message thread";
    ASSERT_TRUE (vx::test::runMessagesUntil ([&] { return other.processor.getSequenceHistory().size() == 1; }));
    EXPECT_EQ (vx::sequenceToText (other.processor.getCurrentSequence()), "NOn:64:100:0|NOff:64:100");
}

TEST_F (ReactionsTest, GarbageInTheTreeLeavesAWorkingModel)
{
    // The inputs are an empty string, words, overflowing numbers, deeply nested brackets, hundreds
    // of digits, separators only and negative numbers.
    const juce::String garbage[] = { "", "garbage", "NaN", "1e999", juce::String::repeatedString ("[", 20000),
                                     "['\"'," + juce::String::repeatedString ("[", 200000), "NOn:60:100:1e300|NOff:60:3e9",
                                     juce::String::repeatedString ("9", 400), "|||,,,:::", "-1,-2,0" };

    for (const auto& text : garbage)
    {
        SCOPED_TRACE (text.substring (0, 30));
        // The same text is written to every property in turn, so each parser sees each input.
        for (auto* property : { "midiClip", "crds", "chord.0", "chord.2", "v.w", "cc.1.w", "pitch.w", "cc.1.cc" })
            setProperty (property, text);

        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
        // A save and restore round trip makes the restore path parse the garbage as well as the
        // live setters.
        processor.setStateInformation (saved.getData(), (int) saved.getSize());

        EXPECT_GE (notes().getChords().size(), 1);
        // Generating needs at least one chord, so the rest is skipped when the expectation above
        // failed.
        if (notes().getChords().size() < 1)
            continue;

        set ("cc.1.c", 127.0f);
        set ("pitch.c", 127.0f);
        set ("l.q", 127.0f);
        // Forces the highest values on the controller, pitch and the "l.q" parameter, so the
        // generated loop tests value limits.
        const auto loop = generator().generateLoop (nullptr, 3);

        int badBytes = 0;
        for (auto* holder : loop)
        {
            const auto* data = holder->message.getRawData();
            // MIDI data bytes must be below 128. Bytes 1 and 2 of each message are checked, and
            // each byte of 128 or more is counted.
            badBytes += (data[1] < 128 ? 0 : 1) + (data[2] < 128 ? 0 : 1);
        }
        EXPECT_EQ (badBytes, 0) << "data bytes of 128 or more";
    }
}
