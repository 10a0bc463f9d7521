/*
 * Passes finished loops from the generation thread to the message thread under one lock, with an
 * epoch counter deciding which of them are still wanted. It also holds large retired loops so that
 * they are freed on the generation thread. The generation thread calls runStarting and then offer.
 * The message thread calls takeWaiting and retire. startNewEpoch may run on any thread.
 */
#include "core/VXLoopHandOver.h"

namespace vx
{
LoopHandOver::PreparedLoop LoopHandOver::prepare (Sequence sequence, bool addToHistory)
{
    PreparedLoop loop;
    loop.text = sequenceToText (sequence);
    loop.playerLoop = LoopPlayer::makeLoop (sequence);
    if (addToHistory)
        loop.historyCopy = copySequence (sequence);
    // Swapped in last, because the text, the player loop and the history copy above all read it.
    loop.sequence.swapWith (sequence);
    return loop;
}

void LoopHandOver::startNewEpoch()
{
    const juce::ScopedLock sl (lock);
    ++epoch;
    waiting.clear();
}

void LoopHandOver::runStarting()
{
    runEpoch = epoch.load();
    freeRetired();
}

bool LoopHandOver::offer (Sequence sequence)
{
    // Everything that takes time is done here, on the generation thread.
    auto loop = prepare (std::move (sequence), true);
    loop.epoch = runEpoch;

    const juce::ScopedLock sl (lock);
    // This check is made under the same lock that startNewEpoch holds while it bumps the epoch and
    // clears waiting. A stale loop therefore cannot slip in between the check and the push.
    if (loop.epoch != epoch.load())
        return false;

    waiting.push_back (std::move (loop));
    return true;
}

std::vector<LoopHandOver::PreparedLoop> LoopHandOver::takeWaiting()
{
    std::vector<PreparedLoop> loops;
    {
        const juce::ScopedLock sl (lock);
        loops.swap (waiting);
    }

    // The epoch is read after the lock is let go. An epoch begun after the swap still drops these
    // loops.
    const auto current = epoch.load();
    loops.erase (std::remove_if (loops.begin(), loops.end(), [current] (const PreparedLoop& l) { return l.epoch != current; }),
                 loops.end());
    return loops;
}

void LoopHandOver::retire (PreparedLoop loop)
{
    constexpr int smallLoopEvents = 20000;
    // Small loops return here and are destroyed with the parameter. Only loops of 20000 events or
    // more are kept for later.
    if (loop.sequence.getNumEvents() < smallLoopEvents && loop.historyCopy.getNumEvents() < smallLoopEvents)
        return; // freed here and now

    std::vector<PreparedLoop> freeNow;
    {
        const juce::ScopedLock sl (lock);
        retired.push_back (std::move (loop));

        // Without a generation thread to free them (loading presets again and again), a few at most wait.
        if (retired.size() > 2)
            freeNow.swap (retired);
    }
}

void LoopHandOver::freeRetired()
{
    std::vector<PreparedLoop> toFree;
    {
        const juce::ScopedLock sl (lock);
        // The loops are swapped out under the lock and freed when toFree leaves scope, after the
        // lock is released.
        toFree.swap (retired);
    }
}
} // namespace vx
