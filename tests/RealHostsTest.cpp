// What real hosts do that an ideal one does not: empty blocks with MIDI, prepareToPlay while
// playing, state restored and saved on threads of their own, a restore racing a finished loop.
#include "PlaybackFixture.h"
#include "core/VXLoopHandOver.h"
#include "core/VXStateChunk.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>

using vx::test::EmittedEvent;
using vx::test::PlaybackFixture;
using juce::MidiMessage;

namespace
{
using vx::test::loopMode, vx::test::freestyleMode, vx::test::triggerMode;

juce::String sixteenthsAndEighths()
{
    // Eight beats: sixteenths of 90 ticks and eighths of 378 ticks, alternating per beat.
    juce::StringArray tokens;
    for (int beat = 0; beat < 8; ++beat)
    {
        const bool sixteenths = beat % 2 == 0;
        const int step = sixteenths ? 240 : 480, length = sixteenths ? 90 : 378;
        for (int t = 0; t < 960; t += step)
        {
            const int note = 60 + (beat * 960 + t) / 240 % 24;
            tokens.add ("NOn:" + juce::String (note) + ":100:" + juce::String (beat * 960 + t));
            tokens.add ("NOff:" + juce::String (note) + ":" + juce::String (beat * 960 + t + length));
        }
    }
    return tokens.joinIntoString ("|");
}

using vx::test::saveState;

juce::String clipOf (const juce::MemoryBlock& chunk)
{
    auto xml = vx::StateChunk::read (chunk.getData(), (int) chunk.getSize());
    return xml != nullptr ? xml->getStringAttribute ("midiClip") : juce::String ("<unreadable>");
}
} // namespace

// JUCE's VST3 wrapper calls processBlock with no samples and MIDI when a host flushes parameters:
// a key released there must still end what it started.
TEST (EmptyBlockTest, KeysReleasedInEmptyBlocksEndTheirNotesInEveryMode)
{
    for (int mode : { loopMode, freestyleMode, triggerMode })
        for (bool thru : { false, true })
        {
            const char* const modeNames[] = { "Loop", "Freestyle", "Trigger" };
            SCOPED_TRACE (std::string (modeNames[mode]) + (thru ? " with thru" : ""));
            PlaybackFixture f;
            f.useLoop ("NOn:48:100:0|NOff:48:400", 1.0f);
            f.set ("loopMode", (float) mode);
            f.set ("thru", thru ? 1.0f : 0.0f);
            f.host.transport.play();
            f.host.processBlock();

            f.host.sendMidi (MidiMessage::noteOn (2, 64, (juce::uint8) 100), 10);
            f.host.processBlock();
            f.host.sendMidi (MidiMessage::noteOff (2, 64), 0);
            EXPECT_TRUE (f.host.processBlock (0).empty()) << "an empty block sends nothing";

            const auto next = f.host.processBlock();
            if (mode == triggerMode)
            {
                EXPECT_FALSE (next.empty());
                if (! next.empty())
                {
                    EXPECT_TRUE (next[0].message.isNoteOff());
                    EXPECT_EQ (next[0].offset, 0);
                }
            }

            if (thru)
            {
                // The key's own note-off goes out at the start of the block after the empty one.
                const auto keyOff = std::find_if (next.begin(), next.end(), [] (const EmittedEvent& e)
                                                  { return e.message.isNoteOff() && e.message.getChannel() == 2
                                                        && e.message.getNoteNumber() == 64; });
                EXPECT_NE (keyOff, next.end()) << "the released key's note-off in the next block";
                if (keyOff != next.end())
                {
                    EXPECT_EQ (keyOff->offset, 0);
                }
            }

            for (int i = 0; i < 4; ++i)
                f.host.processBlock();
            f.host.transport.stop();
            f.host.processBlock();
            PlaybackFixture::expectBalanced (f.host.getEvents());
        }
}

