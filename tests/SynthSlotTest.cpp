/*
 * Exercises the processor's hosted-instrument slot: loading by name or index, cleanup after failed
 * loads, the settle delay before an instrument is run, preparation from host and message threads,
 * output gain, MIDI passthrough, and state save and restore, including an unscanned instrument and
 * malformed blob texts, plus the LevelFollower meters. Most tests load through SynthFixture and
 * drive the processor with its test host. Where the slot defers work to the message thread, they
 * pump messages with runMessagesUntil. The last test restores projects from a second thread while
 * an audio thread runs blocks.
 */
#include "TestSupport.h"
#include "SynthFixture.h"

#include <gtest/gtest.h>

using vx::test::TestInstrument;
using vx::test::SynthFixture;


namespace
{
using vx::test::saveState;

// gtest builds a new SynthSlotTest for each TEST_F, so every test gets its own processor and host;
// the fixture is a protected base so test bodies call its members directly.
class SynthSlotTest : public ::testing::Test, protected vx::test::SynthFixture {};
} // namespace

TEST_F (SynthSlotTest, LoadsByNameAndSoundsOnlyOnceSettled)
{
    auto* instrument = loadTestInstrument();
    ASSERT_NE (instrument, nullptr);
    EXPECT_EQ (tree ("plugin"), "VX Test Instrument");
    // A fresh load is not ready yet, so the block below must not reach the instrument.
    EXPECT_FALSE (processor.getSynthSlot().isReady());

    // Prepared with what the host last gave, without a wait for the next prepareToPlay.
    EXPECT_EQ (instrument->preparedRate.load(), 48000.0);
    EXPECT_EQ (instrument->preparedBlockSize.load(), 512);

    host.processBlock();
    EXPECT_EQ (instrument->blocksProcessed.load(), 0) << "an instrument that has not settled does not run";

    const auto loadedAt = juce::Time::getMillisecondCounter();
    ASSERT_TRUE (waitUntilReady());
    // The settle delay must last at least 250 ms after the load; the counter difference is
    // unsigned, so it stays correct even if the counter wraps.
    EXPECT_GE (juce::Time::getMillisecondCounter() - loadedAt, 250u);

    host.processBlock();
    EXPECT_EQ (instrument->blocksProcessed.load(), 1);
}

