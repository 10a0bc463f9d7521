/*
 * Fills the selector frame with an envelope editor for the curve "v" in the control area. The low
 * and high captions, aligned left and right, sit in the strip below it.
 */
#include "ui/selectors/VelocitySelector.h"
#include "ui/look/VXPalette.h"

VelocitySelector::VelocitySelector (juce::AudioProcessorValueTreeState& state) : wrapper (state, "v")
{
    setComponentID ("velocitySelector");
    addAndMakeVisible (wrapper);

    lowCaption.setJustificationType (juce::Justification::centredLeft);
    highCaption.setJustificationType (juce::Justification::centredRight);

    for (auto* caption : { &lowCaption, &highCaption })
    {
        caption->setColour (juce::Label::textColourId, vx::palette::text);
        caption->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (caption);
    }
}

void VelocitySelector::resized()
{
    VXSelector::resized();
    wrapper.setBounds (getControlArea());

    const auto& strip = getCaptionArea();
    const auto half = strip.getWidth() / 2;
    // With an odd strip width of 101, half is 50 and rest is 51. Both captions are rest wide, so
    // they overlap by one pixel and the high one reaches the strip's right edge.
    const auto rest = strip.getWidth() - half;
    lowCaption.setBounds (strip.getX(), strip.getY(), rest, strip.getHeight());
    highCaption.setBounds (strip.getX() + half, strip.getY(), rest, strip.getHeight());
}
