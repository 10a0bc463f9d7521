#pragma once

#include "presets/VXPresetManager2.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Save As: asks for a name and a description and saves the state as a new user preset. It hides
    itself when saved or cancelled. */
class SavePresetModal : public juce::Component
{
public:
    explicit SavePresetModal (vx::VXPresetManager2&);

    /** Shows the dialog with the current preset's name and description filled in. */
    void open();

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Saves with what the fields hold; an empty name saves nothing. */
    vx::VXPresetManager2::SaveResult save();

private:
    juce::Rectangle<int> panelBounds() const;

    vx::VXPresetManager2& manager;
    juce::TextEditor name, description;
    juce::TextButton saveButton { "Save" }, cancelButton { "Cancel" };
};
