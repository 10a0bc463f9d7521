#pragma once

#include "presets/VXPresetManager2.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The list of presets the preset name opens below the top bar; a click loads one. */
class PresetBrowser : public juce::Component,
                      private juce::ListBoxModel
{
public:
    explicit PresetBrowser (vx::VXPresetManager2&);

    /** Reads the manager's list again (when the browser opens). */
    void refresh();

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;

    vx::VXPresetManager2& manager;
    juce::ListBox list { "presets", this };
};
