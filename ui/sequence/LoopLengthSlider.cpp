/*
 * Restricts the slider to 1 ... longest beats and snaps user moves to bars while the step is over
 * one beat.
 */
#include "ui/sequence/LoopLengthSlider.h"
#include "ui/sequence/LoopLengthRules.h"

#include <cmath>

LoopLengthSlider::LoopLengthSlider()
    : juce::Slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox)
{
    setRange (1.0, vx::looplength::longest, 1.0);
}

void LoopLengthSlider::setStepBeats (int beats) noexcept
{
    stepBeats = juce::jlimit (1, vx::looplength::longest, beats);
}

double LoopLengthSlider::snapValue (double attemptedValue, DragMode mode)
{
    if (stepBeats <= 1)
        return attemptedValue;

    const auto step = (double) stepBeats;
    // The longest whole number of bars that fits: a step of 3 gives 126.
    const auto longestBars = std::floor (vx::looplength::longest / step) * step;
    const auto current = getValue();
    auto bars = std::round (attemptedValue / step);

    // A wheel or key step moves one bar from the current value. For step 4, current 8 moving up
    // gives 12; current 6 moving down gives ceil (1.5) - 1 = 1 bar, that is 4.
    if (mode == notDragging && attemptedValue > current)
        bars = std::floor (current / step) + 1.0;
    else if (mode == notDragging && attemptedValue < current)
        bars = std::ceil (current / step) - 1.0;

    // Never below one bar nor above the longest whole-bar loop.
    return juce::jlimit (step, longestBars, bars * step);
}
