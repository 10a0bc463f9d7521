#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The preset name in the top bar: a framed button whose arrow points up while the browser it opens
    is showing (toggle on) and down while it is closed. */
class PresetDropdown : public juce::TextButton
{
public:
    PresetDropdown() { setClickingTogglesState (true); }
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};
