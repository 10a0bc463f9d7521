/*
 * Builds sixteen columns, one per note count, for the generic slider-column selector.
 */
#include "ui/selectors/PolySelector.h"

namespace
{
std::vector<SliderColumnsSelector::Column> polyColumns()
{
    std::vector<SliderColumnsSelector::Column> columns;

    // Ids and captions both run from 1 to 16: p.1 is captioned 1, and p.16 is captioned 16.
    for (int n = 1; n <= PolySelector::maxNotes; ++n)
        columns.push_back ({ "p." + juce::String (n), juce::String (n),
                             "Set the probablity of " + juce::String (n) + " notes being played." });

    return columns;
}
} // namespace

PolySelector::PolySelector (juce::AudioProcessorValueTreeState& state) : SliderColumnsSelector (state, polyColumns())
{
    setComponentID ("polySelector");
}
