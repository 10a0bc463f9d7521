#include "core/VXStateExchange.h"

namespace vx
{
void StateExchange::postRestore (State restored)
{
    const juce::ScopedLock sl (lock);
    pendingRestore = std::move (restored);
    ++postedRestores;
}

std::optional<StateExchange::State> StateExchange::nextRestore()
{
    const juce::ScopedLock sl (lock);
    if (! pendingRestore.has_value() || handedOutRestore == postedRestores)
        return {};

    handedOutRestore = postedRestores;
    // A copy: the one handed out becomes the live tree, which only the message thread may read.
    return State { pendingRestore->tree.createCopy(), pendingRestore->presetName };
}

void StateExchange::refresh (const juce::ValueTree& copyOfTree, const juce::String& presetName)
{
    changed = false;
    const juce::ScopedLock sl (lock);
    snapshot = { copyOfTree, presetName };

    // A restore posted after the one handed out still waits.
    if (handedOutRestore == postedRestores)
        pendingRestore.reset();
}

StateExchange::State StateExchange::stateToSave() const
{
    const juce::ScopedLock sl (lock);
    const bool pending = pendingRestore.has_value();
    const auto& source = pending ? *pendingRestore : snapshot;
    return { source.tree.createCopy(), source.presetName, pending };
}
} // namespace vx
