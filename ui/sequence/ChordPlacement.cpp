/*
 * Converts between beats, ticks and pixels of the chord track. It also picks beats for new and
 * dragged chords under one rule: a chord may sit only on a beat inside the loop that no other
 * chord takes, and never on beat 0.
 */
#include "ui/sequence/ChordPlacement.h"
#include "engine/VXMusicalTime.h"

#include <algorithm>
#include <cmath>

namespace vx::chordtrack
{
namespace
{
bool isFree (int beat, const std::vector<int>& occupied, int beats)
{
    // Beat 0 and beats at or past the loop's end are never free, whatever occupied holds.
    return beat >= 1 && beat < beats && std::find (occupied.begin(), occupied.end(), beat) == occupied.end();
}
} // namespace

double beatTicks (int denominator) noexcept
{
    return ticksPerQuarter * 4.0 / TimeSignature::sanitise (denominator);
}

int startOfBeat (int beat, int denominator) noexcept
{
    return (int) (beat * beatTicks (denominator));
}

int beatOfStart (int start, int denominator) noexcept
{
    // startOfBeat truncates, so a start may lie up to one tick before its beat line.
    return (int) std::floor ((start + 1) / beatTicks (denominator));
}

double beatWidth (int trackWidth, int beats) noexcept
{
    return trackWidth > 0 && beats > 0 ? (double) trackWidth / beats : 0.0;
}

int markerX (int beat, int trackWidth, int beats) noexcept
{
    // On a 400-pixel track with 8 beats, beat 3 lies at x 150, so the 20-pixel marker starts at
    // 140.
    return (int) std::floor (beat * beatWidth (trackWidth, beats)) - markerWidth / 2;
}

int beatUnderMarker (int x, int trackWidth, int beats) noexcept
{
    const auto a = beatWidth (trackWidth, beats);
    // Continuing that example, x 140 gives floor((140 + 10 + 1) / 50) = 3, so a marker laid out by
    // markerX reads back its own beat.
    return a > 0.0 ? (int) std::floor ((x + markerWidth / 2 + 1) / a) : 0;
}

int beatOfClick (float x, int trackWidth, int beats) noexcept
{
    return trackWidth > 0 ? (int) std::floor ((double) beats * juce::roundToInt (x) / trackWidth) : 0;
}

std::optional<int> placeNewChord (int wanted, const std::vector<int>& occupied, int beats)
{
    if (isFree (wanted, occupied, beats))
        return wanted;

    if (isFree (wanted + 1, occupied, beats))
        return wanted + 1;

    if (isFree (wanted - 1, occupied, beats))
        return wanted - 1;

    for (int beat = 1; beat < beats; ++beat)
        if (isFree (beat, occupied, beats))
            return beat;

    return std::nullopt;
}

int placeDraggedChord (int under, int current, const std::vector<int>& occupied, int beats)
{
    // The clamp is to 0 ... beats - 1, and beat 0 is never free, so a marker dragged past the left
    // end stays on its current beat.
    const auto beat = juce::jlimit (0, juce::jmax (0, beats - 1), under);
    return isFree (beat, occupied, beats) ? beat : current;
}

juce::String positionText (int beat, int numerator)
{
    const auto n = TimeSignature::sanitise (numerator);
    const auto b = juce::jmax (0, beat);
    return juce::String (b / n + 1) + " . " + juce::String (b % n + 1);
}
} // namespace vx::chordtrack
