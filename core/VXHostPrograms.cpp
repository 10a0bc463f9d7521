#include "core/VXHostPrograms.h"

namespace vx
{
HostPrograms::HostPrograms (VXPresetManager2& p) : presets (p) {}

HostPrograms::~HostPrograms()
{
    cancelPendingUpdate();
}

int HostPrograms::getNumPrograms() const { return juce::jmax (1, presets.count()); }
int HostPrograms::getCurrentProgram() const { return presets.current().index; }

juce::String HostPrograms::getProgramName (int index) const
{
    const auto info = presets.presetAt (index);
    return info.isEmpty() ? juce::String ("Preset Error") : info.name;
}

void HostPrograms::stateRestoreStarted() noexcept
{
    lastStateRestoreTime = juce::Time::getMillisecondCounter();

    // A program asked for before the restore must not replace the state restored after it.
    pendingProgram = noPendingProgram;
}

void HostPrograms::setCurrentProgram (int index)
{
    juce::Logger::writeToLog ("Host requested we load preset number " + juce::String (index));

    if (juce::Time::getMillisecondCounter() - lastStateRestoreTime.load() < guardMs)
    {
        juce::Logger::writeToLog ("Ignoring host's request to load preset");
        return;
    }

    // The state tree is the message thread's: a program chosen from another thread loads there.
    if (! juce::MessageManager::existsAndIsCurrentThread())
    {
        pendingProgram = index;
        triggerAsyncUpdate();
        return;
    }

    presets.load (index);
}

void HostPrograms::loadPendingProgram()
{
    if (const auto program = pendingProgram.exchange (noPendingProgram); program != noPendingProgram)
        presets.load (program);
}
} // namespace vx
