#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** An image button drawn over its look-and-feel's button background (frame, or fill when on). */
class ImageButtonBorder : public juce::ImageButton
{
public:
    using juce::ImageButton::ImageButton;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};
