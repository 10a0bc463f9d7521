#pragma once

namespace vx
{
constexpr int ticksPerQuarter = 960;

/** A time signature as the engine uses it: both parts 1 ... 1000; anything else reads as 4. */
struct TimeSignature
{
    int numerator = 4;
    int denominator = 4;

    static int sanitise (int part) noexcept { return part >= 1 && part <= 1000 ? part : 4; }

    /** Quarter notes per bar, exactly (0.5 for 1/8). */
    double quartersPerBar() const noexcept { return numerator * 4.0 / denominator; }
};

/** Loop length in ticks: truncate(960.0 / deno * 4.0 * truncate(looplength)). At least 1 tick, so a
    loop never has zero length whatever the denominator. */
int loopLengthInTicks (int denominator, float loopLengthValue) noexcept;

/** The loop's length in whole quarter notes, truncate(4.0 / deno * truncate(looplength)), at least 1. */
int loopLengthInWholeQuarters (int denominator, float loopLengthValue) noexcept;

/** Where one audio block lies in musical time. */
struct MusicalPosition
{
    int numerator = 4;
    int denominator = 4;
    int quartersPerBar = 4;        // (nume * 4) / deno, integer division; 0 for bars shorter than a quarter
    double positionInBar = 0.0;    // in beats
    int bar = 1;                   // 1-based
    int beat = 1;                  // 1-based
    int tickInBeat = 0;
    double blocksPerSecond = 0.0;
    double quartersPerSecond = 0.0;
    double ticksPerSecond = 0.0;
    double ticksPerBlock = 0.0;
    double fractionOfQuarter = 0.0;
    int quarterInLoop = 1;         // 1-based
};

/** Builds the musical position of a block. Bars shorter than a quarter note (1/8, 3/16 ...) are
    measured with their exact length in quarters, and a loop shorter than one quarter counts as one,
    so no time signature of 1 ... 1000 / 1 ... 1000 divides by zero. */
MusicalPosition musicalPosition (int blockSize, double ppqPosition, double bpm, double sampleRate,
                                 int denominator, int numerator, int loopQuarters) noexcept;
} // namespace vx
