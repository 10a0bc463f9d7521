/*
 * getPosition builds each report from the stored fields, deriving seconds and the last bar start;
 * advance moves the position one block on and wraps it at the cycle's end; samplesToCycleEnd lets
 * the host split blocks so the wrap falls on a block boundary.
 */
#include "host/VXSimulatedTransport.h"

namespace vx::test
{
void SimulatedTransport::setCycle (double startPpq, double endPpq) noexcept
{
    // An empty or reversed range turns cycling off but still keeps the bounds.
    cycling = endPpq > startPpq;
    cycleStart = startPpq;
    cycleEnd = endPpq;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> SimulatedTransport::getPosition() const
{
    if (! positionAvailable)
        return {};

    PositionInfo info;
    info.setIsPlaying (playing);
    info.setPpqPosition (position);
    info.setTimeInSamples (timeInSamples);

    if (tempo.has_value())
    {
        info.setBpm (*tempo);

        if (*tempo > 0.0)
            info.setTimeInSeconds (position * 60.0 / *tempo);
    }

    if (signature.has_value())
    {
        info.setTimeSignature (*signature);

        if (signature->numerator > 0 && signature->denominator > 0)
        {
            // A bar measured in quarters: 6/8 gives 3, so position 7.5 reports a bar start of 6.
            const double barLength = signature->numerator * 4.0 / signature->denominator;
            info.setPpqPositionOfLastBarStart (std::floor (position / barLength) * barLength);
        }
    }

    info.setIsLooping (cycling);
    if (cycling)
        info.setLoopPoints (LoopPoints { cycleStart, cycleEnd });

    if (shapeReport != nullptr && ! shapeReport (info))
        return {};

    return info;
}

juce::int64 SimulatedTransport::samplesToCycleEnd (double sampleRate) const noexcept
{
    if (! playing || ! cycling || ! tempo.has_value() || *tempo <= 0.0 || position >= cycleEnd)
        return -1;

    // Rounded up, so the split point is at or just past the end: 0.5 quarters at 120 bpm and 48000
    // Hz is 12000 samples.
    return (juce::int64) std::ceil ((cycleEnd - position) * 60.0 / *tempo * sampleRate);
}

void SimulatedTransport::advance (int numSamples, double sampleRate) noexcept
{
    if (! playing || numSamples <= 0 || sampleRate <= 0.0)
        return;

    timeInSamples += numSamples;

    if (tempo.has_value() && *tempo > 0.0)
    {
        if (tempoRamp == 0.0)
        {
            position += numSamples / sampleRate * (*tempo / 60.0);
        }
        else
        {
            for (int i = 0; i < numSamples; ++i)
            {
                position += *tempo / 60.0 / sampleRate;
                // Stepped per sample, and the tempo never drops below 1 bpm.
                tempo = juce::jmax (1.0, *tempo + tempoRamp / sampleRate);
            }
        }
    }

    if (cycling && position >= cycleEnd - 1.0e-9)
    {
        // A block that ends on the cycle's end (to within a sample) starts the next exactly on its start.
        const double oneSample = tempo.has_value() ? *tempo / 60.0 / sampleRate : 0.0;
        const double overshoot = position - cycleEnd;
        // With cycle 0..4, position 4.1 lands on 0.1; an overshoot longer than the whole cycle is
        // folded by fmod.
        position = overshoot < oneSample ? cycleStart : cycleStart + std::fmod (overshoot, cycleEnd - cycleStart);
    }
}
} // namespace vx::test