// A host that changes rate or buffer size while playing prepares again mid-playback: notes delayed
// by swing must still end.
TEST (RePrepareTest, NotesDelayedBySwingEndAfterPrepareToPlay)
{
    PlaybackFixture f;
    f.useLoop (sixteenthsAndEighths(), 8.0f);
    f.set ("swingamount", 0.75f);
    f.set ("swingdivision", 0.0f);
    f.set ("thru", 1.0f);

    const double rates[] = { 44100.0, 48000.0, 96000.0 };
    const int sizes[] = { 64, 128, 256, 512 };
    double rate = 48000.0, seconds = 0.0, longest = 0.0;
    std::map<std::pair<int, int>, double> startedAt;

    f.host.transport.play();
    for (int block = 0; block < 2000; ++block)
    {
        if (block % 37 == 36)
        {
            rate = rates[(size_t) (block / 37) % 3];
            f.host.prepare (rate, sizes[(size_t) (block / 37) % 4]);
        }

        if (block % 50 == 10)
            f.host.sendMidi (MidiMessage::noteOn (5, 30, (juce::uint8) 90), 3);
        if (block % 50 == 40)
            f.host.sendMidi (MidiMessage::noteOff (5, 30), 3);
        if (block == 1990)
            f.host.transport.stop();

        for (const auto& e : f.host.processBlock())
        {
            const auto at = seconds + e.offset / rate;
            const auto key = std::make_pair (e.message.getChannel(), e.message.getNoteNumber());
            if (e.message.isNoteOn())
                startedAt[key] = at;
            else if (e.message.isNoteOff() && startedAt.count (key) != 0)
            {
                if (key.first == 1)
                    longest = std::max (longest, at - startedAt[key]);
                startedAt.erase (key);
            }
        }

        seconds += f.host.getLastBlockLength() / rate;
    }

    // 378 ticks at 120 bpm, swing moving the note-off by at most a sixteenth, a block of slack.
    EXPECT_LT (longest, (378.0 + 240.0) / 960.0 * 0.5 + 512.0 / 44100.0);
    EXPECT_TRUE (startedAt.empty()) << startedAt.size() << " notes still sounding after stop";
    PlaybackFixture::expectBalanced (f.host.getEvents());
}

// A thru key pressed while the loop player ends its own notes (a jump of the host) is the player's
// to keep: its delayed note-on still comes, before its note-off.
TEST (RePrepareTest, AJumpKeepsAThruNoteDelayedBySwing)
{
    PlaybackFixture f;
    f.useLoop ("NOn:60:100:0|NOff:60:900", 1.0f);
    f.set ("swingamount", 0.75f);
    f.set ("thru", 1.0f);
    f.host.prepare (PlaybackFixture::rate, 64);
    f.host.transport.setPpqPosition (0.0);
    f.host.transport.play();

    // Into the off-beat half of the first sixteenth, where swing delays what comes in.
    f.host.processSamples (64 * 10);
    f.host.sendMidi (MidiMessage::noteOn (3, 70, (juce::uint8) 90), 60);
    f.host.processBlock();
    f.host.transport.setPpqPosition (2.0);
    f.host.processSamples (64 * 40);
    f.host.sendMidi (MidiMessage::noteOff (3, 70), 0);
    f.host.processSamples (64 * 40);
    f.host.transport.stop();
    f.host.processSamples (64 * 100); // what swing still holds

    int thruOns = 0;
    for (const auto& e : f.host.getEvents())
        thruOns += e.message.isNoteOn() && e.message.getChannel() == 3 ? 1 : 0;

    EXPECT_EQ (thruOns, 1);
    PlaybackFixture::expectBalanced (f.host.getEvents());
}

//==============================================================================
namespace
{
/** Has the generator make a loop and returns once the loop has been offered, without running the
    message thread: the hand-over holds the lock that setting the gate takes, so clearing the gate
    after the gate was reached waits for the offer to be done. */
void generateAndLeaveQueued (PlaybackFixture& f)
{
    juce::WaitableEvent reached;
    f.generator().setHandOverGate ([&reached] { reached.signal(); });
    f.set ("generate", 1.0f);
    f.set ("generate", 0.0f);
    EXPECT_TRUE (reached.wait (10000)) << "no loop was finished";
    f.generator().setHandOverGate (nullptr);
}

/** Holds the generation thread at the hand-over of the loop it has finished until released. */
struct HandOverLatch
{
    juce::WaitableEvent reached, released;

    void hold()
    {
        reached.signal();
        released.wait (10000);
    }
};
} // namespace

