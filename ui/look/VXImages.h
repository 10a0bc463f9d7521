#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vx
{
/** The editor's images, drawn in code at their stated sizes and kept once made. Looked up by
    resource name ("cog.png", "arrow-circle-down.png", ...); an unknown name gives an invalid image.

    Being drawn in code, each can be made at any resolution: a window scaled to 150 % draws them
    from pictures made at 150 %, not from stretched ones (draw picks the resolution). Message thread. */
struct Images
{
    /** The image at a resolution (pixels per nominal pixel): its stated size at 1. */
    static juce::Image get (const juce::String& name, float resolution = 1.0f);
    static juce::StringArray names();

    /** The stated size; empty for an unknown name. */
    static juce::Rectangle<int> sizeOf (const juce::String& name);

    /** Draws one image afresh (get keeps what this makes). */
    static juce::Image make (const juce::String& name, float resolution = 1.0f);

    /** Draws the named image placed in area, from an image made at the resolution the context
        paints that area at (its scale, a window size, a display's). */
    static void draw (juce::Graphics&, const juce::String& name, juce::Rectangle<float> area,
                      juce::RectanglePlacement placement = juce::RectanglePlacement::centred);

    /** The resolution that draws a nominal size as drawnSize in this context pixel for pixel. */
    static float resolutionFor (juce::Graphics&, float drawnSize, float nominalSize);
};
} // namespace vx
