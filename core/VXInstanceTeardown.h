#pragma once

#include <juce_events/juce_events.h>

#include <memory>

namespace vx
{
/** Synchronises the end of an instance with the message thread.

    Hosts delete instances on threads of their own while the plug-in's message thread keeps running
    (JUCE's LV2 client does), and neither cancelPendingUpdate, stopTimer nor removeListener waits
    for a callback that has already begun. The owner's destructor calls holdMessageThread() once the
    threads of its own have stopped: from then on the message thread is parked outside any callback
    until this object goes. The owner derives from it first, so it goes last, after every member
    and every other base: nothing the message thread uses is destroyed under it.

    On the message thread, or on a thread that already holds its lock (JUCE's VST3 wrapper deletes
    under it), there is nothing to wait for. */
class InstanceTeardown
{
public:
    InstanceTeardown() = default;
    ~InstanceTeardown();

    /** Waits until the message thread has left its current callback and keeps it from starting
        another until this object is destroyed. Call holding no lock the message thread may take. */
    void holdMessageThread();

private:
    std::unique_ptr<juce::MessageManager::Lock> lock;

    JUCE_DECLARE_NON_COPYABLE (InstanceTeardown)
};
} // namespace vx
