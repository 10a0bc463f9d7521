/*
 * Checks how macros link the host parameters macro1 to macro8 with parameters of a hosted test
 * instrument, which SetUp loads before every test. getMapping takes a zero-based macro index,
 * while the state tree stores mappings as macroID followed by the one-based macro number, with the
 * instrument parameter index as the value. The tests cover learning from the instrument's
 * audio-thread reports, two-way following, unmapping, unloading, bad mapping properties, presets,
 * save and restore, saves and knob moves on other threads, listener and window updates, and
 * restores whose instrument state disagrees with a macro.
 */
#include "SynthFixture.h"
#include "core/VXStateChunk.h"

#include <gtest/gtest.h>

#include <thread>

using vx::test::TestInstrument;

namespace
{
class MacrosTest : public ::testing::Test, protected vx::test::SynthFixture
{
protected:
    void SetUp() override
    {
        // Both ASSERTs end the test in SetUp, so no test body runs with a null or unready
        // instrument.
        instrument = loadTestInstrument();
        ASSERT_NE (instrument, nullptr);
        ASSERT_TRUE (waitUntilReady());
    }

    vx::Macros& macros() { return processor.getMacros(); }
    // The name is one-based, so macro (3) reads the macro whose mapping is getMapping (2).
    float macro (int k) { return host.getParameter ("macro" + juce::String (k)); }

    /** As a host automates: the macro moves, and the instrument takes the move before its next block. */
    void turnMacro (int k, float value)
    {
        host.setParameter ("macro" + juce::String (k), value);
        // Processes one block so the move reaches the instrument before the caller reads its
        // parameter.
        host.processBlock();
    }
    float instrumentParameter (int index) { return instrument->getParameters()[index]->getValue(); }

    /** The instrument reports a parameter moved from inside its audio callback, as many do. */
    void moveOnTheAudioThread (int index, float value)
    {
        // Queues the move so the instrument makes and reports it from inside the next processBlock
        // call.
        instrument->moveParameterInNextBlock (index, value);
        host.processBlock();
    }

    TestInstrument* instrument = nullptr;
};

/** Hears what the instrument's own window and its host hear of one of its parameters. */
struct ParameterWatcher : juce::AudioProcessorParameter::Listener
{
    explicit ParameterWatcher (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~ParameterWatcher() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float value) override { heard = value; }
    void parameterGestureChanged (int, bool) override {}

    juce::AudioProcessorParameter& parameter;
    // Starts at -1, which is outside the normalised range, so any report changes it; atomic
    // because reports may come from any thread.
    std::atomic<float> heard { -1.0f };
};

/** A saved project whose instrument state holds another value for one parameter: saved before a
    macro's move had reached the instrument. */
juce::MemoryBlock withInstrumentParameter (const juce::MemoryBlock& project, int index, float value)
{
    // Returns an empty block when the chunk cannot be read or the blob cannot be decoded; callers
    // check isEmpty.
    auto xml = vx::StateChunk::read (project.getData(), (int) project.getSize());
    juce::MemoryBlock blob;
    if (xml == nullptr || ! vx::HostedSynth::decodeBlob (xml->getStringAttribute ("pluginblob"), blob))
        return {};

    TestInstrument copy (vx::test::TestInstrumentFormat::describe ("instrument"));
    // A separate instrument loads the decoded state, changes one parameter and is saved again, and
    // its base64 state replaces pluginblob.
    copy.setStateInformation (blob.getData(), (int) blob.getSize());
    copy.getParameters()[index]->setValue (value);
    juce::MemoryBlock changed;
    copy.getStateInformation (changed);
    xml->setAttribute ("pluginblob", changed.toBase64Encoding());

    juce::MemoryBlock result;
    vx::StateChunk::write (*xml, result);
    return result;
}
} // namespace

