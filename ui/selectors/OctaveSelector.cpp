/*
 * Builds the ten octave columns for the generic slider-column selector and gives the component its
 * ID.
 */
#include "ui/selectors/OctaveSelector.h"

namespace
{
std::vector<SliderColumnsSelector::Column> octaveColumns()
{
    std::vector<SliderColumnsSelector::Column> columns;

    // Parameter index i stands for octave i - 2: o.0 is captioned -2, and o.9 is captioned 7.
    for (int i = 0; i < OctaveSelector::numOctaves; ++i)
        columns.push_back ({ "o." + juce::String (i), juce::String (i - 2),
                             "Set the probablity of notes being in octave " + juce::String (i - 2) + "." });

    return columns;
}
} // namespace

OctaveSelector::OctaveSelector (juce::AudioProcessorValueTreeState& state) : SliderColumnsSelector (state, octaveColumns())
{
    setComponentID ("octaveSelector");
}
