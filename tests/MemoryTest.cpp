// What one more instance costs: a project holds one per track.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <malloc.h>

namespace
{
std::size_t heapInUse()
{
    malloc_trim (0);
    return mallinfo2().uordblks;
}
} // namespace

TEST (Memory, OnePreparedProcessorKeepsItsHeapSmall)
{
    // The first instance sets up what every instance shares (the log, the toast overlay, fonts).
    vx::test::ProcessorFixture first;
    first.host.processBlock();
    vx::test::runPendingMessages();

    const auto before = heapInUse();
    std::size_t used = 0;
    {
        vx::test::ProcessorFixture second;
        second.host.prepare (48000.0, 1024);
        second.host.transport.play();
        second.host.processBlock();
        vx::test::runPendingMessages();
        used = heapInUse() - before;
    }

    const auto megabytes = (double) used / (1024.0 * 1024.0);
    RecordProperty ("heapMB", juce::String (megabytes, 2).toStdString());
    std::cout << "heap of one further prepared processor: " << megabytes << " MB\n";

    // The VST3 wrapper adds about 1.7 MB of its own; a further instance should stay under 3 MB.
    EXPECT_LT (megabytes, 1.2);
}
