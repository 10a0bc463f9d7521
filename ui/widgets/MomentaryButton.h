#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A button that is on while held: pressing switches it on, releasing switches it off, and each
    change reaches the click listeners (so they run once on press and once on release). A disabled
    button ignores presses. */
class MomentaryButton : public juce::TextButton
{
public:
    using juce::TextButton::TextButton;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
};
