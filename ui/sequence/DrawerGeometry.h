#pragma once

#include "engine/VXSequence.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** Where the sequence drawer puts its grid lines, its play head and its notes, as pure functions of
    the drawer's size, the time signature and the loop. Time-signature parts outside 1 ... 1000 read
    as 4, as everywhere in the engine. */
namespace vx::drawer
{
struct GridLine
{
    float x;
    bool bright; // a bar line (every numerator-th line)
};

/** Lines from x = 0 every beat (every bar once 16 x numerator < loop length), the last at or past
    the right edge. */
std::vector<GridLine> gridLines (int width, int numerator, float loopLength);

/** Where the loop player is inside the loop, 0 ... 1: it wraps at the loop's exact length in ticks. */
double playHeadFraction (double ppqPosition, int denominator, float loopLength) noexcept;

/** The play head's x in a drawer of the given width. */
int playHeadX (int width, double ppqPosition, int denominator, float loopLength) noexcept;

/** The loop's length in ticks, as the loop player plays it. */
double loopTicksOf (int denominator, float loopLength) noexcept;

struct NoteBar
{
    juce::Rectangle<float> area;
    int velocity;
};

/** Calls visit (NoteBar) for each note-on with a velocity above 0, in sequence order, in an image
    of width x height: a note without a note-off runs to the loop's end. Nothing for an image
    without area. */
template <typename Visit>
void forEachNoteBar (const Sequence& sequence, int width, int height, int denominator, float loopLength, Visit&& visit)
{
    if (width <= 0 || height <= 0)
        return;

    const auto loopTicks = loopTicksOf (denominator, loopLength);
    const auto w = (double) width, top = (double) (height - 1);
    const auto barHeight = (float) height / 127.0f;

    for (const auto* holder : sequence)
    {
        const auto& m = holder->message;
        if (! m.isNoteOn())
            continue;

        const auto start = m.getTimeStamp();
        const auto end = holder->noteOffObject != nullptr ? holder->noteOffObject->message.getTimeStamp() : loopTicks;
        const auto length = juce::jmax (1.0, (end - start) / loopTicks * w);
        const auto y = top - m.getNoteNumber() / 127.0 * top;
        visit (NoteBar { { (float) (w * start / loopTicks), (float) y, (float) length, barHeight }, (int) m.getVelocity() });
    }
}

std::vector<NoteBar> noteBars (const Sequence& sequence, int width, int height, int denominator, float loopLength);
} // namespace vx::drawer
