#pragma once

#include <juce_core/juce_core.h>

/** The loop-length label and the snapping of the loop length to bars. A numerator outside
    1 ... 1000 reads as 4, as everywhere in the engine; a bar longer than the longest loop snaps to
    the longest loop. */
namespace vx::looplength
{
constexpr int longest = 128;

/** "Loop Length: " + bars + " . " + beats of the truncated loop length. */
juce::String label (float loopLength, int numerator);

/** Beats per snapping step: the numerator, at most the longest loop. */
int barBeats (int numerator) noexcept;

/** The loop length rounded down to whole bars, at least one bar. */
int snapped (float loopLength, int numerator) noexcept;
} // namespace vx::looplength