TEST_F (MacrosTest, LearningMapsTheFirstParameterMovedAndTheMacroFollowsIt)
{
    // learn (2) is macro 3, which takes the first parameter the instrument moves, here parameter
    // 1.
    macros().learn (2);
    moveOnTheAudioThread (1, 0.8f);

    EXPECT_EQ (macros().getMapping (2), 1);
    EXPECT_FLOAT_EQ (macro (3), 0.8f) << "the knob jumps to where the instrument's control is";

    // The tree is written on the message thread.
    ASSERT_TRUE (vx::test::runMessagesUntil ([this] { return processor.getParameterState().state.hasProperty ("macroID3"); }));
    EXPECT_EQ ((int) processor.getParameterState().state["macroID3"], 1);

    // Both ways: the macro moves the instrument, the instrument moves the macro.
    turnMacro (3, 0.3f);
    EXPECT_FLOAT_EQ (instrumentParameter (1), 0.3f);
    moveOnTheAudioThread (1, 0.6f);
    EXPECT_FLOAT_EQ (macro (3), 0.6f);

    // Unmapping waits for the instrument's next report.
    macros().unmapAtNextChange (2);
    // The mapping stays until the instrument's next report of any parameter; moving parameter 0
    // then clears it.
    EXPECT_EQ (macros().getMapping (2), 1);
    moveOnTheAudioThread (0, 0.1f);
    EXPECT_EQ (macros().getMapping (2), -1);
    EXPECT_TRUE (vx::test::runMessagesUntil ([this] { return ! processor.getParameterState().state.hasProperty ("macroID3"); }));
    turnMacro (3, 0.9f);
    // Once unmapped, turning macro 3 leaves parameter 1 at 0.6.
    EXPECT_FLOAT_EQ (instrumentParameter (1), 0.6f);
}

TEST_F (MacrosTest, TwoMacrosOnOneParameterBothFollow)
{
    auto& state = processor.getParameterState().state;
    // Macros 1 and 8 both map to parameter 2, and macro 2 is unmapped, so it stays 0.
    state.setProperty ("macroID1", 2, nullptr);
    state.setProperty ("macroID8", 2, nullptr);

    moveOnTheAudioThread (2, 0.7f);
    EXPECT_FLOAT_EQ (macro (1), 0.7f);
    EXPECT_FLOAT_EQ (macro (8), 0.7f);
    EXPECT_FLOAT_EQ (macro (2), 0.0f);
}

TEST_F (MacrosTest, WithoutAnInstrumentAMacroMovesOnlyItself)
{
    processor.getParameterState().state.setProperty ("macroID1", 0, nullptr);
    // Passing false unloads the instrument but keeps the mappings.
    processor.unloadSynth (false);

    host.setParameter ("macro1", 0.4f);
    EXPECT_FLOAT_EQ (macro (1), 0.4f);
    EXPECT_EQ (macros().getMapping (0), 0) << "unloading without clearing keeps the mapping";

    // Loading another instrument keeps it too: the macro drives the new one.
    instrument = loadTestInstrument ("VX Test Instrument 2");
    ASSERT_NE (instrument, nullptr);
    ASSERT_TRUE (waitUntilReady());
    turnMacro (1, 0.2f);
    EXPECT_FLOAT_EQ (instrumentParameter (0), 0.2f);
}

TEST_F (MacrosTest, RemovingTheInstrumentClearsEveryMacro)
{
    auto& state = processor.getParameterState().state;
    for (int k = 1; k <= 8; ++k)
    {
        // k % 4 maps macros 1 to 8 to parameters 1, 2, 3, 0, 1, 2, 3, 0, and every macro is set to
        // 0.5.
        state.setProperty ("macroID" + juce::String (k), k % 4, nullptr);
        host.setParameter ("macro" + juce::String (k), 0.5f);
    }
    macros().learn (4);

    // Passing true clears every mapping, its tree property, every macro value and the pending
    // learn.
    processor.unloadSynth (true);

    for (int k = 1; k <= 8; ++k)
    {
        SCOPED_TRACE (k);
        EXPECT_EQ (macros().getMapping (k - 1), -1);
        EXPECT_FALSE (state.hasProperty ("macroID" + juce::String (k)));
        EXPECT_FLOAT_EQ (macro (k), 0.0f);
    }
    EXPECT_EQ (macros().getPendingLearn(), -1);
}

