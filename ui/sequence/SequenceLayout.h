#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** The Sequence section's fixed layout, a pure function of its size. */
namespace vx::sequence
{
struct Layout
{
    std::array<juce::Rectangle<int>, 8> clips;
    juce::Rectangle<int> prev, next, generate, regenerate;
    juce::Rectangle<int> key, lengthInBars, lengthLabel, lengthSlider;
    juce::Rectangle<int> chordTrack, drawer;
};

Layout layOut (juce::Rectangle<int> area);
} // namespace vx::sequence
