#include "ui/overlays/SavePresetModal.h"
#include "ui/look/VX3DigitalLookAndFeel.h"
#include "ui/look/VXPalette.h"

SavePresetModal::SavePresetModal (vx::VXPresetManager2& m) : manager (m)
{
    name.setComponentID ("name");
    name.setTextToShowWhenEmpty ("Preset name", vx::palette::hint);
    name.onTextChange = [this] { saveButton.setEnabled (name.getText().trim().isNotEmpty()); };
    name.onReturnKey = [this] { save(); };
    description.setComponentID ("description");
    description.setMultiLine (true);
    description.setReturnKeyStartsNewLine (true);
    description.setTextToShowWhenEmpty ("Description", vx::palette::hint);

    saveButton.setComponentID ("save");
    saveButton.onClick = [this] { save(); };
    cancelButton.onClick = [this] { setVisible (false); };

    for (auto* c : std::initializer_list<juce::Component*> { &name, &description, &saveButton, &cancelButton })
        addAndMakeVisible (c);
}

void SavePresetModal::open()
{
    const auto current = manager.current();
    name.setText (current.name, juce::sendNotification);
    description.setText (current.description, false);
    setAlpha (1.0f);
    setVisible (true);
    name.grabKeyboardFocus();
}

vx::VXPresetManager2::SaveResult SavePresetModal::save()
{
    const auto text = name.getText().trim();
    if (text.isEmpty())
        return vx::VXPresetManager2::SaveResult::needsName;

    const auto result = manager.save (text, description.getText());
    if (result == vx::VXPresetManager2::SaveResult::saved)
        setVisible (false);

    return result;
}

juce::Rectangle<int> SavePresetModal::panelBounds() const
{
    return getLocalBounds().withSizeKeepingCentre (420, 260);
}

void SavePresetModal::paint (juce::Graphics& g)
{
    const auto colours = VX3DigitalLookAndFeel::coloursOf (*this);
    g.fillAll (vx::palette::shade);

    const auto panel = panelBounds();
    g.setColour (colours.background);
    g.fillRect (panel);
    VX3DigitalLookAndFeel::fillFrame (g, panel, colours.raised, 2);

    g.setColour (vx::palette::text);
    g.setFont (24.0f);
    g.drawText ("Save As", panel.reduced (20, 14).removeFromTop (30), juce::Justification::centredLeft, true);
}

void SavePresetModal::resized()
{
    auto area = panelBounds().reduced (20, 14);
    area.removeFromTop (40);
    name.setBounds (area.removeFromTop (28));
    area.removeFromTop (10);
    auto buttons = area.removeFromBottom (28);
    area.removeFromBottom (10);
    description.setBounds (area);
    cancelButton.setBounds (buttons.removeFromRight (90));
    buttons.removeFromRight (10);
    saveButton.setBounds (buttons.removeFromRight (90));
}
