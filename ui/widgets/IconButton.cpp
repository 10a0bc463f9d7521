/*
 * Paints an image button by name, using the down image while it is pressed or toggled on; an empty
 * down name falls back to the normal image.
 */
#include "ui/widgets/IconButton.h"
#include "ui/look/VXImages.h"

IconButton::IconButton (const juce::String& normalImage, const juce::String& downImage)
    : juce::Button (normalImage), normalName (normalImage), downName (downImage.isEmpty() ? normalImage : downImage)
{
}

void IconButton::paintButton (juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    vx::Images::draw (g, getImageName (shouldDrawButtonAsDown || getToggleState()), getLocalBounds().toFloat());
}