TEST_F (MacrosTest, MappingPropertiesThatNameNoMacroOrNoParameterAreIgnored)
{
    auto& state = processor.getParameterState().state;
    // Macro 2 to parameter 3 is the only valid mapping; each bad property below must leave it, and
    // every other macro unmapped.
    state.setProperty ("macroID2", 3, nullptr);

    struct Case { const char* property; juce::var value; };
    const Case cases[] = {
        { "macroID0", 1 },
        { "macroID9", 1 },
        { "macroID-1", 1 },
        { "macroID12", 1 },
        { "macroID2", -4 },
        { "macroID2", "abc" },
        { "macroID2", 1.0e12 },
        { "macroID", 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.property) + " = " + c.value.toString());
        state.setProperty (c.property, c.value, nullptr);
        for (int p = 0; p < 8; ++p)
            EXPECT_EQ (macros().getMapping (p), p == 1 ? 3 : -1);
    }

    // A mapped index past the instrument's parameters drives nothing, and nothing breaks.
    state.setProperty ("macroID2", TestInstrument::numParameters + 5, nullptr);
    // Every parameter must keep 0.5, the value the test expects the instrument to hold here.
    turnMacro (2, 0.9f);
    for (int i = 0; i < TestInstrument::numParameters; ++i)
        EXPECT_FLOAT_EQ (instrumentParameter (i), 0.5f);
}

TEST_F (MacrosTest, APresetsMappingDrivesTheLoadedInstrument)
{
    auto preset = processor.getParameterState().copyState();
    preset.setProperty ("macroID2", 3, nullptr);
    // A preset with a mapping but no plugin property empties the slot and keeps the mapping.
    preset.removeProperty ("plugin", nullptr);
    processor.getParameterState().replaceState (preset);

    // The preset has no instrument: the slot is empty, the mapping stays for the next one.
    EXPECT_EQ (macros().getMapping (1), 3);
    instrument = loadTestInstrument();
    ASSERT_NE (instrument, nullptr);
    ASSERT_TRUE (waitUntilReady());
    turnMacro (2, 0.15f);
    EXPECT_FLOAT_EQ (instrumentParameter (3), 0.15f);
}

TEST_F (MacrosTest, AProjectWithInstrumentStateAndMacrosSurvivesSaveAndRestoreByteForByte)
{
    // Adds bytes to the instrument's payload so its saved state carries data of its own.
    instrument->payload.append ("a patch", 7);
    macros().learn (0);
    moveOnTheAudioThread (3, 0.35f);
    ASSERT_TRUE (vx::test::runMessagesUntil ([this] { return processor.getParameterState().state.hasProperty ("macroID1"); }));
    processor.getParameterState().state.setProperty ("macroID5", 1, nullptr);

    juce::MemoryBlock first;
    processor.getStateInformation (first);

    vx::test::SynthFixture other;
    other.processor.setStateInformation (first.getData(), (int) first.getSize());
    EXPECT_EQ (other.processor.getMacros().getMapping (0), 3);
    EXPECT_EQ (other.processor.getMacros().getMapping (4), 1);
    EXPECT_FLOAT_EQ (other.host.getParameter ("macro1"), 0.35f);

    juce::MemoryBlock second;
    other.processor.getStateInformation (second);
    // Restoring the save into a second fixture and saving again must give identical bytes.
    EXPECT_EQ (second, first);
}

TEST_F (MacrosTest, ASaveOnAHostThreadHasTheStateAMacroGaveTheInstrument)
{
    processor.getParameterState().state.setProperty ("macroID1", 2, nullptr);
    // The predicate is never true, so this only runs messages for 200 ms so that the new mapping
    // takes effect.
    vx::test::runMessagesUntil ([] { return false; }, 200);

    turnMacro (1, 0.125f);
    ASSERT_FLOAT_EQ (instrumentParameter (2), 0.125f);
    vx::test::runMessagesUntil ([] { return false; }, 200);

    juce::MemoryBlock saved;
    // Saves from a separate thread; the instrument state inside must already hold the macro's
    // 0.125.
    std::thread ([&] { processor.getStateInformation (saved); }).join();

    // The instrument's own state in the save (a restore would have the macro set it again).
    const auto xml = vx::StateChunk::read (saved.getData(), (int) saved.getSize());
    ASSERT_NE (xml, nullptr);
    juce::MemoryBlock blob;
    ASSERT_TRUE (vx::HostedSynth::decodeBlob (xml->getStringAttribute ("pluginblob"), blob));
    TestInstrument fromSave (vx::test::TestInstrumentFormat::describe ("instrument"));
    fromSave.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_FLOAT_EQ (fromSave.getParameters()[2]->getValue(), 0.125f);
}

