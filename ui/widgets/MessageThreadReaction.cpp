/*
 * On the message thread, request cancels any queued run before running now, so an earlier request
 * from another thread does not repeat it; the destructor cancels too.
 */
#include "ui/widgets/MessageThreadReaction.h"

MessageThreadReaction::MessageThreadReaction (std::function<void()> reactionToRun) : reaction (std::move (reactionToRun))
{
}

MessageThreadReaction::~MessageThreadReaction()
{
    cancelPendingUpdate();
}

void MessageThreadReaction::request()
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        cancelPendingUpdate();
        reaction();
        return;
    }

    triggerAsyncUpdate();
}

void MessageThreadReaction::handleAsyncUpdate()
{
    reaction();
}
