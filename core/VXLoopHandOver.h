#pragma once

#include "engine/VXSequence.h"
#include "playback/LoopPlayer.h"

#include <atomic>
#include <vector>

namespace vx
{
/** Carries finished loops from the generation thread to the message thread, and loops that were
    current back to the generation thread to be freed (a large one takes the message thread tens of
    milliseconds to free).

    A restore, a preset load or a sequence set by hand starts a new epoch: loops whose run began
    before it were built from the old settings and are dropped. */
class LoopHandOver
{
public:
    /** A loop made ready to become current: its text, its history copy and the loop player's form
        are built where it was made, so the message thread only swaps them in. */
    struct PreparedLoop
    {
        Sequence sequence, historyCopy;
        juce::String text;
        std::shared_ptr<const LoopPlayer::Loop> playerLoop;
        juce::uint32 epoch = 0;
    };

    static PreparedLoop prepare (Sequence sequence, bool addToHistory);

    /** Drops every loop waiting and every loop whose run has begun. Any thread. */
    void startNewEpoch();

    /** Generation thread, as a run begins: the run belongs to the epoch of now. */
    void runStarting();

    /** Generation thread: offers a finished loop; false when its run began before the epoch. */
    bool offer (Sequence sequence);

    /** Message thread: the loops waiting that belong to the current epoch, oldest first. */
    std::vector<PreparedLoop> takeWaiting();

    /** Message thread: what was current before, to be freed on the generation thread. */
    void retire (PreparedLoop loop);

    /** Generation thread (or whoever may take the time): frees the retired loops. */
    void freeRetired();

private:
    juce::CriticalSection lock;
    std::vector<PreparedLoop> waiting, retired;
    std::atomic<juce::uint32> epoch { 0 };
    juce::uint32 runEpoch = 0; // generation thread
};
} // namespace vx
