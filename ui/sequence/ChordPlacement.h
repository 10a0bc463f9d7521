#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/** Where chord markers sit on the chord track: beats, pixels and ticks, as pure functions of the
    track's width, its beat count and the time signature. Beat 0 belongs to chord 0 alone. */
namespace vx::chordtrack
{
constexpr int markerWidth = 20;

/** Ticks in one beat of the time signature's denominator: 960 * 4 / deno (deno 1 ... 1000, else 4). */
double beatTicks (int denominator) noexcept;

/** The start tick of a beat: truncate(beat * beatTicks). */
int startOfBeat (int beat, int denominator) noexcept;

/** The beat a start tick lies on (the last beat line at or before it); the inverse of startOfBeat. */
int beatOfStart (int start, int denominator) noexcept;

/** Pixels per beat; 0 when the track has no width or no beats. */
double beatWidth (int trackWidth, int beats) noexcept;

/** The marker's left edge on a beat line: it is centred on the line. */
int markerX (int beat, int trackWidth, int beats) noexcept;

/** The beat a marker whose left edge is at x is over: the last beat line at or left of the point one
    pixel right of its centre. */
int beatUnderMarker (int x, int trackWidth, int beats) noexcept;

/** The beat of a click at x on the track: floor(beats * x / width), x rounded to whole pixels. */
int beatOfClick (float x, int trackWidth, int beats) noexcept;

/** The beat a new chord asked for at a beat lands on: the beat itself when it is free, else its
    right neighbour, its left neighbour (never beat 0), else the first free beat of the track.
    Nothing when the track has no free beat: the chord is not added. */
std::optional<int> placeNewChord (int wanted, const std::vector<int>& occupied, int beats);

/** The beat a dragged marker takes: the beat under it, kept inside the track, when that beat is free;
    otherwise it stays on its current beat. */
int placeDraggedChord (int under, int current, const std::vector<int>& occupied, int beats);

/** "bar . beat", both counted from 1, for a beat in a time signature with that numerator. */
juce::String positionText (int beat, int numerator);
} // namespace vx::chordtrack
