#pragma once

#include <juce_core/juce_core.h>

namespace vx
{
/** One preset found by the preset manager's scan. An empty record has index -1. */
struct PresetInfo
{
    juce::String file;
    juce::String name;
    juce::String author;
    juce::String description;
    juce::String folder;    // the factory subfolder the file lies in directly, or empty
    bool hasSynth = false;
    juce::String synth;
    bool isFactory = false;
    int index = -1;

    bool isEmpty() const noexcept { return index < 0; }
};
} // namespace vx
