#include "core/VXStateExchange.h"

namespace vx
{
void StateExchange::postRestore (State restored)
{
    const juce::ScopedLock sl (lock);
    pendingRestore = std::move (restored);
}

std::optional<StateExchange::State> StateExchange::takeRestore()
{
    const juce::ScopedLock sl (lock);
    std::optional<State> taken;
    taken.swap (pendingRestore);
    return taken;
}

void StateExchange::refresh (const juce::ValueTree& copyOfTree, const juce::String& presetName)
{
    changed = false;
    const juce::ScopedLock sl (lock);
    snapshot = { copyOfTree, presetName };
}

StateExchange::State StateExchange::stateToSave() const
{
    const juce::ScopedLock sl (lock);
    const bool pending = pendingRestore.has_value();
    const auto& source = pending ? *pendingRestore : snapshot;
    return { source.tree.createCopy(), source.presetName, pending };
}
} // namespace vx
