/*
 * Turns a loop length in beats into a bars-and-beats label and into whole-bar lengths.
 */
#include "ui/sequence/LoopLengthRules.h"
#include "engine/VXMusicalTime.h"

namespace vx::looplength
{
juce::String label (float loopLength, int numerator)
{
    const auto n = TimeSignature::sanitise (numerator);
    const auto beats = (int) loopLength;
    // For 10 beats in a numerator of 4 the label ends "2 . 2".
    return "Loop Length: " + juce::String (beats / n) + " . " + juce::String (beats % n);
}

int barBeats (int numerator) noexcept
{
    return juce::jmin (TimeSignature::sanitise (numerator), longest);
}

int snapped (float loopLength, int numerator) noexcept
{
    const auto n = barBeats (numerator);
    const auto beats = (int) loopLength;
    // With numerator 3: 10 beats snap to 9, and 2 beats rise to one bar, 3.
    return beats < n ? n : beats - beats % n;
}
} // namespace vx::looplength
