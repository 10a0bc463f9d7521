/*
 * Fills the whole top bar with one colour, matching its opaque flag.
 */
#include "ui/widgets/TopBarSection.h"
#include "ui/look/VXPalette.h"

void TopBarSection::paint (juce::Graphics& g)
{
    g.fillAll (vx::palette::topBar);
}
