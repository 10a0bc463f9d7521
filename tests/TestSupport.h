#pragma once

#include "core/Vorlix3AudioProcessor.h"
#include "host/VXTestHost.h"

#include <functional>

namespace vx::test
{
/** The folder every per-user, factory and temporary path points into during the test run. */
juce::File testRoot();

/** The log file of the test run. */
juce::File logFile();

/** Runs queued messages (async callbacks, change messages) for up to the given time, returning as
    soon as done() holds. */
bool runMessagesUntil (const std::function<bool()>& done, int timeoutMs = 2000);
void runPendingMessages();

/** A processor and a host around it, as most processor tests need. */
struct ProcessorFixture
{
    Vorlix3AudioProcessor processor;
    TestHost host { processor, 48000.0, 512 };
};

/** Events of a list that are MIDI note-ons, note-offs, controllers and so on, for short assertions. */
std::vector<EmittedEvent> noteOffsIn (const std::vector<EmittedEvent>&);
std::vector<EmittedEvent> noteOnsIn (const std::vector<EmittedEvent>&);
} // namespace vx::test
