#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vx
{
/** The line logged when an instance starts: operating system, processor, memory, host and format. */
juce::String systemLine (juce::AudioProcessor::WrapperType wrapperType);
} // namespace vx
