#pragma once

#include <juce_events/juce_events.h>

#include <functional>

/** Runs a component's reaction to a parameter or tree change on the message thread, whatever thread
    the change came from: at once when asked there, otherwise with the next turn of the message loop.
    Asking from another thread only posts; it never waits for the message thread, so the audio
    thread and host threads may ask. Several requests before the reaction runs make one run.
    Made and destroyed on the message thread. */
class MessageThreadReaction : private juce::AsyncUpdater
{
public:
    explicit MessageThreadReaction (std::function<void()> reactionToRun);
    ~MessageThreadReaction() override;

    /** Any thread. */
    void request();

private:
    void handleAsyncUpdate() override;

    std::function<void()> reaction;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MessageThreadReaction)
};
