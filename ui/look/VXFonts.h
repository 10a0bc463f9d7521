#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vx
{
/** The two embedded typefaces: a light and a medium weight of one geometric sans, made from the
    resource bytes, so text looks the same on every machine, with or without a display. Shared
    through juce::SharedResourcePointer: made with the first user, freed with the last. */
struct Fonts
{
    Fonts();

    /** The typeface all text uses on this system: the light weight on macOS, else the medium. */
    juce::Typeface::Ptr forText() const;

    juce::Typeface::Ptr light, medium;
};
} // namespace vx
