/*
 * Paints a title bar whose background and accent colours come from the look-and-feel; setTitleText
 * repaints only for a changed title.
 */
#include "ui/widgets/SectionHeader.h"
#include "ui/look/VX3DigitalLookAndFeel.h"
#include "ui/look/VXPalette.h"

void SectionHeader::setTitleText (const juce::String& title)
{
    if (text != title)
    {
        text = title;
        repaint();
    }
}

void SectionHeader::paint (juce::Graphics& g)
{
    const auto colours = VX3DigitalLookAndFeel::coloursOf (*this);

    g.fillAll (colours.background);
    g.setColour (vx::palette::text);
    // The font height is 80% of the bar, e.g. 16 for a 20-pixel header.
    g.setFont (0.8f * (float) getHeight());
    g.drawText (text, getLocalBounds(), juce::Justification::centredLeft, true);

    g.setColour (colours.accent);
    g.fillRect (0, 0, getWidth(), 2);
    g.fillRect (0, getHeight() - 2, getWidth(), 2);
}
