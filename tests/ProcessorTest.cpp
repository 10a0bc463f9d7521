/*
 * Unit tests that drive the processor through a test host: parameters are set by id, MIDI is
 * queued with sample offsets, blocks are processed, and the emitted events are read back with
 * their offsets. The first group covers MIDI routing: thru on and off in each mode, held-note
 * tracking and the note-offs sent when thru is switched off, the learn-controller queue, bar
 * phase, and hosts whose transport is unusable. The second group covers the state chunk, which
 * holds a four-byte magic, a little-endian length, XML text and a trailing zero byte. Each restore
 * is checked by saving again and comparing bytes, or by checking that nothing changed and an error
 * was logged. Within a test, parameter changes and queued MIDI reach the processor on the next
 * processBlock, so the order of calls decides what each block sees.
 */
#include "TestSupport.h"
#include "core/VXStateChunk.h"

#include <gtest/gtest.h>

using vx::test::EmittedEvent;
using vx::test::ProcessorFixture;
using juce::MidiMessage;

namespace
{
using vx::test::loopMode, vx::test::freestyleMode, vx::test::triggerMode, vx::test::offMode;

// The uint8 cast selects JUCE's integer-velocity overload rather than the float one, so the
// velocity is exactly 100.
MidiMessage noteOn (int channel, int note) { return MidiMessage::noteOn (channel, note, (juce::uint8) 100); }
MidiMessage noteOff (int channel, int note) { return MidiMessage::noteOff (channel, note, (juce::uint8) 0); }

// Channel and note must both match. JUCE's isNoteOff also accepts a note-on with velocity zero by
// default, so either form passes this check.
bool isNoteOff (const EmittedEvent& e, int channel, int note)
{
    return e.message.isNoteOff() && e.message.getChannel() == channel && e.message.getNoteNumber() == note;
}

// The fixture supplies the processor and the host that drives it. The two helpers below change
// parameters through the host by id, the way automation would reach the plugin.
class ProcessorTest : public ::testing::Test, protected vx::test::DefaultsProcessorFixture
{
protected:
    // The mode constants come from the test support and are passed as the raw parameter value.
    void setMode (int mode) { host.setParameter ("loopMode", (float) mode); }
    void setThru (bool on) { host.setParameter ("thru", on ? 1.0f : 0.0f); }
};
} // namespace

