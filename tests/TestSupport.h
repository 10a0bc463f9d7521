#pragma once

#include "core/Vorlix3AudioProcessor.h"
#include "host/VXMessagePump.h"
#include "host/VXTestHost.h"

#include <functional>

namespace vx::test
{
/** The folder every per-user, factory and temporary path points into during the test run. */
juce::File testRoot();

/** The "Init" preset the build made, and putting it into the test run's factory folder (as the
    install does), which main does before any test. */
juce::File builtInitPreset();
void installFactoryPresets();

/** What a program run by a test printed (standard output and error) and how it ended. */
struct ProgramRun
{
    int exitCode = -1;
    juce::String output;
};

/** Runs a built program (the first item is its path) to its end; -1 when it could not start. */
ProgramRun runProgram (const juce::StringArray& command, int timeoutMs = 60000);

/** The log file of the test run. */
juce::File logFile();

/** The values of the "loopMode" parameter. */
constexpr int loopMode = 0, freestyleMode = 1, triggerMode = 2, offMode = 3;

/** A processor's state as a host saves it. */
inline juce::MemoryBlock saveState (juce::AudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}


/** Collects what is logged while it lives, instead of the log file. */
struct ScopedLogCapture : juce::Logger
{
    ScopedLogCapture() : previous (juce::Logger::getCurrentLogger()) { juce::Logger::setCurrentLogger (this); }
    ~ScopedLogCapture() override { juce::Logger::setCurrentLogger (previous); }

    void logMessage (const juce::String& message) override
    {
        const juce::ScopedLock sl (lock);
        lines.add (message);
    }

    juce::StringArray getLines() const
    {
        const juce::ScopedLock sl (lock);
        return lines;
    }

    bool contains (const juce::String& line) const { return getLines().contains (line); }

private:
    juce::Logger* previous;
    juce::CriticalSection lock;
    juce::StringArray lines;
};

/** Moves the factory presets out of sight while it lives (and back afterwards), so that a processor
    made meanwhile keeps the parameter defaults: what a host sees before "Init" is loaded. */
struct ScopedFactoryPresetsHidden
{
    ScopedFactoryPresetsHidden();
    ~ScopedFactoryPresetsHidden();
};

/** A processor as a host makes it (it starts from the factory "Init") and a host around it. */
struct ProcessorFixture
{
    Vorlix3AudioProcessor processor;
    TestHost host { processor, 48000.0, 512 };
};

/** A processor that starts from the parameter defaults and the tree's fixed properties, for tests
    of the engine's mechanics against the documented defaults. */
struct DefaultsProcessorFixture : private ScopedFactoryPresetsHidden
{
    Vorlix3AudioProcessor processor;
    TestHost host { processor, 48000.0, 512 };
};

/** The first component of a type below a root (depth first) that matches; nullptr when none does. */
template <typename Type>
Type* findDescendant (juce::Component& root, const std::function<bool (Type&)>& matches = nullptr)
{
    for (auto* child : root.getChildren())
    {
        if (auto* found = dynamic_cast<Type*> (child); found != nullptr && (matches == nullptr || matches (*found)))
            return found;
        if (auto* found = findDescendant<Type> (*child, matches))
            return found;
    }
    return nullptr;
}

/** Counts the presses of Generate that reach its parameter. */
struct GeneratePresses : juce::AudioProcessorParameter::Listener
{
    explicit GeneratePresses (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~GeneratePresses() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float value) override { presses += value > 0.5f ? 1 : 0; }
    void parameterGestureChanged (int, bool) override {}

    juce::AudioProcessorParameter& parameter;
    int presses = 0;
};

/** Events of a list that are MIDI note-ons, note-offs, controllers and so on, for short assertions. */
std::vector<EmittedEvent> noteOffsIn (const std::vector<EmittedEvent>&);
std::vector<EmittedEvent> noteOnsIn (const std::vector<EmittedEvent>&);
} // namespace vx::test