namespace
{
// Shared by the test thread and the thread that runs the block; the first shows the block is
// inside the instrument, the second releases it.
std::atomic<bool> instrumentIsRunning { false }, letInstrumentFinish { false };

/** Holds the instrument inside its audio callback until the test lets it go. */
void holdInsideTheInstrument (bool entering) noexcept
{
    // Only block entry is held; the call on leaving returns at once.
    if (! entering)
        return;

    instrumentIsRunning = true;
    while (! letInstrumentFinish)
        std::this_thread::yield();
}
} // namespace

TEST_F (MacrosTest, AMacroTurnedWhileTheInstrumentIsPlayingReachesIt)
{
    processor.getParameterState().state.setProperty ("macroID1", 2, nullptr);

    // The editor's knob moves while the audio thread is inside the instrument's block.
    instrumentIsRunning = false;
    letInstrumentFinish = false;
    // Order matters: install the hook, start the block, wait until it is inside the instrument,
    // turn the knob, then release and remove the hook.
    TestInstrument::processHook = holdInsideTheInstrument;
    std::thread audio ([this] { host.processBlock(); });
    while (! instrumentIsRunning)
        std::this_thread::yield();

    host.setParameter ("macro1", 0.7f);

    letInstrumentFinish = true;
    audio.join();
    TestInstrument::processHook = nullptr;

    // Waits up to 500 ms for the move to reach the instrument.
    vx::test::runMessagesUntil ([this] { return instrumentParameter (2) == 0.7f; }, 500);
    EXPECT_FLOAT_EQ (instrumentParameter (2), 0.7f);
    EXPECT_FLOAT_EQ (macro (1), 0.7f);
}

TEST_F (MacrosTest, TurningAMacroNeverMakesTheAudioThreadSkipTheInstrument)
{
    processor.getParameterState().state.setProperty ("macroID1", 2, nullptr);
    host.prepare (48000.0, 64);
    vx::test::runPendingMessages();
    const auto before = instrument->blocksProcessed.load();

    // The host's audio thread runs blocks while the editor's knob turns without pause.
    constexpr int blocks = 3000;
    std::atomic<bool> done { false };
    std::thread audio ([&]
    {
        for (int i = 0; i < blocks; ++i)
            host.processBlock (64);
        done = true;
    });

    int turns = 0;
    // Turns macro 1 through 0.01 to 0.99 without pause for as long as the audio thread runs.
    while (! done)
        host.setParameter ("macro1", (float) (++turns % 100) / 100.0f);
    audio.join();

    EXPECT_GT (turns, 100);
    // All 3000 blocks must reach the instrument while the knob turns.
    EXPECT_EQ (instrument->blocksProcessed.load() - before, blocks) << "blocks the instrument missed";
    host.processBlock (64);
    // After one more block the instrument's parameter equals the macro's last value.
    EXPECT_FLOAT_EQ (instrumentParameter (2), macro (1));
}

//==============================================================================
TEST_F (MacrosTest, AMacroSetsItsParameterAsTheInstrumentsOwnControlsDoSoItsWindowShowsIt)
{
    processor.getParameterState().state.setProperty ("macroID1", 2, nullptr);
    ParameterWatcher listener (*instrument->getParameters()[2]);
    // A generic editor builds one slider per parameter, so slider 2 shows parameter 2.
    juce::GenericAudioProcessorEditor window (*instrument);
    window.setSize (400, 300);

    juce::Array<juce::Slider*> sliders;
    // Walks the component tree recursively, since sliders may sit inside nested children.
    std::function<void (juce::Component&)> collect = [&] (juce::Component& c)
    {
        for (auto* child : c.getChildren())
        {
            if (auto* slider = dynamic_cast<juce::Slider*> (child))
                sliders.add (slider);
            collect (*child);
        }
    };
    collect (window);
    ASSERT_EQ (sliders.size(), TestInstrument::numParameters);

    turnMacro (1, 0.3f);
    EXPECT_FLOAT_EQ (instrumentParameter (2), 0.3f);
    EXPECT_FLOAT_EQ (listener.heard.load(), 0.3f) << "the instrument's listeners are told";
    EXPECT_TRUE (vx::test::runMessagesUntil ([&] { return std::abs (sliders[2]->getValue() - 0.3) < 1.0e-6; }))
        << "its window shows " << sliders[2]->getValue();
    EXPECT_FLOAT_EQ (macro (1), 0.3f) << "the report coming back leaves the knob where it is";
}

