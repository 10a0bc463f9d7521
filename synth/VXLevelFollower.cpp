#include "synth/VXLevelFollower.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vx
{
LevelFollower::LevelFollower()
{
    prepare (44100.0, 0.0f, 0.0f, 0.0f, peak);
}

double LevelFollower::coefficientFor (float ms) const noexcept
{
    // The factor that leaves 1 % of a step after the given time.
    if (ms <= 0.0f)
        return 0.0;
    return std::pow (0.01, 1.0 / ((double) ms * sampleRate * 0.001));
}

void LevelFollower::prepare (double newSampleRate, float attack, float release, float hold, Mode newMode)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    attackMs = attack;
    releaseMs = release;
    holdMs = hold;
    mode = newMode;
    attackCoef = coefficientFor (attackMs);
    releaseCoef = coefficientFor (releaseMs);
    holdSamples = (int) ((double) holdMs * sampleRate * 0.001);
    holdCounter = 0;
    windowLength = std::max (1, (int) (sampleRate * 0.005));
    resumInterval = std::max (1, (int) sampleRate);
    window.assign ((size_t) windowLength, 0.0);
    writeIndex = 0;
    sum = 0.0;
    sinceResum = 0;
}

void LevelFollower::process (const float* samples, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        processSample (samples[i]);
}

void LevelFollower::processSample (float x) noexcept
{
    // A sample that is not a number (an instrument gone unstable) would stay in the level and the
    // window's sum for good: it counts as silence.
    double v = std::isnan (x) ? 0.0 : std::min ((double) std::abs (x), 1.001);

    if (mode != peak)
    {
        // The running sum drifts with rounding: it is summed afresh once a second.
        if (++sinceResum > resumInterval)
        {
            sum = std::accumulate (window.begin(), window.end(), 0.0);
            sinceResum = 0;
        }

        const double input = mode == rms ? v * v : v;
        sum = sum - window[(size_t) writeIndex] + input;
        window[(size_t) writeIndex] = input;

        if (mode == rms)
            v = sum > 0.0 ? std::sqrt (sum / windowLength) : 0.0;
        else
            v = sum / windowLength;

        if (++writeIndex >= windowLength)
            writeIndex = 0;
    }

    if (v > level)
    {
        level = attackCoef == 0.0 ? v : (level - v) * attackCoef + v;
        holdCounter = 0;
    }
    else if (holdSamples > 0 && holdCounter < holdSamples)
    {
        ++holdCounter;
    }
    else
    {
        level = releaseCoef == 0.0 ? v : (level - v) * releaseCoef + v;
    }
}
} // namespace vx
