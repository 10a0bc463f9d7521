#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

namespace vx
{
/** Hands the plug-in state between the message thread, which owns the state tree, and host
    threads that save or restore it.

    A restore on a host thread is parsed there and posted here; the message thread replaces the
    tree with it. Until it has, a save returns the posted state. For saves on host threads the
    message thread keeps a copy of the tree, refreshed after every change, so a host thread never
    reads the live tree while the message thread writes it. */
class StateExchange
{
public:
    struct State
    {
        juce::ValueTree tree;
        juce::String presetName;
        bool isPendingRestore = false;
    };

    /** A host thread's restore, waiting for the message thread (a newer one replaces it). */
    void postRestore (State restored);

    /** The waiting restore, if any, for the message thread to apply. Saves keep returning it until
        the refresh that follows the restore. */
    std::optional<State> nextRestore();

    /** Message thread: the tree changed; the copy is refreshed at the next refresh call. */
    void markChanged() noexcept { changed = true; }
    bool needsRefresh() const noexcept { return changed.load(); }

    /** Takes a copy of the tree; a restore handed out by nextRestore is now in it. */
    void refresh (const juce::ValueTree& copyOfTree, const juce::String& presetName);

    /** What a save from a host thread stores: the waiting restore, else the copy of the tree (its
        own deep copy, for the caller to change). */
    State stateToSave() const;

private:
    juce::CriticalSection lock;
    std::optional<State> pendingRestore;
    juce::uint32 postedRestores = 0, handedOutRestore = 0;
    State snapshot;
    std::atomic<bool> changed { true };
};
} // namespace vx
