/*
 * Checks the musical-time helpers against worked cases: loop lengths in ticks and in whole
 * quarters, and the fields musicalPosition derives from a block size, a position in quarter notes,
 * a tempo, a sample rate, a time signature (denominator, then numerator) and a loop length. The
 * edge cases are odd or invalid denominators, bars and loops shorter than a quarter note, and an
 * empty block.
 */
#include "engine/VXMusicalTime.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (MusicalTime, LoopLengthInTicks)
{
    struct Case { int denominator; float beats; int ticks; };
    // A quarter note is 960 ticks and a beat is one note of the denominator, so 6 eighths give 6 x
    // 480 = 2880. Beats are truncated, so 4.9 counts as 4. A denominator of 1000 gives 3840 / 1000
    // = 3.84, truncated to 3, and a denominator of zero or below falls back to quarters.
    const Case cases[] = { { 4, 4.0f, 3840 },  { 8, 6.0f, 2880 },   { 8, 7.0f, 3360 },   { 4, 128.0f, 122880 },
                           { 1, 128.0f, 491520 }, { 8, 3.0f, 1440 }, { 4, 4.9f, 3840 },   { 2, 1.0f, 1920 },
                           { 16, 1.0f, 240 },  { 1000, 1.0f, 3 },   { 0, 4.0f, 3840 },   { -8, 4.0f, 3840 } };

    for (const auto& c : cases)
        EXPECT_EQ (vx::loopLengthInTicks (c.denominator, c.beats), c.ticks) << c.denominator << " " << c.beats;
}

TEST (MusicalTime, WholeQuartersNeverReachZero)
{
    EXPECT_EQ (vx::loopLengthInWholeQuarters (4, 4.0f), 4);
    // Three eighths are 1.5 quarters, rounded down to 1, while half a quarter is raised to 1
    // rather than 0.
    EXPECT_EQ (vx::loopLengthInWholeQuarters (8, 3.0f), 1);
    EXPECT_EQ (vx::loopLengthInWholeQuarters (8, 1.0f), 1) << "half a quarter counts as one";
    EXPECT_EQ (vx::loopLengthInWholeQuarters (16, 3.0f), 1);
}

TEST (MusicalTime, PositionFieldsFollowTheHost)
{
    // At 5.25 quarters in 4/4 the position is bar 2, 1.25 quarters into it, so beat 2 and 0.25 x
    // 960 = 240 ticks into the beat. 120 bpm is 1920 ticks a second, and 48000 / 480 gives 100
    // blocks a second, so 19.2 ticks a block. The 4-quarter loop puts 5.25 at 1.25, its second
    // quarter.
    const auto p = vx::musicalPosition (480, 5.25, 120.0, 48000.0, 4, 4, 4);
    EXPECT_EQ (p.quartersPerBar, 4);
    EXPECT_EQ (p.bar, 2);
    EXPECT_EQ (p.beat, 2);
    EXPECT_DOUBLE_EQ (p.positionInBar, 1.25);
    EXPECT_EQ (p.tickInBeat, 240);
    EXPECT_DOUBLE_EQ (p.ticksPerSecond, 1920.0);
    EXPECT_DOUBLE_EQ (p.blocksPerSecond, 100.0);
    EXPECT_DOUBLE_EQ (p.ticksPerBlock, 19.2);
    EXPECT_DOUBLE_EQ (p.fractionOfQuarter, 0.25);
    EXPECT_EQ (p.quarterInLoop, 2);
}

TEST (MusicalTime, AShortLoopInSixEightStaysInItsFirstQuarter)
{
    // Six eighths with a loop of one beat is half a quarter, so every position lies in quarter 1.
    for (double ppq : { 0.0, 0.7, 1.4, 3.9, 100.2 })
        EXPECT_EQ (vx::musicalPosition (512, ppq, 90.0, 44100.0, 8, 6, 1).quarterInLoop, 1) << ppq;
}

// Bars shorter than a quarter note (1/8, 3/16 ...) and loops of less than a quarter note used to
// divide by zero.
TEST (MusicalTime, EveryTimeSignatureGivesFiniteFields)
{
    const int parts[] = { 1, 2, 3, 4, 5, 7, 8, 12, 16, 32, 64, 100, 333, 999, 1000 };

    for (int n : parts)
        for (int d : parts)
            for (double ppq : { 0.0, 0.49, 7.3, 1234.5 })
            {
                // A loop length of 0 must still report quarter 1. The bound of n quarters is loose
                // for denominators above 4.
                const auto p = vx::musicalPosition (256, ppq, 133.0, 96000.0, d, n, 0);
                SCOPED_TRACE (std::to_string (n) + "/" + std::to_string (d) + " at " + std::to_string (ppq));
                EXPECT_TRUE (std::isfinite (p.positionInBar));
                EXPECT_GE (p.positionInBar, 0.0);
                EXPECT_LT (p.positionInBar, (double) n + 1.0e-9);
                EXPECT_GE (p.bar, 1);
                EXPECT_GE (p.beat, 1);
                EXPECT_EQ (p.quarterInLoop, 1);
            }
}

TEST (MusicalTime, EighthNoteBarsCountBarsExactly)
{
    // 1/8: a bar is half a quarter note.
    EXPECT_EQ (vx::musicalPosition (64, 0.0, 120.0, 48000.0, 8, 1, 1).bar, 1);
    // A 1/8 bar is half a quarter, so 0.6 / 0.5 = 1.2 gives bar 2 and 3.0 / 0.5 = 6 gives bar 7.
    EXPECT_EQ (vx::musicalPosition (64, 0.6, 120.0, 48000.0, 8, 1, 1).bar, 2);
    EXPECT_EQ (vx::musicalPosition (64, 3.0, 120.0, 48000.0, 8, 1, 1).bar, 7);
}

TEST (MusicalTime, AnEmptyBlockHasNoRate)
{
    // A block of zero samples gives rates of 0 instead of dividing by the block size.
    const auto p = vx::musicalPosition (0, 1.0, 120.0, 48000.0, 4, 4, 4);
    EXPECT_EQ (p.blocksPerSecond, 0.0);
    EXPECT_EQ (p.ticksPerBlock, 0.0);
}
