#include "ui/Vorlix3AudioProcessorEditor.h"
#include "core/Vorlix3AudioProcessor.h"

Vorlix3AudioProcessorEditor::Vorlix3AudioProcessorEditor (Vorlix3AudioProcessor& p,
                                                          juce::AudioProcessorValueTreeState& state)
    : AudioProcessorEditor (p), processor (p), parameters (state)
{
    if (auto* transport = processor.getStandaloneTransport())
    {
        transportBar = std::make_unique<TransportBar> (*transport);
        addAndMakeVisible (*transportBar);
        setWantsKeyboardFocus (true);
    }

    // Generate is a momentary control: one rise of the parameter asks for one loop.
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

    modeBox.addItemList (processor.getModeNames(), 1);
    addAndMakeVisible (modeBox);
    modeAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (parameters, "loopMode", modeBox);

    addAndMakeVisible (preview);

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
    g.setFont (26.0f);
    g.drawText (processor.getName(), 20, transportBar != nullptr ? 50 : 14, 300, 34, juce::Justification::centredLeft);
    g.setFont (14.0f);
    g.setColour (juce::Colours::grey);
    g.drawText ("Version " JucePlugin_VersionString, 20, transportBar != nullptr ? 82 : 46, 300, 20, juce::Justification::centredLeft);
}

void Vorlix3AudioProcessorEditor::resized()
{
    auto area = getLocalBounds();

    if (transportBar != nullptr)
        transportBar->setBounds (area.removeFromTop (36));

    auto header = area.removeFromTop (80).reduced (20, 20);
    generateButton.setBounds (header.removeFromRight (120));
    header.removeFromRight (10);
    modeBox.setBounds (header.removeFromRight (140));

    preview.setBounds (area.reduced (20));
    toasts->setBounds (getLocalBounds());
}

bool Vorlix3AudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    if (auto* transport = processor.getStandaloneTransport(); transport != nullptr && key == juce::KeyPress::spaceKey)
    {
        transport->togglePlaying();
        return true;
    }

    return false;
}
