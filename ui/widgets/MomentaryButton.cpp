#include "ui/widgets/MomentaryButton.h"

// The framework delivers presses to disabled components too: a greyed button does nothing.
void MomentaryButton::mouseDown (const juce::MouseEvent&)
{
    if (isEnabled())
        setToggleState (true, juce::sendNotification);
}

void MomentaryButton::mouseUp (const juce::MouseEvent&)
{
    // Released even when disabled meanwhile, so a press never stays on.
    if (getToggleState())
        setToggleState (false, juce::sendNotification);
}
