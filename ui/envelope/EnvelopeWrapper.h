#pragma once

#include "ui/envelope/DrawableEnvelope.h"
#include "ui/widgets/MessageThreadReaction.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** Keeps one curve's envelope editor and its two root properties in step: a finished edit stores
    the weights and the nodes (prefix + ".w", prefix + ".n"), and a new ".n" in the tree (a preset,
    a restored state) redraws the editor without touching the stored weights. A change made on
    another thread (a host restoring its project) is read on the message thread. */
class EnvelopeWrapper : public juce::Component,
                        public juce::ChangeListener,
                        public juce::ChangeBroadcaster,
                        public juce::ValueTree::Listener
{
public:
    EnvelopeWrapper (juce::AudioProcessorValueTreeState&, const juce::String& prefix);
    ~EnvelopeWrapper() override;

    DrawableEnvelope& getEnvelope() noexcept { return envelope; }
    const juce::String& getPrefix() const noexcept { return prefix; }

    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void valueTreeRedirected (juce::ValueTree&) override;

private:
    void readNodes();

    juce::AudioProcessorValueTreeState& state;
    juce::String prefix;
    juce::Identifier nodesId, weightsId;
    DrawableEnvelope envelope;
    MessageThreadReaction nodesChanged { [this] { readNodes(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnvelopeWrapper)
};
