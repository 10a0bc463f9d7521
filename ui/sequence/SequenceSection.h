#pragma once

#include "ui/sequence/LoopPreview.h"

#include <juce_audio_processors/juce_audio_processors.h>

class Vorlix3AudioProcessor;

/** The Sequence section: Generate and the loop that plays. */
class SequenceSection : public juce::Component
{
public:
    SequenceSection (Vorlix3AudioProcessor&, juce::AudioProcessorValueTreeState&);

    void resized() override;

private:
    juce::AudioProcessorValueTreeState& parameters;
    juce::TextButton generateButton { "Generate" };
    LoopPreview preview;
};