// A loop finished before a restore, a preset load or a sequence set by hand was built from the old
// settings: it must not become current after them. Without a replacement the same loop does.
TEST (StaleLoopTest, ALoopFinishedBeforeARestoreIsDropped)
{
    struct Case
    {
        const char* what;
        std::function<void (PlaybackFixture&, const juce::MemoryBlock& saved)> replace;
    };

    const Case cases[] = {
        { "restore", [] (PlaybackFixture& f, const juce::MemoryBlock& saved)
          { f.processor.setStateInformation (saved.getData(), (int) saved.getSize()); } },
        { "sequence set", [] (PlaybackFixture& f, const juce::MemoryBlock&)
          { f.processor.setCurrentSequence (vx::textToSequence ("NOn:50:100:0|NOff:50:100"), true); } },
        { "nothing replaced", nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PlaybackFixture f;
        f.useLoop ("NOn:50:100:0|NOff:50:100", 4.0f);
        const auto saved = saveState (f.processor);
        const auto expectedClip = clipOf (saved);

        f.set ("n.e", 100.0f);
        generateAndLeaveQueued (f);
        if (c.replace != nullptr)
            c.replace (f, saved);
        vx::test::runPendingMessages();

        if (c.replace == nullptr)
        {
            EXPECT_NE (f.processor.getParameterState().state["midiClip"].toString(), expectedClip)
                << "the finished loop was waiting and becomes current";
            EXPECT_EQ (f.processor.getSequenceHistory().size(), 2u);
            continue;
        }

        EXPECT_EQ (f.processor.getParameterState().state["midiClip"].toString(), expectedClip);
        EXPECT_EQ (vx::sequenceToText (f.processor.getCurrentSequence()), expectedClip);
        EXPECT_EQ (f.processor.getSequenceHistory().size(), std::string (c.what) == "restore" ? 1u : 2u);
    }
}

// A run that began before a restore, a preset load or a sequence set by hand, and finished after
// it, was built from the old settings: its loop is refused when offered. The run is held at its
// hand-over while the state is replaced.
TEST (StaleLoopTest, ARunBegunBeforeAReplacementAndFinishedAfterItIsRefused)
{
    const juce::String original ("NOn:50:100:0|NOff:50:100");

    struct Case
    {
        const char* what;
        // Replaces the state or the sequence; returns the clip that must then stay current.
        std::function<juce::String (PlaybackFixture&, const juce::MemoryBlock& saved)> replace;
        size_t history;
    };

    const Case cases[] = {
        { "nothing replaced", nullptr, 2 },
        { "restore on the message thread", [] (PlaybackFixture& f, const juce::MemoryBlock& saved)
          {
              f.processor.setStateInformation (saved.getData(), (int) saved.getSize());
              return clipOf (saved);
          }, 1 },
        { "restore on a host thread", [] (PlaybackFixture& f, const juce::MemoryBlock& saved)
          {
              std::thread host ([&] { f.processor.setStateInformation (saved.getData(), (int) saved.getSize()); });
              host.join();
              return clipOf (saved);
          }, 1 },
        { "preset load", [] (PlaybackFixture& f, const juce::MemoryBlock&)
          {
              auto& presets = f.processor.getPresetManager();
              EXPECT_EQ (presets.save ("Stale Loop Check", {}), vx::VXPresetManager2::SaveResult::saved);
              const auto preset = presets.find ("Stale Loop Check");
              EXPECT_FALSE (preset.isEmpty());
              presets.load (preset.index);
              juce::File (preset.file).deleteFile();
              return f.processor.getParameterState().state["midiClip"].toString();
          }, 1 },
        { "sequence set", [] (PlaybackFixture& f, const juce::MemoryBlock&)
          {
              f.processor.setCurrentSequence (vx::textToSequence ("NOn:52:100:0|NOff:52:100"), true);
              return juce::String ("NOn:52:100:0|NOff:52:100");
          }, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PlaybackFixture f;
        f.useLoop (original, 4.0f);
        const auto saved = saveState (f.processor);
        f.set ("n.e", 100.0f);

        HandOverLatch latch;
        f.generator().setHandOverGate ([&latch] { latch.hold(); });
        f.set ("generate", 1.0f);
        f.set ("generate", 0.0f);
        const bool held = latch.reached.wait (10000);
        EXPECT_TRUE (held) << "the run never reached its hand-over";

        const auto kept = c.replace != nullptr && held ? c.replace (f, saved) : juce::String();

        // Clearing the gate waits for the hand-over the release lets go on.
        latch.released.signal();
        f.generator().setHandOverGate (nullptr);
        vx::test::runPendingMessages();

        if (! held)
            continue;

        const auto clip = f.processor.getParameterState().state["midiClip"].toString();
        if (c.replace == nullptr)
        {
            EXPECT_NE (clip, original) << "the loop of a run nothing replaced becomes current";
        }
        else
        {
            EXPECT_EQ (clip, kept) << "a loop begun before the replacement became current";
        }

        EXPECT_EQ (vx::sequenceToText (f.processor.getCurrentSequence()), clip);
        EXPECT_EQ (f.processor.getSequenceHistory().size(), c.history);
    }
}

// The hand-over's own rule: a loop is offered and taken only when no epoch began after its run
// started; one waiting when an epoch begins is dropped.
TEST (StaleLoopTest, TheHandOverRefusesLoopsOfRunsBegunBeforeTheEpoch)
{
    enum Step { runStarts, newEpoch, offer };

    struct Case
    {
        const char* what;
        std::vector<Step> steps;
        bool accepted;
        size_t taken;
    };

    const Case cases[] = {
        { "run starts, offer", { runStarts, offer }, true, 1 },
        { "run starts, new epoch, offer", { runStarts, newEpoch, offer }, false, 0 },
        { "new epoch, run starts, offer", { newEpoch, runStarts, offer }, true, 1 },
        { "run starts, offer, new epoch", { runStarts, offer, newEpoch }, true, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        vx::LoopHandOver handOver;
        std::optional<bool> accepted;

        for (auto step : c.steps)
        {
            if (step == runStarts)
                handOver.runStarting();
            else if (step == newEpoch)
                handOver.startNewEpoch();
            else
                accepted = handOver.offer (vx::textToSequence ("NOn:50:100:0|NOff:50:100"));
        }

        EXPECT_EQ (accepted, std::optional<bool> (c.accepted));
        const auto taken = handOver.takeWaiting();
        EXPECT_EQ (taken.size(), c.taken);
        if (! taken.empty())
        {
            EXPECT_EQ (taken.front().text, "NOn:50:100:0|NOff:50:100");
        }
    }
}

//==============================================================================
// A host restores and saves on a thread of its own while the plug-in's message thread runs.
TEST (HostThreadStateTest, ASaveRightAfterARestoreOnAHostThreadReturnsTheRestoredState)
{
    PlaybackFixture f;
    f.useLoop ("NOn:50:100:0|NOff:50:100", 4.0f);
    f.set ("l.sq", 33.0f);
    vx::test::runPendingMessages();
    const auto first = saveState (f.processor);

    f.useLoop ("NOn:70:100:0|NOff:70:300", 4.0f);
    f.set ("l.sq", 77.0f);
    vx::test::runPendingMessages();

    juce::MemoryBlock savedOnHostThread;
    std::thread hostThread ([&]
    {
        f.processor.setStateInformation (first.getData(), (int) first.getSize());
        f.processor.getStateInformation (savedOnHostThread);
    });
    hostThread.join();

    EXPECT_EQ (clipOf (savedOnHostThread), clipOf (first));
    EXPECT_EQ (f.processor.getParameterState().state["midiClip"].toString(), "NOn:70:100:0|NOff:70:300")
        << "the tree is replaced on the message thread, not the host's";

    vx::test::runPendingMessages();
    EXPECT_EQ (f.processor.getParameterState().state["midiClip"].toString(), clipOf (first));
    EXPECT_FLOAT_EQ (f.host.getParameter ("l.sq"), 33.0f);
    EXPECT_EQ (saveState (f.processor), savedOnHostThread);
}

namespace
{
/** Holds the message thread when the state tree is first replaced, before any parameter takes the
    new tree's values. */
struct RedirectLatch : juce::ValueTree::Listener
{
    juce::WaitableEvent reached, released;
    std::atomic<bool> armed { true };

    void valueTreeRedirected (juce::ValueTree&) override
    {
        if (armed.exchange (false))
        {
            reached.signal();
            released.wait (10000);
        }
    }
};

/** Every value a parameter takes once watching has begun. */
struct ValueRecorder : juce::AudioProcessorParameter::Listener
{
    explicit ValueRecorder (juce::RangedAudioParameter& p) : parameter (p) {}
    juce::RangedAudioParameter& parameter;
    std::atomic<bool> watching { false };
    juce::CriticalSection lock;
    juce::Array<float> values;

    void parameterValueChanged (int, float newValue) override
    {
        if (! watching)
            return;
        const juce::ScopedLock sl (lock);
        values.add (parameter.convertFrom0to1 (newValue));
    }
    void parameterGestureChanged (int, bool) override {}
};
} // namespace

// A host restores on its thread while the message thread is still replacing the tree with the
// restore before it. Once the restore returns, hosts read the parameters (JUCE's VST3 wrapper copies
// them to its controller): the older state's values must never come back after that.
TEST (HostThreadStateTest, AnOlderRestoreStillBeingAppliedNeverOverwritesANewerOne)
{
    PlaybackFixture f;
    f.set ("l.sq", 33.0f);
    vx::test::runPendingMessages();
    const auto stateA = saveState (f.processor);
    f.set ("l.sq", 77.0f);
    vx::test::runPendingMessages();
    const auto stateB = saveState (f.processor);
    f.set ("l.sq", 50.0f);
    vx::test::runPendingMessages();

    // B is posted for the message thread, which has not run yet.
    std::thread ([&] { f.processor.setStateInformation (stateB.getData(), (int) stateB.getSize()); }).join();

    RedirectLatch latch;
    f.processor.getParameterState().state.addListener (&latch);
    ValueRecorder recorder (*f.host.findParameter ("l.sq"));
    f.host.findParameter ("l.sq")->addListener (&recorder);

    std::atomic<bool> restoreReturned { false };
    std::thread coordinator ([&]
    {
        latch.reached.wait (10000);
        std::thread hostThread ([&]
        {
            f.processor.setStateInformation (stateA.getData(), (int) stateA.getSize());
            recorder.watching = true;
            restoreReturned = true;
        });

        // The restore may rightly wait for the replacement in progress: then it cannot return here.
        for (int i = 0; i < 50 && ! restoreReturned; ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        latch.released.signal();
        hostThread.join();
    });

    vx::test::runMessagesUntil ([&] { return restoreReturned.load(); }, 10000);
    coordinator.join();
    vx::test::runPendingMessages();
    f.processor.getParameterState().state.removeListener (&latch);
    f.host.findParameter ("l.sq")->removeListener (&recorder);

    const juce::ScopedLock sl (recorder.lock);
    for (auto value : recorder.values)
        EXPECT_FLOAT_EQ (value, 33.0f) << "a value after the restore returned";
    EXPECT_FLOAT_EQ (f.host.getParameter ("l.sq"), 33.0f);
    EXPECT_EQ (saveState (f.processor), stateA);
}

// Automation a host sends right after its restore, before the message thread has replaced the
// tree, is newer than the restore: the replacement keeps it.
TEST (HostThreadStateTest, AutomationRightAfterARestoreOnAHostThreadIsKept)
{
    PlaybackFixture f;
    f.set ("l.sq", 33.0f);
    f.set ("looplength", 4.0f);
    vx::test::runPendingMessages();
    const auto restored = saveState (f.processor);
    f.set ("l.sq", 77.0f);
    vx::test::runPendingMessages();

    std::thread ([&]
    {
        f.processor.setStateInformation (restored.getData(), (int) restored.getSize());
        f.host.findParameter ("looplength")->setValueNotifyingHost (f.host.findParameter ("looplength")->convertTo0to1 (9.0f));
    }).join();
    vx::test::runPendingMessages();

    EXPECT_FLOAT_EQ (f.host.getParameter ("looplength"), 9.0f);
    EXPECT_FLOAT_EQ (f.host.getParameter ("l.sq"), 33.0f);
    const auto saved = saveState (f.processor);
    auto xml = vx::StateChunk::read (saved.getData(), (int) saved.getSize());
    ASSERT_NE (xml, nullptr);
    auto* length = xml->getChildByAttribute ("id", "looplength");
    ASSERT_NE (length, nullptr);
    EXPECT_FLOAT_EQ ((float) length->getDoubleAttribute ("value"), 9.0f);
}

TEST (HostThreadStateTest, SavesOnAHostThreadCarryTheLatestParameterValues)
{
    PlaybackFixture f;
    vx::test::runPendingMessages();

    juce::MemoryBlock saved;
    std::thread hostThread ([&]
    {
        f.host.findParameter ("l.sq")->setValueNotifyingHost (f.host.findParameter ("l.sq")->convertTo0to1 (55.0f));
        f.processor.getStateInformation (saved);
    });
    hostThread.join();

    auto xml = vx::StateChunk::read (saved.getData(), (int) saved.getSize());
    ASSERT_NE (xml, nullptr);
    auto* param = xml->getChildByAttribute ("id", "l.sq");
    ASSERT_NE (param, nullptr);
    EXPECT_FLOAT_EQ ((float) param->getDoubleAttribute ("value"), 55.0f);
}

// A pitch-class edit made on a host thread reaches "chord.0" on the message thread a moment later;
// a save before then must still hold it, or the project reopens with the old chord.
TEST (HostThreadStateTest, ASaveRightAfterAPitchClassEditKeepsIt)
{
    for (bool saveOnHostThread : { true, false })
    {
        SCOPED_TRACE (saveOnHostThread ? "saved on the host thread" : "saved on the message thread");
        PlaybackFixture f;
        vx::test::runPendingMessages();

        juce::MemoryBlock saved;
        std::thread hostThread ([&]
        {
            f.host.findParameter ("n.fs")->setValueNotifyingHost (f.host.findParameter ("n.fs")->convertTo0to1 (100.0f));
            if (saveOnHostThread)
                f.processor.getStateInformation (saved);
        });
        hostThread.join();

        if (! saveOnHostThread)
            f.processor.getStateInformation (saved);

        auto xml = vx::StateChunk::read (saved.getData(), (int) saved.getSize());
        EXPECT_NE (xml, nullptr);
        if (xml == nullptr)
            continue;

        const auto weights = juce::StringArray::fromTokens (xml->getStringAttribute ("chord.0"), "|", "");
        EXPECT_GE (weights.size(), 12);
        EXPECT_EQ (weights[6], "100") << xml->getStringAttribute ("chord.0");
    }
}

// The scenario of a host without a run loop of its own, in miniature: the host thread restores,
// automates, generates and saves without pause while the message thread runs.
TEST (HostThreadStateTest, RestoresAndSavesOnAHostThreadWhileTheMessageThreadRuns)
{
    PlaybackFixture f;
    f.useLoop ("NOn:50:100:0|NOff:50:100", 4.0f);
    vx::test::runPendingMessages();
    const auto stateA = saveState (f.processor);
    f.useLoop ("NOn:70:100:0|NOff:70:300", 2.0f);
    vx::test::runPendingMessages();
    const auto stateB = saveState (f.processor);

    std::atomic<bool> done { false };
    std::thread hostThread ([&]
    {
        std::mt19937 random (7);
        auto& params = f.processor.getParameters();

        for (int round = 0; round < 200; ++round)
        {
            const auto& state = round % 2 == 0 ? stateA : stateB;
            f.processor.setStateInformation (state.getData(), (int) state.getSize());

            for (int i = 0; i < 20; ++i)
                params[(int) (random() % (unsigned) params.size())]->setValueNotifyingHost ((float) (random() % 1000) / 1000.0f);

            f.host.findParameter ("generate")->setValueNotifyingHost (1.0f);
            f.host.findParameter ("generate")->setValueNotifyingHost (0.0f);

            juce::MemoryBlock saved;
            f.processor.getStateInformation (saved);
            EXPECT_NE (vx::StateChunk::read (saved.getData(), (int) saved.getSize()), nullptr);
        }

        // A loop whose run starts after the last restore would rightly become current: let the
        // last one finish first.
        std::this_thread::sleep_for (std::chrono::milliseconds (300));
        while (f.processor.getLoopGenerator().isGenerating())
            std::this_thread::sleep_for (std::chrono::milliseconds (10));

        f.processor.setStateInformation (stateB.getData(), (int) stateB.getSize());
        done = true;
    });

    vx::test::runMessagesUntil ([&done] { return done.load(); }, 60000);
    hostThread.join();
    f.processor.getLoopGenerator().shutdown();
    vx::test::runPendingMessages();

    EXPECT_EQ (f.processor.getParameterState().state["midiClip"].toString(), clipOf (stateB));
}
