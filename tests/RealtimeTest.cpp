#include "AllocationCounter.h"
#include "TestSupport.h"
#include "host/VXTestInstrument.h"

#include <gtest/gtest.h>

#include <thread>

using vx::test::AllocationCounter;

namespace
{
void* volatile escape = nullptr;

/** Counts allocations inside processBlock only, from the second block on. */
struct CountingHost : vx::test::ProcessorFixture
{
    CountingHost()
    {
        host.processHook = [this] (bool entering)
        {
            if (entering && host.getNumBlocks() > 0)
                AllocationCounter::arm();
            else
                AllocationCounter::disarm();
        };
        AllocationCounter::reset();
    }
};
} // namespace

TEST (AllocationCounter, SeesAllocationsOnlyWhileArmed)
{
    VX3_REQUIRE_ALLOCATION_COUNTER();
    AllocationCounter::reset();
    {
        vx::test::ScopedAllocationCount armed;
        // Stored where the optimiser cannot see through, so no allocation is elided.
        escape = new int (3);
        delete static_cast<int*> (escape);
        escape = std::malloc (16);
        std::free (escape);
        juce::HeapBlock<char> heap (64); // JUCE allocates through malloc
        escape = heap.get();
    }
    EXPECT_EQ (AllocationCounter::count(), 3u);

    const auto before = AllocationCounter::count();
    auto unarmed = std::make_unique<int> (4);
    EXPECT_EQ (AllocationCounter::count(), before);
}

TEST (Realtime, ProcessBlockAllocatesNothingInAnyModeOrTransportState)
{
    VX3_REQUIRE_ALLOCATION_COUNTER();
    CountingHost fixture;
    auto& host = fixture.host;
    auto& processor = fixture.processor;

    host.processBlock();

    for (int mode = 0; mode < 4; ++mode)
    {
        host.setParameter ("loopMode", (float) mode);
        host.transport.play();

        for (int i = 0; i < 20; ++i)
        {
            host.sendMidi (juce::MidiMessage::noteOn (1 + i % 16, 40 + i, (juce::uint8) 90), i);
            if (i % 3 == 0)
                host.sendMidi (juce::MidiMessage::noteOff (1 + i % 16, 40 + i), 100 + i);
            if (i == 10)
                host.setParameter ("thru", 0.0f);
            if (i == 15)
            {
                host.setParameter ("thru", 1.0f);
                host.transport.stop();
            }
            host.processBlock (i % 2 == 0 ? 512 : 17);
        }

        // Message-thread side of the learn queue, then drained by the audio thread.
        processor.queueLearnController (mode + 1);
        host.processBlock();
        host.processBlock (0);
    }

    EXPECT_EQ (AllocationCounter::count(), 0u);
}

// The live players ask the note creator and the lanes for notes inside processBlock.
TEST (Realtime, ChoosingNotesAndControllerMovesAllocatesNothing)
{
    VX3_REQUIRE_ALLOCATION_COUNTER();
    vx::test::ProcessorFixture fixture;
    auto& host = fixture.host;
    for (auto* id : { "p.3", "o.5", "n.e", "n.g", "l.sq", "cc.1.c", "cc.1.g", "pitch.c", "pitch.g", "mod.c" })
        host.setParameter (id, 100.0f);
    fixture.processor.getParameterState().state.setProperty ("chord.4", "0|0|127|0|0|0|0|0|0|0|0|0|127|480", nullptr);

    int events = 0;
    AllocationCounter::reset();
    {
        vx::test::ScopedAllocationCount armed;
        for (int tick = 0; tick < 3840; tick += 240)
        {
            const auto notes = fixture.processor.getNoteCreator().createNotes (tick);
            for (int lane = 0; lane < 10; ++lane)
                fixture.processor.getLane (lane).generate (notes.first(), tick == 0, -1,
                                                           [&events] (int, const juce::MidiMessage&) { ++events; });
            events += fixture.processor.getNoteCreator().chooseVelocity() > 0 ? 0 : 1;
        }
    }

    EXPECT_GT (events, 0);
    EXPECT_EQ (AllocationCounter::count(), 0u);
}

