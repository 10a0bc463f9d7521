#pragma once

#include "ui/selectors/SliderColumnsSelector.h"

/** The probabilities of playing 1 ... 16 notes at once. */
class PolySelector : public SliderColumnsSelector
{
public:
    static constexpr int maxNotes = 16;

    explicit PolySelector (juce::AudioProcessorValueTreeState&);

    int getColumnWidth() const noexcept override { return getControlArea().getWidth() / maxNotes; }
};
