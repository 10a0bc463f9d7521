/*
 * Converts the loop length control and the host's quarter-note position into ticks of 960 per
 * quarter, plus bar, beat and tick-in-beat values. Both time signature parts are sanitised first.
 */
#include "engine/VXMusicalTime.h"

#include <cmath>

namespace vx
{
int loopLengthInTicks (int denominator, float loopLengthValue) noexcept
{
    denominator = TimeSignature::sanitise (denominator);
    const auto beats = (double) (int) loopLengthValue;
    // Denominator 8 with loop 3.7 gives 3 beats, and 960 / 8 * 4 * 3 = 1440 ticks.
    const auto ticks = (int) (960.0 / denominator * 4.0 * beats);
    return ticks > 0 ? ticks : 1;
}

int loopLengthInWholeQuarters (int denominator, float loopLengthValue) noexcept
{
    denominator = TimeSignature::sanitise (denominator);
    // Denominator 16 with loop 1 gives 0.25, which truncates to 0 and reads as 1.
    const auto quarters = (int) (4.0 / denominator * (double) (int) loopLengthValue);
    return quarters > 0 ? quarters : 1;
}

MusicalPosition musicalPosition (int blockSize, double ppqPosition, double bpm, double sampleRate,
                                 int denominator, int numerator, int loopQuarters) noexcept
{
    MusicalPosition p;
    p.numerator = TimeSignature::sanitise (numerator);
    p.denominator = TimeSignature::sanitise (denominator);
    p.quartersPerBar = (p.numerator * 4) / p.denominator;

    // The whole-quarter bar length where there is one; the exact length for bars under a quarter.
    const double barQuarters = p.quartersPerBar > 0 ? (double) p.quartersPerBar
                                                    : p.numerator * 4.0 / p.denominator;

    // In 4/4 at ppq 9.5 the position is 1.5 quarters into the bar, which is 1.5 beats: beat 2,
    // tick 480, bar 3.
    p.positionInBar = std::fmod (ppqPosition, barQuarters) / barQuarters * p.numerator;
    p.bar = (p.quartersPerBar > 0 ? (int) ppqPosition / p.quartersPerBar
                                  : (int) std::floor (ppqPosition / barQuarters)) + 1;
    p.beat = (int) p.positionInBar + 1;
    p.tickInBeat = (int) (std::fmod (p.positionInBar, 1.0) * 960.0 + 0.5);
    // A zero block size leaves blocks per second and ticks per block at 0 instead of dividing by
    // zero.
    p.blocksPerSecond = blockSize > 0 ? sampleRate / blockSize : 0.0;
    p.quartersPerSecond = bpm / 60.0;
    p.ticksPerSecond = bpm / 60.0 * 960.0;
    p.ticksPerBlock = p.blocksPerSecond > 0.0 ? p.ticksPerSecond / p.blocksPerSecond : 0.0;
    p.fractionOfQuarter = std::fmod (ppqPosition, 1.0);
    p.quarterInLoop = (int) (std::floor (std::fmod (ppqPosition, (double) (loopQuarters > 0 ? loopQuarters : 1))) + 1);
    return p;
}
} // namespace vx
