#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vx
{
/** The editor's images, drawn in code at their stated sizes and kept once made. Looked up by
    resource name ("cog.png", "arrow-circle-down.png", ...); an unknown name gives an invalid image.
    Message thread. */
struct Images
{
    static juce::Image get (const juce::String& name);
    static juce::StringArray names();

    /** Draws one image afresh (get keeps what this makes). */
    static juce::Image make (const juce::String& name);
};
} // namespace vx