TEST_F (SynthSlotTest, LoadFailuresLeaveTheSlotEmpty)
{
    struct Case { const char* what; std::function<bool (Vorlix3AudioProcessor&)> load; };
    const Case cases[] = {
        { "an index below the list", [] (Vorlix3AudioProcessor& p) { return p.loadSynth (-1); } },
        { "an index past the list", [] (Vorlix3AudioProcessor& p) { return p.loadSynth (p.getKnownPlugins().getNumTypes()); } },
        { "an instance that reports an error", [] (Vorlix3AudioProcessor& p) { return p.loadSynthByName ("VX Test Broken"); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case first loads a working instrument, so the checks below also prove that a failed
        // load removes the instrument that was there before.
        EXPECT_NE (loadTestInstrument(), nullptr);

        EXPECT_FALSE (c.load (processor));
        EXPECT_EQ (processor.getSynthSlot().getInstance(), nullptr);
        EXPECT_FALSE (processor.getParameterState().state.hasProperty ("plugin"));
        // Zero live instances means the earlier instance and any instance made by the failed load
        // were both destroyed.
        EXPECT_EQ (TestInstrument::liveInstances.load(), 0) << "the failed or previous instance is deleted";

        // Pumps messages for 350 ms, longer than the 250 ms settle delay, so readiness left over
        // from the earlier load has had time to show.
        vx::test::runMessagesUntil ([] { return false; }, 350);
        EXPECT_FALSE (processor.getSynthSlot().isReady());
    }
}

TEST_F (SynthSlotTest, ANameNobodyHasKeepsTheInstrumentThatIsLoaded)
{
    auto* instrument = loadTestInstrument();
    ASSERT_NE (instrument, nullptr);

    // A prefix of a known name does not match, and this failed lookup must leave the current
    // instance and its tree property alone.
    EXPECT_FALSE (processor.loadSynthByName ("VX Test"));
    EXPECT_EQ (processor.getSynthSlot().getInstance(), instrument);
    EXPECT_EQ (tree ("plugin"), "VX Test Instrument");
}

TEST_F (SynthSlotTest, EveryPrepareToPlayPreparesTheInstrumentAgainAndReleaseReleasesIt)
{
    {
        // Loaded before the host ever prepared the processor: a usable rate, not 0.
        Vorlix3AudioProcessor fresh;
        addTestFormat (fresh);
        ASSERT_TRUE (fresh.loadSynthByName ("VX Test Instrument"));
        auto* instrument = dynamic_cast<TestInstrument*> (fresh.getSynthSlot().getInstance());
        // 44100 here but 48000 in the fixture shows the rate comes from the host's last
        // preparation when there was one.
        EXPECT_EQ (instrument->preparedRate.load(), 44100.0);
        EXPECT_EQ (instrument->preparedBlockSize.load(), 512);
    }

    auto* instrument = loadTestInstrument();
    ASSERT_NE (instrument, nullptr);
    ASSERT_TRUE (waitUntilReady());

    // On the test's own thread the instrument is prepared at once, unlike the host-thread calls
    // below, which wait for the message thread.
    host.prepare (96000.0, 128);
    EXPECT_EQ (instrument->preparedRate.load(), 96000.0);
    EXPECT_EQ (instrument->preparedBlockSize.load(), 128);

    processor.releaseResources();
    EXPECT_EQ (instrument->preparedRate.load(), 0.0);

    // A preparation a host thread left waiting is not made after the release.
    std::thread ([this] { processor.prepareToPlay (22050.0, 128); }).join();
    // The join guarantees the deferred preparation is already queued, so this release has to
    // cancel a pending request rather than simply come first.
    processor.releaseResources();
    vx::test::runPendingMessages();
    EXPECT_EQ (instrument->preparedRate.load(), 0.0);

    // A host thread's prepareToPlay: the instrument rests until the message thread prepared it.
    std::thread ([this] { processor.prepareToPlay (44100.0, 256); }).join();
    // No blocks reach the instrument while the deferred preparation is outstanding, even though it
    // had settled earlier.
    host.processBlock (256);
    EXPECT_EQ (instrument->blocksProcessed.load(), 0);
    vx::test::runPendingMessages();
    EXPECT_EQ (instrument->preparedRate.load(), 44100.0);
    EXPECT_EQ (instrument->preparedBlockSize.load(), 256);
    host.processBlock (256);
    EXPECT_EQ (instrument->blocksProcessed.load(), 1);
}

TEST_F (SynthSlotTest, TheStageReplacesTheHostsAudioWithTheGainedInstrument)
{
    auto* instrument = loadTestInstrument();
    ASSERT_NE (instrument, nullptr);
    ASSERT_TRUE (waitUntilReady());

    // Sets the gain, fills both channels with 0.9, sends a note-on for note 69 at velocity 127 at
    // sample 0, runs one 512-sample block and returns each channel's peak.
    auto peakWith = [this] (float gainDecibels)
    {
        host.setParameter ("synthgain", gainDecibels);
        juce::AudioBuffer<float> buffer (2, 512);
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 0.9f, 512);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 127), 0);
        processor.processBlock (buffer, midi);
        EXPECT_EQ (midi.getNumEvents(), 1) << "the host gets the MIDI the instrument played";
        return std::make_pair (buffer.getMagnitude (0, 0, 512), buffer.getMagnitude (1, 0, 512));
    };

    // The host's input (0.9) never reaches the output; the note's sine does (thru lets it through
    // to the instrument).
    host.setParameter ("thru", 1.0f);
    const auto [loudLeft, loudRight] = peakWith (0.0f);
    // A peak between 0.3 and 0.6, not 0.9, shows the output is the instrument's note and none of
    // the host's input.
    EXPECT_GT (loudLeft, 0.3f);
    EXPECT_LT (loudLeft, 0.6f);
    EXPECT_EQ (loudLeft, loudRight);

    const auto [quietLeft, quietRight] = peakWith (-40.0f);
    // -40 dB is 10^(-40/20) = 0.01, so the quiet peak is one hundredth of the loud one.
    EXPECT_NEAR (quietLeft / loudLeft, 0.01f, 0.002f);

    EXPECT_FLOAT_EQ (vx::SynthSlot::gainFor (0.0f), 1.0f);
    EXPECT_FLOAT_EQ (vx::SynthSlot::gainFor (-40.0f), 0.01f);
    // At -100 dB gainFor gives 0, not 10^-5, so the bottom of the range mutes.
    EXPECT_FLOAT_EQ (vx::SynthSlot::gainFor (-100.0f), 0.0f);
    EXPECT_GT (processor.getSynthSlot().getLevels().peak, 0.0);
}

