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

    modeBox.setComponentID ("mode");
    modeBox.addItemList (processor.getModeNames(), 1);
    addAndMakeVisible (modeBox);
    modeAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (parameters, "loopMode", modeBox);

    preview.setComponentID ("preview");
    addAndMakeVisible (preview);
}

void SequenceSection::resized()
{
    auto area = getLocalBounds();
    auto controls = area.removeFromTop (30);
    generateButton.setBounds (controls.removeFromLeft (120));
    controls.removeFromLeft (10);
    modeBox.setBounds (controls.removeFromLeft (140));
    area.removeFromTop (8);
    preview.setBounds (area);
}
