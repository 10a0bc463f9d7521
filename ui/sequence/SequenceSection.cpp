#include "ui/sequence/SequenceSection.h"
#include "core/Vorlix3AudioProcessor.h"

SequenceSection::SequenceSection (Vorlix3AudioProcessor& processor, juce::AudioProcessorValueTreeState& state)
    : parameters (state), preview (processor)
{
    // Generate is a momentary control: one rise of the parameter asks for one loop.
    generateButton.setComponentID ("generate");
    generateButton.onClick = [this]
    {
        if (auto* generate = parameters.getParameter ("generate"))
        {
            generate->beginChangeGesture();
            generate->setValueNotifyingHost (1.0f);
            generate->setValueNotifyingHost (0.0f);
            generate->endChangeGesture();
        }
    };
    addAndMakeVisible (generateButton);

    preview.setComponentID ("preview");
    addAndMakeVisible (preview);
}

void SequenceSection::resized()
{
    auto area = getLocalBounds();
    auto controls = area.removeFromTop (30);
    generateButton.setBounds (controls.removeFromLeft (120));
    area.removeFromTop (8);
    preview.setBounds (area);
}
