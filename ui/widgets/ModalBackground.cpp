/*
 * Fills with the shade colour; a press calls onClick only while enabled and set.
 */
#include "ui/widgets/ModalBackground.h"
#include "ui/look/VXPalette.h"

void ModalBackground::paint (juce::Graphics& g)
{
    g.fillAll (vx::palette::shade);
}

void ModalBackground::mouseDown (const juce::MouseEvent&)
{
    if (isEnabled() && onClick)
        onClick();
}
