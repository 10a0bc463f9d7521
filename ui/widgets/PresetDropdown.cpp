/*
 * Draws the preset button as a frame, a left-aligned name and an arrow set by the toggle state.
 */
#include "ui/widgets/PresetDropdown.h"
#include "ui/look/VX3DigitalLookAndFeel.h"
#include "ui/look/VXPalette.h"

void PresetDropdown::paintButton (juce::Graphics& g, bool, bool)
{
    const auto w = getWidth(), h = getHeight();
    VX3DigitalLookAndFeel::fillFrame (g, getLocalBounds(), vx::palette::text, 2);

    g.setColour (vx::palette::text);
    g.setFont (getLookAndFeel().getTextButtonFont (*this, h));
    g.drawText (getButtonText(), 8, 0, w - 16, h, juce::Justification::centredLeft, true);

    // The base sits at mid-height. A tip at h/3 points up when on, and one at 2h/3 points down, so
    // h=30 gives about 10 or 20.
    const auto tip = (float) h * (getToggleState() ? 0.333f : 0.666f);
    juce::Path arrow;
    arrow.addTriangle ((float) (w - 20), (float) (h / 2), (float) (w - 10), (float) (h / 2), (float) (w - 15), tip);
    g.fillPath (arrow);
}