TEST_F (MacrosTest, AMacroMovingItsParameterIsNoControlALearningMacroTakes)
{
    // Macro 1 drives parameter 3 while macro 2 is learning.
    processor.getParameterState().state.setProperty ("macroID1", 3, nullptr);
    macros().learn (1);

    turnMacro (1, 0.4f);
    EXPECT_FLOAT_EQ (instrumentParameter (3), 0.4f);
    // A move made by a macro is not learnt; macro 2 still waits.
    EXPECT_EQ (macros().getMapping (1), -1) << "macro 2 still waits for a control of the instrument";
    EXPECT_EQ (macros().getPendingLearn(), 1);

    // Only the instrument's own move of parameter 0 is learnt, and macro 2 jumps to its value,
    // 0.9.
    moveOnTheAudioThread (0, 0.9f);
    EXPECT_EQ (macros().getMapping (1), 0);
    EXPECT_FLOAT_EQ (macro (2), 0.9f);
}

TEST_F (MacrosTest, AfterARestoreTheKnobDrivesItsParameterWhateverTheInstrumentsStateSays)
{
    // Macro 1 at 0.6 on parameter 3, in a project whose instrument state says 0 for it.
    processor.getParameterState().state.setProperty ("macroID1", 2, nullptr);
    turnMacro (1, 0.6f);
    ASSERT_FLOAT_EQ (instrumentParameter (2), 0.6f);
    // The saved project is edited so that the instrument's own state says 0 for parameter 2, while
    // macro 1 stays at 0.6.
    const auto project = withInstrumentParameter (vx::test::saveState (processor), 2, 0.0f);
    ASSERT_FALSE (project.isEmpty());

    struct Row
    {
        const char* name;
        bool onAHostThread, instrumentReportsItsRestore;
    };
    // Every combination of restoring on a host thread and the instrument reporting its restored
    // parameters.
    const Row rows[] = {
        { "restored on the message thread", false, false },
        { "restored on a host thread", true, false },
        { "restored on the message thread, the instrument reporting its restore", false, true },
        { "restored on a host thread, the instrument reporting its restore", true, true },
    };

    struct QuietAgain
    {
        // Resets the static flag on scope exit, even when an ASSERT returns early, so later tests
        // see the default.
        ~QuietAgain() { TestInstrument::reportsRestoredParameters = false; }
    } quietAgain;

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        TestInstrument::reportsRestoredParameters = row.instrumentReportsItsRestore;

        vx::test::SynthFixture restarted;
        auto& restartedSlot = restarted.processor.getSynthSlot();
        if (row.onAHostThread)
        {
            std::thread ([&] { restarted.processor.setStateInformation (project.getData(), (int) project.getSize()); }).join();
            // A restore on another thread loads the instrument only once messages run, so the test
            // waits for the instance.
            ASSERT_TRUE (vx::test::runMessagesUntil ([&] { return restartedSlot.getInstance() != nullptr; }));
        }
        else
        {
            restarted.processor.setStateInformation (project.getData(), (int) project.getSize());
        }

        auto* restored = dynamic_cast<TestInstrument*> (restartedSlot.getInstance());
        ASSERT_NE (restored, nullptr);
        ParameterWatcher listener (*restored->getParameters()[2]);
        // One block lets macro 1 push its saved 0.6 onto parameter 2 and to the instrument's
        // listeners.
        restarted.host.processBlock();

        EXPECT_FLOAT_EQ (restarted.host.getParameter ("macro1"), 0.6f) << "the knob keeps its saved value";
        EXPECT_FLOAT_EQ (restored->getParameters()[2]->getValue(), 0.6f) << "and its parameter takes it";
        EXPECT_FLOAT_EQ (listener.heard.load(), 0.6f) << "the instrument's window is told";
        EXPECT_EQ (restarted.processor.getMacros().getMapping (0), 2);
    }
}
