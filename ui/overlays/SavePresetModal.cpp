/*
 * Shows a Save As dialog over a dimmed editor and saves the state as a user preset through the
 * manager. `open()` fills the fields from the current preset. Save, or Return in the name field,
 * runs `save()`, which checks the name and may ask through an inline alert shown over this
 * component before `write()`. `close()` clears the fields, hides the dialog and calls `onClose`.
 * It is reached through Cancel, Escape, a click beside the box, or a save that worked.
 */
#include "ui/overlays/SavePresetModal.h"
#include "ui/look/VXPalette.h"
#include "ui/look/VXRectangles.h"
#include "ui/overlays/InlineAlert.h"

namespace
{
constexpr int boxMargin = 10, labelHeight = 20;
constexpr float saveTitleHeight = 20.0f, labelFontHeight = 18.0f;
} // namespace

SavePresetModal::SavePresetModal (vx::VXPresetManager2& m) : manager (m)
{
    setWantsKeyboardFocus (true);

    for (auto* label : { &nameLabel, &descriptionLabel })
    {
        label->setColour (juce::Label::textColourId, vx::palette::text);
        label->setFont (juce::Font (labelFontHeight));
        addAndMakeVisible (label);
    }

    name.setComponentID ("name");
    name.setMultiLine (false);
    // Return saves only from the name field; in the description it starts a new line.
    name.onReturnKey = [this] { save(); };
    description.setComponentID ("description");
    description.setMultiLine (true);
    description.setReturnKeyStartsNewLine (true);

    for (auto* field : { &name, &description })
    {
        field->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
        // Escape closes from either field, since a focused editor would otherwise keep the key
        // from `keyPressed`.
        field->onEscapeKey = [this] { close(); };
        addAndMakeVisible (field);
    }

    cancelButton.setComponentID ("cancel");
    saveButton.setComponentID ("save");
    for (auto* button : { &cancelButton, &saveButton })
    {
        button->addListener (this);
        addAndMakeVisible (button);
    }
}

SavePresetModal::~SavePresetModal()
{
    cancelButton.removeListener (this);
    saveButton.removeListener (this);
}

void SavePresetModal::open()
{
    // The current preset as a proposal: saved as it stands it replaces that preset, description
    // and all; the name is selected, so typing a new one replaces it.
    const auto current = manager.current();
    name.setText (current.name, false);
    description.setText (current.description, false);
    // Opacity is set back to full on each opening.
    setAlpha (1.0f);
    setVisible (true);

    // Focus can only be grabbed once the dialog is on screen. The selection is made either way.
    if (isShowing())
        name.grabKeyboardFocus();

    name.selectAll();
}

void SavePresetModal::close()
{
    name.clear();
    description.clear();
    setVisible (false);

    if (onClose)
        onClose();
}

void SavePresetModal::buttonClicked (juce::Button* button)
{
    if (button == &cancelButton)
        close();
    else if (button == &saveButton)
        save();
}

void SavePresetModal::save()
{
    // Surrounding spaces are dropped, so "  Pad " is saved and checked as "Pad".
    const auto trimmed = name.getText().trim();

    if (trimmed.isEmpty())
    {
        // An empty name only gets an alert with no callback; nothing is saved.
        InlineAlert::show (*this, "Fields Required", "Presets require a name.", { "OK" });
        return;
    }

    if (manager.wouldOverwrite (trimmed))
    {
        // With this dialog as owner, the answer is ignored if the dialog is deleted first. Only
        // "Replace" (button 0) saves; "Cancel" (1) and an unanswered box (-1) do nothing.
        InlineAlert::show (*this, "Replace Preset", "A user preset named \"" + trimmed + "\" exists already. Replace it?",
                               { "Replace", "Cancel" }, this, [this, trimmed] (int button)
                               {
                                   if (button == 0)
                                       write (trimmed);
                               });
        return;
    }

    write (trimmed);
}

void SavePresetModal::write (const juce::String& presetName)
{
    // The manager stores the hosted instrument's state first, and shows the outcome as a toast.
    if (manager.save (presetName, description.getText()) == vx::VXPresetManager2::SaveResult::saved)
        close();
}

SavePresetModal::Layout SavePresetModal::layOut (int width, int height)
{
    Layout l;
    // The box covers the middle half in each direction. In an 800 × 600 dialog it is (200, 150,
    // 400, 300), and its inner area after the 10 px margin is 380 × 280.
    l.box = { width / 4, height / 4, width / 2, height / 2 };

    // Split by percent into a title row, a field area and a button row. The field area is split
    // 20/80 between name and description, and each part gives its top 20 px to its label.
    const auto rows = vx::splitRowsByPercent (l.box.reduced (boxMargin), { 10, 80, 10 });
    l.title = rows[0];

    const auto fields = vx::splitRowsByPercent (rows[1], { 20, 80 });
    auto nameArea = fields[0], descriptionArea = fields[1];
    l.nameLabel = nameArea.removeFromTop (labelHeight);
    l.name = nameArea;
    l.descriptionLabel = descriptionArea.removeFromTop (labelHeight);
    l.description = descriptionArea;

    const auto buttons = vx::splitColumnsEvenly (rows[2], 2);
    l.cancel = buttons[0];
    l.save = buttons[1];
    return l;
}

void SavePresetModal::resized()
{
    const auto l = layOut (getWidth(), getHeight());
    box = l.box;
    titleArea = l.title;
    nameLabel.setBounds (l.nameLabel);
    name.setBounds (l.name);
    descriptionLabel.setBounds (l.descriptionLabel);
    description.setBounds (l.description);
    cancelButton.setBounds (l.cancel);
    saveButton.setBounds (l.save);

    // An open alert is a child of this component, so it is centred again whenever the dialog
    // changes size.
    if (auto* alert = InlineAlert::find (*this))
        alert->setCentrePosition (getLocalBounds().getCentre());
}

void SavePresetModal::paint (juce::Graphics& g)
{
    // The shade fills the whole component; only `box` gets the solid background.
    g.fillAll (vx::palette::dialogShade);
    g.setColour (vx::palette::background);
    g.fillRect (box);

    g.setColour (vx::palette::text);
    g.setFont (saveTitleHeight);
    g.drawText ("Save Preset", titleArea, juce::Justification::centred, true);
}

bool SavePresetModal::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        close();
        return true;
    }

    return false;
}

void SavePresetModal::mouseDown (const juce::MouseEvent& event)
{
    // A click on the dimmed editor beside the box cancels.
    if (isEnabled() && ! box.contains (event.getPosition()))
        close();
}
