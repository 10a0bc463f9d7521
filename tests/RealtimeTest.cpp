#include "AllocationCounter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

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
