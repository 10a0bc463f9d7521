#pragma once

#include <juce_core/juce_core.h>

namespace vx
{
/** What the top bar shows of the host's transport: the tempo, the time signature and whether it
    plays. A host without a usable tempo or time signature reads as "---", "- / -" and stopped. */
struct HostDisplay
{
    juce::String tempo, signature;
    bool playing = false;

    static HostDisplay describe (double bpm, int numerator, int denominator, bool isPlaying);

    bool operator== (const HostDisplay& other) const
    {
        return tempo == other.tempo && signature == other.signature && playing == other.playing;
    }
};
} // namespace vx