// Hosts deliver automation on the audio thread (VST3, LV2), and reserve little room for a block's
// MIDI (JUCE's VST3 wrapper: 2048 bytes, as the test host): neither a parameter change nor a dense
// block may allocate. Ten lanes glide at every step of the shortest length, in blocks of 1024.
TEST (Realtime, AutomationAndDenseBlocksAllocateNothing)
{
    VX3_REQUIRE_ALLOCATION_COUNTER();
    vx::test::ProcessorFixture fixture;
    auto& host = fixture.host;
    auto& processor = fixture.processor;

    for (auto* lane : { "cc.1", "cc.2", "cc.3", "cc.4", "cc.5", "cc.6", "cc.7", "cc.8", "mod", "pitch" })
    {
        host.setParameter (juce::String (lane) + ".c", 127.0f);
        host.setParameter (juce::String (lane) + ".g", 127.0f);
    }
    host.setParameter ("l.dsq", 127.0f);
    host.setParameter ("looplength", 4.0f);
    host.transport.setTempo (240.0);
    host.prepare (44100.0, 1024);

    processor.setCurrentSequence (processor.getLoopGenerator().generateLoop (nullptr, 11u), true);
    ASSERT_GT (processor.getCurrentSequence().getNumEvents(), 2000);

    // Every parameter but the mode and Generate (which are set by the loop below) moves, from
    // inside the counted window, as automation on the audio thread does.
    juce::Array<juce::RangedAudioParameter*> automated;
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (ranged->getParameterID() != "loopMode" && ranged->getParameterID() != "generate")
                automated.add (ranged);

    int step = 0;
    host.processHook = [&] (bool entering)
    {
        if (! entering)
        {
            AllocationCounter::disarm();
            return;
        }

        if (host.getNumBlocks() < 2)
            return;

        AllocationCounter::arm();
        for (int i = 0; i < 8; ++i, ++step)
        {
            auto* parameter = automated[step % automated.size()];
            parameter->setValueNotifyingHost (std::fmod (parameter->getValue() + 0.37f, 1.0f));
        }
    };

    AllocationCounter::reset();
    size_t largestBlock = 0;
    host.transport.play();

    // The blocks run on a thread of their own, as a host's audio thread is not the message thread.
    std::thread audioThread ([&]
    {
        for (float mode : { 0.0f, 1.0f })
        {
            host.setParameter ("loopMode", mode);
            for (int i = 0; i < 60; ++i)
                largestBlock = std::max (largestBlock, host.processBlock().size());
        }
    });
    audioThread.join();

    host.processHook = nullptr;
    EXPECT_GT (largestBlock, 2048u / 6) << "blocks hold more MIDI than the host reserved";
    EXPECT_EQ (AllocationCounter::count(), 0u);
}

TEST (Realtime, TheSynthStageAndTheMacrosAllocateNothing)
{
    VX3_REQUIRE_ALLOCATION_COUNTER();
    CountingHost fixture;
    auto& host = fixture.host;
    auto& processor = fixture.processor;

    processor.getFormatManager().addFormat (new vx::test::TestInstrumentFormat());
    vx::test::TestInstrumentFormat::addAllTo (processor.getKnownPlugins());
    ASSERT_TRUE (processor.loadSynthByName ("VX Test Instrument"));
    ASSERT_TRUE (vx::test::runMessagesUntil ([&] { return processor.getSynthSlot().isReady(); }, 3000));
    auto* instrument = dynamic_cast<vx::test::TestInstrument*> (processor.getSynthSlot().getInstance());
    ASSERT_NE (instrument, nullptr);

    // The instrument's own allocations are its business: the count is the processor's.
    vx::test::TestInstrument::processHook = [] (bool entering) noexcept
    {
        if (entering)
            AllocationCounter::disarm();
        else
            AllocationCounter::arm();
    };

    processor.getParameterState().state.setProperty ("macroID1", 1, nullptr);
    processor.getMacros().learn (1);
    host.setParameter ("swingamount", 0.7f);
    host.transport.play();

    for (int i = 0; i < 400; ++i)
    {
        if (i % 7 == 0)
            instrument->moveParameterInNextBlock (i % 2, (float) (i % 10) / 10.0f);
        if (i % 5 == 0)
            host.setParameter ("macro1", (float) (i % 9) / 9.0f);
        host.processBlock (i % 3 == 0 ? 512 : 100);
    }

    vx::test::TestInstrument::processHook = nullptr;
    EXPECT_GT (instrument->blocksProcessed.load(), 300);
    EXPECT_EQ (processor.getMacros().getMapping (1), 0) << "learnt from the first report";
    EXPECT_EQ (AllocationCounter::count(), 0u);
}
