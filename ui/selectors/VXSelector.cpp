#include "ui/selectors/VXSelector.h"
#include "ui/look/VX3DigitalLookAndFeel.h"

VXSelector::Areas VXSelector::areasFor (int width, int height) noexcept
{
    const auto w = juce::jmax (0, width - 2 * margin);
    const auto h = juce::jmax (0, height - 2 * margin);

    // The two factors are not complements of each other: the strip starts a pixel above the end of
    // the control area.
    const auto controlHeight = h - (int) ((double) h * 0.14999998);
    const auto stripTop = (int) ((float) h * 0.85000002f);

    return { { margin, margin, w, h },
             { margin, margin, w, controlHeight },
             { margin, margin + stripTop, w, juce::jmax (0, h - stripTop) } };
}

void VXSelector::paint (juce::Graphics& g)
{
    const auto colours = VX3DigitalLookAndFeel::coloursOf (*this);
    g.fillAll (colours.background);
    VX3DigitalLookAndFeel::fillFrame (g, getLocalBounds(), colours.accent, 2);
}

void VXSelector::resized()
{
    areas = areasFor (getWidth(), getHeight());
}
