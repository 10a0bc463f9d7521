#include "core/VXInstanceLifetime.h"

namespace vx
{
void InstanceLifetime::holdMessageThread()
{
    if (lock != nullptr)
        return;

    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager == nullptr || juce::MessageManager::existsAndIsLockedByCurrentThread())
        return;

    auto held = std::make_unique<juce::MessageManager::Lock>();

    // Fails only when the message thread is shutting down and takes no more messages.
    if (held->tryEnter())
        lock = std::move (held);
}

// The lock's own destructor lets the message thread go.
InstanceLifetime::~InstanceLifetime() = default;
} // namespace vx
