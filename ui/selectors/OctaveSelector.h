#pragma once

#include "ui/selectors/SliderColumnsSelector.h"

/** The probabilities of the ten octaves, captioned -2 ... 7. The columns are as wide as a pitch
    column of the note selector, a twelfth of the whole selector, so they end short of its right
    edge. */
class OctaveSelector : public SliderColumnsSelector
{
public:
    static constexpr int numOctaves = 10;

    explicit OctaveSelector (juce::AudioProcessorValueTreeState&);

    int getColumnWidth() const noexcept override { return getWidth() / 12; }
};
