/*
 * Paints the look-and-feel button background in the button colour first, then the image over it,
 * so the frame stays beneath the icon.
 */
#include "ui/widgets/ImageButtonBorder.h"

void ImageButtonBorder::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    getLookAndFeel().drawButtonBackground (g, *this, findColour (juce::TextButton::buttonColourId),
                                           shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
    IconButton::paintButton (g, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
}
