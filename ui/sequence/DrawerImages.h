#pragma once

#include "engine/VXSequence.h"

#include <juce_graphics/juce_graphics.h>

/** The sequence drawer's cached pictures: drawn once per change, so that painting only copies them.
    Sizes are the drawer's own; scale is the pixels per unit the pictures are made at (a scaled
    window paints them pixel for pixel rather than stretched). */
namespace vx::drawer
{
/** The beat grid of gridLines on a cleared image of width x height. */
juce::Image renderGrid (int width, int height, int numerator, float loopLength, float scale = 1.0f);

/** The grid with a 100 x 40 box in the middle and the mode's name over it in white. */
juce::Image renderStatus (const juce::Image& grid, const juce::String& text, juce::Colour boxColour, float scale = 1.0f);

/** The notes of noteBars, each in the accent's hue and saturation with a brightness from its
    velocity (half to full), louder notes over quieter ones. Invalid for an image without area. */
juce::Image renderNotes (const Sequence& sequence, int width, int height, int denominator, float loopLength,
                         juce::Colour accent, float scale = 1.0f);

/** The pixel size of a picture of width x height made at the scale. */
int scaledPixels (int size, float scale) noexcept;

/** The colour of a note of the velocity. */
juce::Colour noteColour (juce::Colour accent, int velocity);
} // namespace vx::drawer
