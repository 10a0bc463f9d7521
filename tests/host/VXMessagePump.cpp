/*
 * Pumps the framework's message queue on the calling thread; both loops ask for the next message
 * without waiting, so an empty queue ends runPendingMessages and makes runMessagesUntil sleep a
 * millisecond.
 */
#include "host/VXMessagePump.h"

#include <juce_events/juce_events.h>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace vx::test
{
void runPendingMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true)) {}
}

bool runMessagesUntil (const std::function<bool()>& done, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }

    return true;
}
} // namespace vx::test
