#include "core/VXHostPosition.h"

namespace vx
{
namespace
{
bool isUsableTempo (const juce::Optional<double>& bpm) noexcept
{
    return bpm.hasValue() && std::isfinite (*bpm) && *bpm >= 1.0;
}

// The coarsest grid a host's quarter notes are taken to be rounded to (Ardour's musical time), and a
// little more for the floating-point error of positions summed block by block.
constexpr double roundingQuarters = 1.0 / 1920.0 * 1.0001;
} // namespace

juce::Optional<double> HostPosition::exactQuarters (const PositionInfo& position, int numSamples) const noexcept
{
    const auto reported = position.getPpqPosition();
    const auto samples = position.getTimeInSamples();
    const auto bpm = position.getBpm();

    if (! position.getIsPlaying() || ! reported.hasValue() || ! samples.hasValue() || ! isUsableTempo (bpm)
        || sampleRate <= 0.0)
        return {};

    const auto perSample = quartersPerSample (*bpm);
    const auto within = [&reported] (double exact) { return std::abs (*reported - exact) <= roundingQuarters; };

    // JUCE's VST3 wrapper reports a sample time before the timeline's start as 0. A pre-roll block
    // that leads up to the start (an export's, or latency compensation's) ends exactly there.
    if (*samples == 0 && *reported < 0.0)
    {
        if (const auto exact = -numSamples * perSample; within (exact))
            return exact;

        return {};
    }

    // One tempo from the timeline's start: the sample time says exactly where the block starts.
    if (const auto exact = (double) *samples * perSample; within (exact))
        return exact;

    return {};
}

juce::AudioPlayHead::PositionInfo HostPosition::continued() const noexcept
{
    auto next = last;

    if (! last.getIsPlaying() || ! isUsableTempo (last.getBpm()) || sampleRate <= 0.0)
        return next;

    next.setPpqPosition (*last.getPpqPosition() + lastNumSamples * quartersPerSample (*last.getBpm()));

    if (const auto samples = last.getTimeInSamples())
        next.setTimeInSamples (*samples + lastNumSamples);

    if (const auto seconds = last.getTimeInSeconds())
        next.setTimeInSeconds (*seconds + lastNumSamples / sampleRate);

    return next;
}

juce::AudioPlayHead::PositionInfo HostPosition::update (const juce::Optional<PositionInfo>& reported, int numSamples) noexcept
{
    PositionInfo position;

    if (! reported.hasValue())
    {
        if (! known)
            return position;

        position = continued();
    }
    else
    {
        position = *reported;

        // Fields a partial report leaves out keep their last values.
        if (known)
        {
            if (! position.getBpm().hasValue())
                position.setBpm (last.getBpm());
            if (! position.getTimeSignature().hasValue())
                position.setTimeSignature (last.getTimeSignature());
        }

        if (! position.getPpqPosition().hasValue())
        {
            const auto bpm = position.getBpm();
            const auto samples = position.getTimeInSamples();

            if (known && samples.hasValue() && last.getTimeInSamples().hasValue()
                && *samples == *last.getTimeInSamples() + (last.getIsPlaying() ? lastNumSamples : 0))
            {
                // The host played on (or stayed) where it was: the quarters counted so far hold, the
                // tempo may be new.
                position.setPpqPosition (continued().getPpqPosition());
            }
            else if (samples.hasValue() && isUsableTempo (bpm) && sampleRate > 0.0)
            {
                position.setPpqPosition ((double) *samples * quartersPerSample (*bpm));
            }
            else if (known)
            {
                position.setPpqPosition (continued().getPpqPosition());
            }
        }
    }

    if (const auto exact = exactQuarters (position, numSamples))
        position.setPpqPosition (*exact);

    known = position.getPpqPosition().hasValue();
    last = position;
    lastNumSamples = juce::jmax (0, numSamples);
    return position;
}
} // namespace vx
