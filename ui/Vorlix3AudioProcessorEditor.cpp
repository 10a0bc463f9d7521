#include "ui/Vorlix3AudioProcessorEditor.h"
#include "core/Vorlix3AudioProcessor.h"

Vorlix3AudioProcessorEditor::Vorlix3AudioProcessorEditor (Vorlix3AudioProcessor& p,
                                                          juce::AudioProcessorValueTreeState& state)
    : AudioProcessorEditor (p), processor (p), parameters (state)
{
    // The shared overlay is the topmost child; it shows itself when a toast arrives.
    addChildComponent (toasts.get());
    toasts->setVisible (toasts->getNumToasts() > 0);

    setResizable (false, false);
    setSize (editorWidth, fullHeight);
}

Vorlix3AudioProcessorEditor::~Vorlix3AudioProcessorEditor()
{
    removeChildComponent (&toasts.get());
}

void Vorlix3AudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour::fromString ("#ff1d1d1d"));
    g.setColour (juce::Colours::white);
    g.setFont (28.0f);
    g.drawText (processor.getName(), getLocalBounds().removeFromTop (getHeight() / 2), juce::Justification::centredBottom);
    g.setFont (16.0f);
    g.setColour (juce::Colours::grey);
    g.drawText ("Version " JucePlugin_VersionString, getLocalBounds().withTrimmedTop (getHeight() / 2 + 8),
                juce::Justification::centredTop);
}

void Vorlix3AudioProcessorEditor::resized()
{
    toasts->setBounds (getLocalBounds());
}
