#include "ui/widgets/MomentaryButton.h"

void MomentaryButton::mouseDown (const juce::MouseEvent&)
{
    setToggleState (true, juce::sendNotification);
}

void MomentaryButton::mouseUp (const juce::MouseEvent&)
{
    setToggleState (false, juce::sendNotification);
}
