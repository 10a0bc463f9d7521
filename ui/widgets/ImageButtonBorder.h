#pragma once

#include "ui/widgets/IconButton.h"

/** An image button drawn over its look-and-feel's button background (frame, or fill when on). */
class ImageButtonBorder : public IconButton
{
public:
    using IconButton::IconButton;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};
