#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vx
{
/** The host's position as the players need it in every block, kept across blocks.

    Some hosts do not report a full position every block. LV2 hosts send a position only when the
    transport changes (start, stop, locate, a new tempo), and many send the bar and the beat within
    the bar rather than the absolute beat, so the position may arrive without quarter notes. This
    class continues from the last position while the transport rolls, and where a host gives tempo
    and sample time but no quarter notes it derives them, re-deriving only where the host's sample
    time jumps.

    Hosts that keep musical time on a grid round the quarter notes they report: Ardour to 1920ths of
    a quarter note, 12.5 samples at 120 bpm and 48 kHz, by a different amount in every block. Where
    the host's own sample time at the reported tempo lands within that rounding of the reported
    quarters, those exact quarters are used, so a loop locked to the position plays each event at
    the same sample however the host splits its blocks. Otherwise a report passes through unchanged.

    Audio thread only. */
class HostPosition
{
public:
    using PositionInfo = juce::AudioPlayHead::PositionInfo;

    void setSampleRate (double newSampleRate) noexcept { sampleRate = newSampleRate; }

    /** Forgets everything known: the next block knows only what its host reports. */
    void reset() noexcept { known = false; }

    /** The position for a block of numSamples: what the host reported, completed from what was
        known before. No report and nothing known gives an empty position (a stopped transport). */
    PositionInfo update (const juce::Optional<PositionInfo>& reported, int numSamples) noexcept;

private:
    PositionInfo continued() const noexcept;
    juce::Optional<double> exactQuarters (const PositionInfo& position, int numSamples) const noexcept;
    double quartersPerSample (double bpm) const noexcept { return bpm / 60.0 / sampleRate; }

    double sampleRate = 44100.0;
    bool known = false;
    PositionInfo last;
    int lastNumSamples = 0;
};
} // namespace vx
