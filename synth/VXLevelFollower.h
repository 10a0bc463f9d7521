#pragma once

#include <vector>

namespace vx
{
/** Follows the level of a signal for a meter: the peak, a window's root-mean-square or a window's
    mean, smoothed with an attack, a release and an optional hold. */
class LevelFollower
{
public:
    enum Mode
    {
        peak = 0,
        rms = 1,
        mean = 2
    };

    LevelFollower();

    /** Sizes the window (allocates): call where allocation is allowed. */
    void prepare (double sampleRate, float attackMs, float releaseMs, float holdMs, Mode mode);

    /** Follows the samples one by one. */
    void process (const float* samples, int numSamples) noexcept;
    void processSample (float x) noexcept;

    double getLevel() const noexcept { return level; }

private:
    double coefficientFor (float ms) const noexcept;

    double level = 0.0;
    float attackMs = 0.0f, releaseMs = 0.0f, holdMs = 0.0f;
    double attackCoef = 0.0, releaseCoef = 0.0;
    double sampleRate = 44100.0;
    int holdSamples = 0, holdCounter = 0;
    int windowLength = 1;
    std::vector<double> window;
    int writeIndex = 0;
    double sum = 0.0;
    int sinceResum = 0, resumInterval = 44100;
    Mode mode = peak;
};
} // namespace vx