TEST_F (SynthSlotTest, TheInstrumentPlaysTheBlocksFinalMidiAndTheHostGetsTheSame)
{
    auto* instrument = loadTestInstrument();
    ASSERT_NE (instrument, nullptr);
    ASSERT_TRUE (waitUntilReady());

    // Swing with the transport playing for 16 quarters makes the processor emit notes; the
    // instrument must receive exactly the note-ons the host sees, so it plays the block's MIDI
    // after the processor has changed it.
    host.setParameter ("swingamount", 0.75f);
    host.transport.play();
    host.processQuarters (16.0);

    const auto emitted = vx::test::noteOnsIn (host.getEvents());
    // More than 4 notes, so the equality below is not satisfied trivially.
    ASSERT_GT (emitted.size(), 4u);
    EXPECT_EQ (instrument->notesReceived.load(), (int) emitted.size());
    EXPECT_TRUE (host.audioWasFinite());
}

TEST_F (SynthSlotTest, SavesKeepTheInstrumentsStateFromTheMomentItLoads)
{
    auto* instrument = loadTestInstrument();
    ASSERT_NE (instrument, nullptr);
    // Gives the instrument state that differs from a fresh instance: 11 bytes of payload and
    // parameter 2 at 0.25.
    instrument->payload.append ("patch bytes", 11);
    instrument->getParameters()[2]->setValue (0.25f);

    // An autosave right after the load, before the instrument has settled.
    const auto chunk = saveState (processor);
    // Confirms the save came before the settle delay ended.
    ASSERT_FALSE (processor.getSynthSlot().isReady());

    Vorlix3AudioProcessor other;
    addTestFormat (other);
    // The other processor has the test format, so the restore can create the instrument.
    other.setStateInformation (chunk.getData(), (int) chunk.getSize());

    auto* restored = dynamic_cast<TestInstrument*> (other.getSynthSlot().getInstance());
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (restored->payload, instrument->payload);
    EXPECT_FLOAT_EQ (restored->getParameters()[2]->getValue(), 0.25f);
    // Saving the restored processor gives the same bytes as the original save.
    EXPECT_EQ (saveState (other), chunk);
}

TEST_F (SynthSlotTest, AnInstrumentNotYetScannedStaysInTheProject)
{
    ASSERT_NE (loadTestInstrument(), nullptr);
    const auto chunk = saveState (processor);
    const auto blob = processor.getParameterState().state["pluginblob"].toString();
    ASSERT_TRUE (blob.isNotEmpty());

    // Opened on a machine that has not scanned yet.
    Vorlix3AudioProcessor unscanned;
    // With no test format the instrument cannot be created, so the slot stays empty.
    unscanned.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_EQ (unscanned.getSynthSlot().getInstance(), nullptr);

    const auto resaved = saveState (unscanned);
    // The re-save matches byte for byte, so the plugin and pluginblob properties survive a session
    // opened before a scan.
    EXPECT_EQ (resaved, chunk);

    // Scanned later: the instrument comes back with its state.
    addTestFormat (unscanned);
    unscanned.setStateInformation (resaved.getData(), (int) resaved.getSize());
    ASSERT_NE (unscanned.getSynthSlot().getInstance(), nullptr);

    // Removing it by hand is what ends it.
    unscanned.unloadSynth (true);
    // Skips an 8-byte prefix, laid out like the hand-built block below as four marker bytes and an
    // int length, and parses the XML text after it.
    const auto withoutInstrument = juce::parseXML (juce::String::fromUTF8 (static_cast<const char*> (saveState (unscanned).getData()) + 8));
    ASSERT_NE (withoutInstrument, nullptr);
    EXPECT_FALSE (withoutInstrument->hasAttribute ("plugin"));
    EXPECT_FALSE (withoutInstrument->hasAttribute ("pluginblob"));
}

