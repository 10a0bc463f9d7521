#pragma once

#include <functional>

namespace vx::test
{
/** Runs queued messages (async callbacks, timers, change messages) on the calling thread, which
    must be the message thread, for up to the given time, returning as soon as done() holds. */
bool runMessagesUntil (const std::function<bool()>& done, int timeoutMs = 2000);

/** Runs the messages that are queued now. */
void runPendingMessages();
} // namespace vx::test
