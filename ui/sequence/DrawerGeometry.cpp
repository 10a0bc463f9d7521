/*
 * Computes the sequence drawer's grid lines, play-head position and note bars as plain values. The
 * image renderers and paint code can then share them. noteBars collects into a vector what
 * forEachNoteBar visits.
 */
#include "ui/sequence/DrawerGeometry.h"
#include "engine/VXMusicalTime.h"

#include <cmath>

namespace vx::drawer
{
std::vector<GridLine> gridLines (int width, int numerator, float loopLength)
{
    const auto n = TimeSignature::sanitise (numerator);
    // Only whole beats count: a loop length of 7.9 gives 7 beat lines.
    auto lines = (float) (int) loopLength;

    if (lines < 1.0f)
        return {};

    // With many beats the grid thins to one line per bar. For example, numerator 4 and 70 beats:
    // 64 < 70, so lines = 17.5 and k runs 0 ... 18, which puts the last line past the right edge.
    if ((float) (16 * n) < lines)
        lines /= (float) n;

    std::vector<GridLine> result;
    const auto spacing = (float) width / lines;
    for (int k = 0; (float) k < lines + 1.0f; ++k)
        result.push_back ({ spacing * (float) k, k % n == 0 });

    return result;
}

double loopTicksOf (int denominator, float loopLength) noexcept
{
    return (double) loopLengthInTicks (TimeSignature::sanitise (denominator), loopLength);
}

double playHeadFraction (double ppqPosition, int denominator, float loopLength) noexcept
{
    const auto loopTicks = loopTicksOf (denominator, loopLength);
    // fmod keeps the sign of a negative position, so the next step wraps it into the loop; a
    // zero-length loop or an infinite position yields a non-finite tick and a play head at 0.
    auto tick = std::fmod (ppqPosition * ticksPerQuarter, loopTicks);

    if (! std::isfinite (tick))
        return 0.0;

    if (tick < 0.0)
        tick += loopTicks;

    // The clamp keeps rounding at the loop's end from reaching past 1.
    return juce::jlimit (0.0, 1.0, tick / loopTicks);
}

int playHeadX (int width, double ppqPosition, int denominator, float loopLength) noexcept
{
    return (int) ((double) width * playHeadFraction (ppqPosition, denominator, loopLength));
}

std::vector<NoteBar> noteBars (const Sequence& sequence, int width, int height, int denominator, float loopLength)
{
    std::vector<NoteBar> bars;
    forEachNoteBar (sequence, width, height, denominator, loopLength, [&bars] (const NoteBar& bar) { bars.push_back (bar); });
    return bars;
}
} // namespace vx::drawer
