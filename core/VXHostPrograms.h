#pragma once

#include "presets/VXPresetManager2.h"

#include <atomic>

namespace vx
{
/** The host's programs: one per listed preset. A program change right after a state restore is
    ignored (hosts send the program they remember on top of a state that holds the user's edits),
    and one that comes from a thread other than the message thread loads there. */
class HostPrograms : private juce::AsyncUpdater
{
public:
    static constexpr juce::uint32 guardMs = 1500;

    explicit HostPrograms (VXPresetManager2& presets);
    ~HostPrograms() override;

    int getNumPrograms() const;
    int getCurrentProgram() const;
    juce::String getProgramName (int index) const;
    void setCurrentProgram (int index);

    /** Starts the guard: called as a restore begins. */
    void stateRestoreStarted() noexcept;

    /** A program waiting for the message thread loads now. */
    void loadPendingProgram();

private:
    void handleAsyncUpdate() override { loadPendingProgram(); }

    VXPresetManager2& presets;
    std::atomic<juce::uint32> lastStateRestoreTime { 0 };

    static constexpr int noPendingProgram = std::numeric_limits<int>::min();
    std::atomic<int> pendingProgram { noPendingProgram };
};
} // namespace vx
