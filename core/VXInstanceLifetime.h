#pragma once

#include <juce_events/juce_events.h>

#include <memory>

namespace vx
{
/** Synchronises the start and the end of an instance with the message thread.

    Hosts create and delete instances on threads of their own while the plug-in's message thread
    keeps running (JUCE's LV2 client does). A timer or async update started by one member could then
    run on the message thread while later members are still being built; and neither
    cancelPendingUpdate, stopTimer nor removeListener waits for a callback that has already begun.

    The owner derives from this class first, so it is built first and goes last. Its constructor
    parks the message thread outside any callback until the owner's constructor calls
    releaseMessageThread() at its end. The owner's destructor calls holdMessageThread() once the
    threads of its own have stopped: the message thread stays parked until this object goes, after
    every member and every other base, so nothing it uses is destroyed under it.

    On the message thread, or on a thread that already holds its lock (JUCE's VST3 wrapper deletes
    under it), there is nothing to wait for. */
class InstanceLifetime
{
public:
    InstanceLifetime() { holdMessageThread(); }
    ~InstanceLifetime();

    /** Waits until the message thread has left its current callback and keeps it from starting
        another until this object is destroyed. Call holding no lock the message thread may take. */
    void holdMessageThread();

    /** Lets the message thread run again. */
    void releaseMessageThread() noexcept { lock.reset(); }

private:
    std::unique_ptr<juce::MessageManager::Lock> lock;

    JUCE_DECLARE_NON_COPYABLE (InstanceLifetime)
};
} // namespace vx