TEST_F (SynthSlotTest, PluginBlobTextsThatCannotHoldTheirSizeAreNotDecoded)
{
    juce::MemoryBlock good ("some instrument state", 21);
    const auto goodText = good.toBase64Encoding();
    // toBase64Encoding gives the size, a dot and the base64 body; body is the text after the first
    // dot.
    const auto body = goodText.fromFirstOccurrenceOf (".", false, false);

    struct Case { const char* what; juce::String text; bool decodes; size_t size; };
    const Case cases[] = {
        { "a good text", goodText, true, 21 },
        { "no dot", body, false, 0 },
        { "a negative size", "-5." + body, false, 0 },
        { "a size far beyond the text", "2000000000." + body, false, 0 },
        { "a size beyond 32 bits", "99999999999." + body, false, 0 },
        { "a size one byte beyond", juce::String ((int) (body.length() * 6 / 8) + 1) + "." + body, false, 0 },
        { "no digits", "abc." + body, false, 0 },
        { "empty", "", false, 0 },
        { "size 0", "0.", true, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Starting from 4 bytes of junk shows that a failed decode empties the block rather than
        // leaving its old contents.
        juce::MemoryBlock decoded ("junk", 4);
        EXPECT_EQ (vx::HostedSynth::decodeBlob (c.text, decoded), c.decodes);
        EXPECT_EQ (decoded.getSize(), c.size);
    }

    // A restore with such a text loads the instrument and leaves its state alone.
    ASSERT_NE (loadTestInstrument(), nullptr);
    auto state = processor.getParameterState().copyState();
    // The oversized size makes the blob undecodable, while the plugin property still names a
    // loadable instrument.
    state.setProperty ("pluginblob", "2000000000." + body, nullptr);
    auto xml = state.createXml();

    Vorlix3AudioProcessor other;
    addTestFormat (other);
    juce::MemoryBlock vc2;
    {
        juce::MemoryOutputStream out (vc2, false);
        const auto text = xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
        // Writes four marker bytes, the UTF-8 length of the text as an int, the text itself, and
        // then a terminating zero byte.
        out.write ("VC2!", 4);
        out.writeInt ((int) text.getNumBytesAsUTF8());
        out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
        out.writeByte (0);
    }
    other.setStateInformation (vc2.getData(), (int) vc2.getSize());
    auto* instrument = dynamic_cast<TestInstrument*> (other.getSynthSlot().getInstance());
    ASSERT_NE (instrument, nullptr);
    // The instrument loads, but its state is never set from the text that failed to decode.
    EXPECT_EQ (instrument->setStateCount.load(), 0);
}

TEST_F (SynthSlotTest, ARestoreWithoutAnInstrumentEmptiesTheSlotButKeepsTheMacros)
{
    ASSERT_NE (loadTestInstrument(), nullptr);
    // Writing the tree property is enough for the macros to report the new mapping.
    processor.getParameterState().state.setProperty ("macroID3", 2, nullptr);
    ASSERT_EQ (processor.getMacros().getMapping (2), 2);

    // The Init preset has no instrument, so loading it empties the slot; the macro mapping must
    // survive.
    processor.getPresetManager().load (processor.getPresetManager().find ("Init").index);

    EXPECT_EQ (processor.getSynthSlot().getInstance(), nullptr);
    EXPECT_EQ (processor.getMacros().getMapping (2), 2);
}

TEST (LevelFollowerTest, PeakAverageAndHoldFollowASineAndFallAfterIt)
{
    constexpr double rate = 48000.0;
    vx::LevelFollower peak, average, hold;
    // The three followers differ only in mode, hold time and the second argument; all use the 200
    // ms release.
    peak.prepare (rate, 0.0f, 200.0f, 0.0f, vx::LevelFollower::peak);
    average.prepare (rate, (float) (rate / 100.0), 200.0f, 0.0f, vx::LevelFollower::mean);
    hold.prepare (rate, 0.0f, 200.0f, 350.0f, vx::LevelFollower::peak);

    auto feed = [&] (int samples, bool sine)
    {
        for (int i = 0; i < samples; ++i)
        {
            // A 1 kHz sine at 48 kHz has 48 samples per period.
            const auto x = sine ? (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * i / rate) : 0.0f;
            peak.processSample (x);
            average.processSample (x);
            hold.processSample (x);
        }
    };

    // The peak of a 1 kHz sine is reached at its 12th sample (a quarter period at 48 kHz).
    feed (13, true);
    // Sample 12 is sin(2π·12/48) = sin(π/2) = 1, the first peak.
    EXPECT_NEAR (peak.getLevel(), 1.0, 1.0e-6);
    // Between the peaks (1 ms apart) the 200 ms release lets it fall by little more than 2 %.
    feed ((int) rate, true);
    // A 200 ms fall to 1% is a factor of 0.01^(1/200) ≈ 0.977 per millisecond, hence the 0.03
    // tolerance.
    EXPECT_NEAR (peak.getLevel(), 1.0, 0.03);
    EXPECT_GT (average.getLevel(), 0.5);
    // A full-wave mean of a sine is 2/π ≈ 0.637, which gives the upper bound.
    EXPECT_LT (average.getLevel(), 2.0 / juce::MathConstants<double>::pi + 0.01);

    // 200 ms after the end the peak has fallen to 1 % of where it was.
    const auto atEnd = peak.getLevel();
    feed ((int) (0.2 * rate), false);
    EXPECT_NEAR (peak.getLevel() / atEnd, 0.01, 0.002);

    // The held peak stays where a burst left it for 350 ms, then falls with the release.
    hold.prepare (rate, 0.0f, 200.0f, 350.0f, vx::LevelFollower::peak);
    feed (13, true);
    feed ((int) (0.34 * rate), false);
    // 0.34 s is 16320 samples after the peak, still inside the 350 ms hold, so the level is
    // exactly 1.
    EXPECT_DOUBLE_EQ (hold.getLevel(), 1.0);
    feed ((int) (0.07 * rate), false);
    // By now the level is about 60 ms into its release; at the rate measured above it would fall
    // to roughly 0.25, well under 0.6.
    EXPECT_LT (hold.getLevel(), 0.6);
}

TEST (LevelFollowerTest, ASampleThatIsNotANumberLeavesTheLevelFollowingWhatComesAfter)
{
    struct Case { const char* what; vx::LevelFollower::Mode mode; float holdMs; };
    const Case cases[] = {
        { "peak", vx::LevelFollower::peak, 0.0f },
        { "peak hold", vx::LevelFollower::peak, 350.0f },
        { "mean", vx::LevelFollower::mean, 0.0f },
        { "root mean square", vx::LevelFollower::rms, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        vx::LevelFollower follower;
        follower.prepare (48000.0, 0.0f, 200.0f, c.holdMs, c.mode);

        // An instrument gone unstable for one sample, then playing a steady half scale.
        follower.processSample (std::numeric_limits<float>::quiet_NaN());
        for (int i = 0; i < 48000; ++i)
            follower.processSample (0.5f);

        EXPECT_NEAR (follower.getLevel(), 0.5, 0.01);
    }
}

TEST_F (SynthSlotTest, HostThreadRestoresSwapInstrumentsWhileTheAudioThreadRunsThem)
{
    auto* first = loadTestInstrument();
    ASSERT_NE (first, nullptr);
    // The different payloads make projects A and B distinguishable in saved state.
    first->payload.append ("A", 1);
    const auto projectA = saveState (processor);

    // Loading a second instrument replaces the first, so project B holds instrument 2 with payload
    // BB.
    auto* second = loadTestInstrument ("VX Test Instrument 2");
    ASSERT_NE (second, nullptr);
    second->payload.append ("BB", 2);
    const auto projectB = saveState (processor);
    ASSERT_TRUE (waitUntilReady());

    host.transport.play();
    // restoring tells the message-thread pump below when the host thread has finished its
    // restores.
    std::atomic<bool> stop { false }, restoring { true };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&]
    {
        while (! stop)
        {
            host.processBlock();
            ++blocks;
        }
    });

    std::thread hostThread ([&]
    {
        for (int i = 0; i < 40; ++i)
        {
            // Alternates projects; the last iteration, i = 39, is odd, so B is restored last.
            const auto& project = i % 2 == 0 ? projectA : projectB;
            processor.setStateInformation (project.getData(), (int) project.getSize());
            // Varying 3 to 9 ms pauses land the restores at different points in the audio blocks.
            juce::Thread::sleep (3 + i % 7);
        }
        restoring = false;
    });

    // The message thread runs meanwhile, as in a host: the restores and the loads happen here.
    vx::test::runMessagesUntil ([&] { return ! restoring.load(); }, 20000);
    hostThread.join();
    // Pumps for 400 ms, beyond the 250 ms settle delay, so the last instrument loaded has time to
    // become ready.
    vx::test::runMessagesUntil ([] { return false; }, 400);
    stop = true;
    audio.join();

    EXPECT_GT (blocks.load(), 10);
    // After 40 swaps exactly one instance is alive, so every replaced instrument was deleted.
    EXPECT_EQ (TestInstrument::liveInstances.load(), 1);
    EXPECT_EQ (tree ("plugin"), "VX Test Instrument 2");
    EXPECT_TRUE (processor.getSynthSlot().isReady());
    EXPECT_EQ (saveState (processor), projectB);
}
