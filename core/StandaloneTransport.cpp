#include "core/StandaloneTransport.h"

namespace vx
{
void StandaloneTransport::setPlaying (bool shouldPlay) noexcept
{
    // Play starts from the top, as a musician expects of a simple transport.
    if (shouldPlay && ! playing.load())
        rewind = true;

    playing = shouldPlay;
}

void StandaloneTransport::setTimeSignature (int n, int d) noexcept
{
    numerator = juce::jlimit (1, 32, n);
    denominator = juce::isPowerOfTwo (d) ? juce::jlimit (1, 32, d) : 4;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> StandaloneTransport::getPosition() const
{
    PositionInfo info;
    const auto ppq = rewind.load() ? 0.0 : position.load();
    const auto bpm = tempo.load();
    const auto n = numerator.load(), d = denominator.load();

    info.setIsPlaying (playing.load());
    info.setBpm (bpm);
    info.setTimeSignature (TimeSignature { n, d });
    info.setPpqPosition (ppq);
    info.setTimeInSamples (samples.load());
    info.setTimeInSeconds (ppq * 60.0 / bpm);

    const double barLength = n * 4.0 / d;
    info.setPpqPositionOfLastBarStart (std::floor (ppq / barLength) * barLength);
    return info;
}

void StandaloneTransport::advance (int numSamples, double sampleRate, const PositionInfo& played) noexcept
{
    // A rewind asked for before the block was already seen by it (it played from 0); one asked
    // for during the block applies now.
    double from = played.getPpqPosition().orFallback (position.load());

    if (rewind.exchange (false))
    {
        samples = 0;
        if (! played.getIsPlaying())
        {
            position = 0.0;
            return;
        }
        from = 0.0;
    }

    if (! played.getIsPlaying() || sampleRate <= 0.0)
        return;

    position = from + numSamples / sampleRate * played.getBpm().orFallback (tempo.load()) / 60.0;
    samples = samples.load() + numSamples;
}
} // namespace vx