// Fixed properties: the name, MIDI in and out, no tail, and exactly one stereo input bus and one
// stereo output bus.
TEST_F (ProcessorTest, Identity)
{
    EXPECT_EQ (processor.getName(), "Vorlix 3");
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_TRUE (processor.producesMidi());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_GE (processor.getNumPrograms(), 1);

    // These are asserts so that getBus below is never dereferenced when a bus is missing.
    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getBus (true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (processor.getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
}

TEST_F (ProcessorTest, WithoutAnInstrumentTheHostsAudioPassesUnchanged)
{
    host.transport.play();

    // Every sample is the constant 0.8, so peak and RMS both equal 0.8 exactly only if no sample
    // was touched; any gain or mute shifts at least one of them.
    juce::AudioBuffer<float> loud (2, 256);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (loud.getWritePointer (c), 0.8f, 256);
    juce::MidiBuffer midi;
    processor.processBlock (loud, midi);

    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ (loud.getMagnitude (c, 0, 256), 0.8f);
        EXPECT_EQ (loud.getRMSLevel (c, 0, 256), 0.8f);
    }
}

TEST_F (ProcessorTest, ThruPassesHeldNotesAndEndsThemOnceWhenSwitchedOff)
{
    setMode (loopMode);
    host.transport.play();
    // An empty block first, so the mode change is in effect before the note arrives.
    host.processBlock();

    host.sendMidi (noteOn (1, 60), 10);
    auto out = host.processBlock();
    // With thru on, the incoming note passes unchanged and keeps its offset of 10 within the
    // block.
    ASSERT_EQ (out.size(), 1u);
    EXPECT_TRUE (out[0].message.isNoteOn());
    EXPECT_EQ (out[0].offset, 10);

    // Switching thru off ends each held note once, at offset 0 of the next block, as a note-off
    // with velocity 0.
    setThru (false);
    out = host.processBlock();
    ASSERT_EQ (out.size(), 1u);
    EXPECT_TRUE (isNoteOff (out[0], 1, 60));
    EXPECT_EQ (out[0].offset, 0);
    EXPECT_EQ (out[0].message.getVelocity(), 0);

    // That note-off already cleared the held set, so turning thru on and off again has nothing
    // left to end.
    setThru (true);
    host.processBlock();
    setThru (false);
    EXPECT_TRUE (host.processBlock().empty()) << "nothing is held any more";
}

TEST_F (ProcessorTest, ThruOffNoteOffsGoToTheChannelTheNoteCameInOn)
{
    host.transport.play();
    host.sendMidi (noteOn (5, 64));
    host.sendMidi (noteOn (12, 40));
    host.sendMidi (noteOn (12, 41));
    // The note on channel 12 key 41 is released at offset 3 in the same block, so only two notes
    // remain held: channel 5 key 64 and channel 12 key 40.
    host.sendMidi (noteOff (12, 41), 3);
    host.processBlock();

    setThru (false);
    const auto out = host.processBlock();
    // Each note-off goes out on the note's own channel, not a fixed one, in the order asserted
    // here.
    ASSERT_EQ (out.size(), 2u);
    EXPECT_TRUE (isNoteOff (out[0], 5, 64));
    EXPECT_TRUE (isNoteOff (out[1], 12, 40));
}

TEST_F (ProcessorTest, ANoteOnWithVelocityZeroEndsAHeldNote)
{
    host.sendMidi (noteOn (1, 60));
    host.processBlock();
    // A note-on with velocity zero counts as a release, so the held set is empty when thru is
    // switched off and no note-off is sent.
    host.sendMidi (MidiMessage::noteOn (1, 60, (juce::uint8) 0));
    host.processBlock();

    setThru (false);
    EXPECT_TRUE (host.processBlock().empty());
}

TEST_F (ProcessorTest, ThruOffKeepsIncomingMidiFromTheOutput)
{
    host.transport.play();

    for (int mode : { loopMode, freestyleMode, triggerMode, offMode })
    {
        SCOPED_TRACE (mode);
        // Thru is off and the mode is set, then an empty block applies both before the test notes
        // are sent.
        setThru (false);
        setMode (mode);
        host.processBlock();

        host.sendMidi (MidiMessage::noteOn (1, 62, (juce::uint8) 33), 5);
        host.sendMidi (MidiMessage::controllerEvent (1, 7, 100), 6);
        for (const auto& e : host.processBlock())
        {
            EXPECT_FALSE (e.message.isController()) << "the incoming controller passed";
            // Velocity 33 marks the incoming note. Only Trigger may emit a note-on with that
            // velocity, because it plays its own note using the incoming velocity, as the next
            // test shows.
            EXPECT_FALSE (e.message.isNoteOn() && e.message.getVelocity() == 33 && mode != triggerMode);
        }
    }
}

TEST_F (ProcessorTest, TriggerWithThruOffPlaysItsOwnNoteInsteadOfTheIncomingOne)
{
    setThru (false);
    setMode (triggerMode);
    host.transport.play();
    host.processBlock();

    host.sendMidi (MidiMessage::noteOn (3, 62, (juce::uint8) 33), 5);
    // A sustain controller at full value, which must not pass either.
    host.sendMidi (MidiMessage::controllerEvent (1, 64, 127), 6);
    const auto out = host.processBlock();
    ASSERT_EQ (out.size(), 1u);
    EXPECT_TRUE (out[0].message.isNoteOn());
    // Channel 1 although the note came in on channel 3; velocity and offset are taken from the
    // incoming note.
    EXPECT_EQ (out[0].message.getChannel(), 1);
    EXPECT_EQ (out[0].message.getVelocity(), 33);
    EXPECT_EQ (out[0].offset, 5);

    // Once stopped, Trigger neither answers the note nor lets it through.
    host.transport.stop();
    host.sendMidi (MidiMessage::noteOn (1, 64, (juce::uint8) 90));
    for (const auto& e : host.processBlock())
        EXPECT_FALSE (e.message.isNoteOn()) << "stopped, nothing consumes or passes the note";
}

// The thru rule must look at the mode of the block being processed. Judged by the previous block's
// mode, a note passes in the first block of a new mode, its note-off is then cleared, and the note
// hangs in whatever receives it.
TEST_F (ProcessorTest, ThruRuleUsesThisBlocksModeSoNoNoteIsLeftHanging)
{
    // prepareBetween is set only in the first case, to cover the first block after prepareToPlay.
    struct Case { const char* what; int before; int after; bool prepareBetween; };
    const Case cases[] = {
        { "first block after prepareToPlay", loopMode, loopMode, true },
        { "leaving Trigger for Loop", triggerMode, loopMode, false },
        { "leaving Trigger for Freestyle", triggerMode, freestyleMode, false },
        { "leaving Trigger for Off", triggerMode, offMode, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        setThru (false);
        setMode (c.before);
        host.processBlock();

        if (c.prepareBetween)
            host.prepare (48000.0, 512);

        setMode (c.after);
        host.sendMidi (noteOn (1, 60), 1);
        const auto first = host.processBlock();
        host.sendMidi (noteOff (1, 60), 1);
        const auto second = host.processBlock();

        // With thru off, no note-on may pass in the first block of the new mode. The count check
        // guards the pairing: a note-on that did pass must be matched by its note-off in the next
        // block.
        EXPECT_TRUE (vx::test::noteOnsIn (first).empty());
        EXPECT_EQ (vx::test::noteOnsIn (first).size(), vx::test::noteOffsIn (second).size());
    }
}

TEST_F (ProcessorTest, QueuedControllersWaitForAStoppedTransportAndAreSentOnce)
{
    host.transport.play();
    // Two controller numbers are queued while the transport plays.
    processor.queueLearnController (21);
    processor.queueLearnController (22);
    host.processBlock();
    EXPECT_TRUE (host.getEvents().empty()) << "the queue waits while the host plays";

    host.transport.stop();
    const auto out = host.processBlock();
    // Once stopped, both go out in queue order on channel 1, with value 10, at offset 0.
    ASSERT_EQ (out.size(), 2u);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_TRUE (out[(size_t) i].message.isController());
        EXPECT_EQ (out[(size_t) i].message.getChannel(), 1);
        EXPECT_EQ (out[(size_t) i].message.getControllerNumber(), 21 + i);
        EXPECT_EQ (out[(size_t) i].message.getControllerValue(), 10);
        EXPECT_EQ (out[(size_t) i].offset, 0);
    }

    // The queue is emptied by sending, so the next stopped block emits nothing.
    EXPECT_TRUE (host.processBlock().empty());
}

TEST_F (ProcessorTest, QueueRefusesWhatIsNotAControllerNumber)
{
    // Only 0 to 127 are accepted: -1 and 128 are dropped and 127 is kept. The transport is stopped
    // here, so the kept one goes out in the first block.
    processor.queueLearnController (-1);
    processor.queueLearnController (128);
    processor.queueLearnController (127);
    const auto out = host.processBlock();
    ASSERT_EQ (out.size(), 1u);
    EXPECT_EQ (out[0].message.getControllerNumber(), 127);
}

TEST_F (ProcessorTest, FreestyleAndTriggerFollowTheBarPhaseWhilePlaying)
{
    setMode (freestyleMode);
    host.transport.setPpqPosition (5.0);
    host.transport.play();
    host.processBlock();
    // With the default four-beat bar, ppq 5 gives 5 mod 4 = 1 beat into the bar, so 1/4 = 0.25.
    EXPECT_FLOAT_EQ (processor.getBarPhase(), 0.25f);

    setMode (triggerMode);
    host.transport.setPpqPosition (7.0);
    host.processBlock();
    // ppq 7 gives 7 mod 4 = 3, so 3/4 = 0.75.
    EXPECT_FLOAT_EQ (processor.getBarPhase(), 0.75f);

    host.transport.stop();
    host.transport.setPpqPosition (2.0);
    host.processBlock();
    // ppq 2 would give 0.5 while playing; stopped, the previous 0.75 stays.
    EXPECT_FLOAT_EQ (processor.getBarPhase(), 0.75f) << "a stopped transport leaves it where it was";
}

// Hosts that send nothing usable: the block passes, nothing plays, and a stopped transport is assumed.
TEST_F (ProcessorTest, UnusableTransportsReadAsStopped)
{
    struct Case
    {
        const char* what;
        // Each case breaks exactly one part of an otherwise playing transport.
        std::function<void (vx::test::TestHost&)> spoil;
    };

    const Case cases[] = {
        { "no play head", [] (vx::test::TestHost& h) { h.setPlayHeadPresent (false); } },
        { "no position", [] (vx::test::TestHost& h) { h.transport.setPositionAvailable (false); } },
        { "tempo 0", [] (vx::test::TestHost& h) { h.transport.setTempo (0.0); } },
        { "negative tempo", [] (vx::test::TestHost& h) { h.transport.setTempo (-120.0); } },
        { "infinite tempo", [] (vx::test::TestHost& h) { h.transport.setTempo (std::numeric_limits<double>::infinity()); } },
        { "no tempo", [] (vx::test::TestHost& h) { h.transport.withholdTempo(); } },
        { "numerator 0", [] (vx::test::TestHost& h) { h.transport.setTimeSignature (0, 4); } },
        { "denominator 0", [] (vx::test::TestHost& h) { h.transport.setTimeSignature (4, 0); } },
        { "numerator 1001", [] (vx::test::TestHost& h) { h.transport.setTimeSignature (1001, 4); } },
        { "denominator -4", [] (vx::test::TestHost& h) { h.transport.setTimeSignature (4, -4); } },
        { "NaN position", [] (vx::test::TestHost& h) { h.transport.setPpqPosition (std::nan ("")); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A fresh processor and host per case, so a spoiled transport cannot carry into the next
        // case.
        Vorlix3AudioProcessor p;
        vx::test::TestHost h (p, 44100.0, 256);
        h.setParameter ("loopMode", (float) freestyleMode);
        // ppq 1 would put the bar phase at 0.25 if the Freestyle step ran, so the 0.0 expected
        // below shows it was skipped.
        h.transport.setPpqPosition (1.0);
        h.transport.play();
        c.spoil (h);

        p.queueLearnController (30);
        const auto out = h.processBlock();
        // The queued controller goes out only when the transport reads as stopped, so its presence
        // proves the stopped treatment.
        EXPECT_EQ (out.size(), 1u) << "queued controllers go out as with a stopped transport";
        if (! out.empty())
        {
            EXPECT_EQ (out[0].message.getControllerNumber(), 30);
        }
        EXPECT_EQ (p.getBarPhase(), 0.0f) << "the Freestyle step did not run";
        EXPECT_TRUE (h.audioWasFinite());
    }
}

TEST_F (ProcessorTest, AHostWithoutATimeSignatureStillPlays)
{
    setMode (freestyleMode);
    // Without a time signature, four beats per bar are assumed: ppq 6 mod 4 = 2, so 2/4 = 0.5.
    host.transport.withholdTimeSignature();
    host.transport.setPpqPosition (6.0);
    host.transport.play();
    host.processBlock();
    EXPECT_FLOAT_EQ (processor.getBarPhase(), 0.5f);
}

TEST_F (ProcessorTest, EmptyBlocksSendNothingAndHandTheirMidiToTheNextBlock)
{
    host.transport.play();
    host.processBlock();
    processor.queueLearnController (40);
    host.transport.stop();

    host.sendMidi (noteOn (3, 50));
    // A zero-sample block emits nothing but keeps the queued controller and the note for later.
    EXPECT_TRUE (host.processBlock (0).empty());

    auto out = host.processBlock (64);
    // The next real block sends both: the controller first, then the carried note at offset 0.
    ASSERT_EQ (out.size(), 2u);
    EXPECT_TRUE (out[0].message.isController());
    EXPECT_TRUE (out[1].message.isNoteOn());
    EXPECT_EQ (out[1].offset, 0);

    // Thru switched off during an empty block: the note-off comes with the next real block.
    setThru (false);
    // The held note's note-off is not lost in the empty block; it waits for the next one with
    // samples.
    EXPECT_TRUE (host.processBlock (0).empty());

    out = host.processBlock (64);
    ASSERT_EQ (out.size(), 1u);
    EXPECT_TRUE (isNoteOff (out[0], 3, 50));
}

TEST_F (ProcessorTest, BlocksOfAnySizeAtAnyRateStayFinite)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
        for (int size : { 1, 64, 512, 1024 })
        {
            // Each rate and size pair re-prepares the host; eight note-ons with no note-offs push
            // held notes across block boundaries.
            host.prepare (rate, size);
            host.transport.play();
            for (int i = 0; i < 8; ++i)
            {
                host.sendMidi (noteOn (1, 60 + i));
                host.processBlock();
            }
        }

    // The check covers every block the host processed in all the combinations above.
    EXPECT_TRUE (host.audioWasFinite());
}

//==============================================================================
namespace
{
using vx::test::saveState;

// The whole log file is read; tests compare only the part after a snapshot to find lines written
// since.
juce::String logText() { return vx::test::logFile().loadFileAsString(); }

// Builds a chunk around any text: the magic, a little-endian length counting only the text, the
// text, and a zero byte. The total is 4 + 4 + length + 1, matching the size minus 9 checked below.
juce::MemoryBlock rawChunk (const std::string& text)
{
    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    out.writeInt ((int) text.size());
    out.write (text.data(), text.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}
} // namespace

TEST_F (ProcessorTest, StateChunkHasTheStandardXmlForm)
{
    const auto chunk = saveState (processor);
    // More than the 9 bytes of header and terminator, so some text is present.
    ASSERT_GT (chunk.getSize(), 9u);

    const auto* bytes = static_cast<const char*> (chunk.getData());
    EXPECT_EQ (juce::String (bytes, 4), "VC2!");
    // The length field excludes the 8 header bytes and the final zero: size minus 9.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) chunk.getSize() - 9);
    EXPECT_EQ (bytes[chunk.getSize() - 1], 0);

    // The text starts at byte 8 and stops before the terminator.
    const juce::String text (juce::CharPointer_UTF8 (bytes + 8), chunk.getSize() - 9);
    EXPECT_TRUE (text.startsWith ("<PluginTree ")) << text.substring (0, 80);
    // The XML is written on a single line with no newline.
    EXPECT_FALSE (text.containsChar ('\n'));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasAttribute ("preset.name"));
    EXPECT_EQ (xml->getStringAttribute ("version"), "3.0.5");
    EXPECT_EQ (xml->getStringAttribute ("ppq"), "960.0");
}

TEST_F (ProcessorTest, StateRestoresAndSavesAgainByteForByte)
{
    // Three parameters are moved off their defaults so the round trip carries real values.
    host.setParameter ("n.e", 77.0f);
    host.setParameter ("looplength", 12.0f);
    host.setParameter ("swingamount", 0.6f);
    const auto first = saveState (processor);

    Vorlix3AudioProcessor other;
    other.setStateInformation (first.getData(), (int) first.getSize());

    EXPECT_FLOAT_EQ (other.getParameterState().getRawParameterValue ("n.e")->load(), 77.0f);
    EXPECT_FLOAT_EQ (other.getParameterState().getRawParameterValue ("looplength")->load(), 12.0f);
    // The saved XML carries a preset.name attribute, but the restore does not keep it as a
    // property on the state tree.
    EXPECT_FALSE (other.getParameterState().state.hasProperty ("preset.name"));
    // Restoring and saving again gives the same bytes, so save and restore lose nothing between
    // them.
    EXPECT_EQ (saveState (other), first);
    EXPECT_TRUE (logText().contains ("Host requested to restore the plugin state\r\nPlugin state restored\r\n"));
}

// A state whose legato bounds cross (written by hand, or by an older version) is settled by the
// time the restore returns: the save that follows is the one the next save will be.
TEST_F (ProcessorTest, CrossedLegatoBoundsInAStateAreSettledWhenTheRestoreReturns)
{
    // Saving is deterministic, as the byte-for-byte test shows, so the two saveState calls give
    // the same data and size.
    auto xml = vx::StateChunk::read (saveState (processor).getData(), (int) saveState (processor).getSize());
    ASSERT_NE (xml, nullptr);
    ASSERT_NE (xml->getChildByAttribute ("id", "l.leg.low"), nullptr);
    // Low 95 and high 9 cross each other.
    xml->getChildByAttribute ("id", "l.leg.low")->setAttribute ("value", 95.0);
    xml->getChildByAttribute ("id", "l.leg.high")->setAttribute ("value", 9.0);
    juce::MemoryBlock crossed;
    vx::StateChunk::write (*xml, crossed);

    Vorlix3AudioProcessor other;
    other.setStateInformation (crossed.getData(), (int) crossed.getSize());

    // The low bound wins: the high bound is raised to 95, not the other way round.
    EXPECT_FLOAT_EQ (other.getParameterState().getRawParameterValue ("l.leg.low")->load(), 95.0f);
    EXPECT_FLOAT_EQ (other.getParameterState().getRawParameterValue ("l.leg.high")->load(), 95.0f);
}

TEST_F (ProcessorTest, AChunkWhoseLengthRunsPastTheDataStillRestores)
{
    host.setParameter ("o.7", 33.0f);
    auto chunk = saveState (processor);
    auto* bytes = static_cast<char*> (chunk.getData());
    // The length field claims 1000 bytes more than the chunk holds, yet the restore reads what is
    // there.
    const juce::uint32 tooLong = (juce::uint32) chunk.getSize() + 1000;
    std::memcpy (bytes + 4, &tooLong, 4);

    Vorlix3AudioProcessor other;
    other.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_FLOAT_EQ (other.getParameterState().getRawParameterValue ("o.7")->load(), 33.0f);
}

TEST_F (ProcessorTest, UnreadableStatesAreLoggedAndChangeNothing)
{
    const auto good = saveState (processor);
    host.setParameter ("n.d", 55.0f);
    const auto before = saveState (processor);

    // The block is taken by value, so good itself is never altered.
    auto withLength = [] (juce::MemoryBlock block, juce::uint32 length)
    {
        std::memcpy (static_cast<char*> (block.getData()) + 4, &length, 4);
        return block;
    };
    auto withMagic = [] (juce::MemoryBlock block)
    {
        static_cast<char*> (block.getData())[0] = 'X';
        return block;
    };
    auto chunkOf = [] (const juce::String& xml)
    {
        juce::MemoryBlock block;
        // Produces a correctly framed chunk, so the "another root" case fails only because of its
        // root element.
        vx::StateChunk::write (*juce::parseXML (xml), block);
        return block;
    };

    struct Case { const char* what; juce::MemoryBlock chunk; };
    // Each case fails at a different stage: size, magic, length field, XML parsing, root element,
    // DOCTYPE, nesting depth, or invalid UTF-8.
    const Case cases[] = {
        { "empty", juce::MemoryBlock() },
        { "eight bytes", juce::MemoryBlock (good.getData(), 8) },
        { "wrong magic", withMagic (good) },
        { "length 0", withLength (good, 0) },
        { "length with top bit", withLength (good, 0x80000010u) },
        { "not XML", rawChunk ("not xml at all") },
        { "unclosed XML", rawChunk ("<PluginTree ppq=\"960.0\"><PARAM") },
        { "another root", chunkOf ("<OtherTree ppq=\"960.0\"/>") },
        { "a DOCTYPE", rawChunk ("<!DOCTYPE PluginTree [<!ENTITY e SYSTEM \"/etc/passwd\">]><PluginTree ppq=\"&e;\"/>") },
        { "nested 200,000 deep", rawChunk ("<PluginTree>" + juce::String::repeatedString ("<a>", 200000).toStdString() + "</PluginTree>") },
        { "an overlong <", rawChunk ("<PluginTree ppq=\"960.0\">\xc0\xbc" "a/></PluginTree>") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto logBefore = logText();
        processor.setStateInformation (c.chunk.getData(), (int) c.chunk.getSize());

        // Comparing against before shows the non-default n.d of 55 survived the failed restore.
        EXPECT_EQ (saveState (processor), before);
        EXPECT_TRUE (logText().substring (logBefore.length()).contains ("Error loading plugin state!"));
    }
}

TEST_F (ProcessorTest, ChunksOfEveryShortSizeAndMutatedChunksNeverBreakTheState)
{
    const auto good = saveState (processor);
    host.setParameter ("n.d", 44.0f);
    const auto before = saveState (processor);

    // Every prefix of 0 to 9 bytes is refused. Even 9 bytes hold only the header and one character
    // of text.
    for (int size = 0; size <= 9; ++size)
    {
        SCOPED_TRACE (size);
        const auto logBefore = logText();
        processor.setStateInformation (good.getData(), size);
        EXPECT_EQ (saveState (processor), before);
        EXPECT_TRUE (logText().substring (logBefore.length()).contains ("Error loading plugin state!"));
    }

    // Mutations of a valid chunk: each is refused and changes nothing, or restores a state that
    // saves and restores again like any other.
    juce::Random random (1234);
    for (int round = 0; round < 200; ++round)
    {
        SCOPED_TRACE (round);
        auto mutated = good;
        auto* bytes = static_cast<juce::uint8*> (mutated.getData());
        // One to eight bytes are replaced at random positions; half the rounds also cut the size
        // to a random shorter length.
        const auto flips = 1 + random.nextInt (8);
        for (int i = 0; i < flips; ++i)
            bytes[random.nextInt ((int) mutated.getSize())] = (juce::uint8) random.nextInt (256);
        const auto size = random.nextBool() ? (int) mutated.getSize() : random.nextInt ((int) mutated.getSize());

        // Compared against the current state, not before, because an earlier round may have
        // restored a mutated state.
        const auto current = saveState (processor);
        vx::test::ScopedLogCapture log;
        processor.setStateInformation (mutated.getData(), size);

        if (log.contains ("Error loading plugin state!"))
        {
            EXPECT_EQ (saveState (processor), current);
            continue;
        }

        // Each restore must either log an error or log success; an accepted mutation must then
        // round-trip byte for byte like any saved state.
        ASSERT_TRUE (log.contains ("Plugin state restored"));
        const auto saved = saveState (processor);
        Vorlix3AudioProcessor other;
        other.setStateInformation (saved.getData(), (int) saved.getSize());
        EXPECT_EQ (saveState (other), saved);
    }
}

TEST_F (ProcessorTest, AParameterThatIsNotANumberTakesItsDefault)
{
    host.setParameter ("n.d", 44.0f);
    // The XML is read from byte 8; fromUTF8 stops at the chunk's terminating zero.
    auto xml = juce::parseXML (juce::String::fromUTF8 (static_cast<const char*> (saveState (processor).getData()) + 8));
    ASSERT_NE (xml, nullptr);
    for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
        if (param->getStringAttribute ("id") == "n.d")
            param->setAttribute ("value", "nan");

    juce::MemoryBlock chunk;
    vx::StateChunk::write (*xml, chunk);
    Vorlix3AudioProcessor other;
    other.setStateInformation (chunk.getData(), (int) chunk.getSize());

    const auto* parameter = other.getParameterState().getParameter ("n.d");
    const auto value = other.getParameterState().getRawParameterValue ("n.d")->load();
    EXPECT_TRUE (std::isfinite (value));
    // The normalised value of the restored parameter equals its default.
    EXPECT_FLOAT_EQ (parameter->convertTo0to1 (value), parameter->getDefaultValue());
}

TEST_F (ProcessorTest, AHugeLoopInTheStateRestoresLikeAnyOther)
{
    // 400,000 notes: far beyond what the generator makes, about 9 MB of text.
    vx::Sequence huge;
    for (int i = 0; i < 400000; ++i)
    {
        // Notes cycle through 36 to 95; each note-on falls on an even beat and its note-off one
        // beat later.
        huge.addEvent (MidiMessage::noteOn (1, 36 + i % 60, (juce::uint8) 90), i * 2.0);
        huge.addEvent (MidiMessage::noteOff (1, 36 + i % 60), i * 2.0 + 1.0);
    }
    // Links each note-off to its note-on before the sequence is handed over.
    huge.updateMatchedPairs();
    processor.setCurrentSequence (huge, true);
    const auto chunk = saveState (processor);
    ASSERT_GT (chunk.getSize(), 8u * 1000 * 1000);

    Vorlix3AudioProcessor other;
    vx::test::ScopedLogCapture log;
    other.setStateInformation (chunk.getData(), (int) chunk.getSize());

    EXPECT_TRUE (log.contains ("Plugin state restored"));
    // Each of the 400,000 iterations adds two events, so 800,000 must come back.
    EXPECT_EQ (other.getCurrentSequence().getNumEvents(), huge.getNumEvents());
    // Even at this size, the restored state saves to the same bytes.
    EXPECT_EQ (saveState (other), chunk);
}
