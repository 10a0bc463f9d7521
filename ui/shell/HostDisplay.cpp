/*
 * Formats the host transport for the top bar; a non-finite or non-positive tempo, or a
 * non-positive denominator, gives the placeholders.
 */
#include "ui/shell/HostDisplay.h"

#include <cmath>

namespace vx
{
HostDisplay HostDisplay::describe (double bpm, int numerator, int denominator, bool isPlaying)
{
    if (! std::isfinite (bpm) || bpm <= 0.0 || denominator <= 0)
        return { "---", "- / -", false };

    return { juce::String (bpm), juce::String (numerator) + " / " + juce::String (denominator), isPlaying };
}
} // namespace vx
