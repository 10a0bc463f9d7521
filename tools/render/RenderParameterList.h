#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vx::render
{
/** One line a parameter of the processor, in host order: its ID (what --set takes), name, range
    and default, in aligned columns. */
juce::StringArray describeParameters (juce::AudioProcessor& processor);
} // namespace vx::render
