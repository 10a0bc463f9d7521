#pragma once

#include "engine/VXParameterValues.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vx
{
/** Builds the processor's parameter layout: every host-visible control, in host index order. */
struct Parameters
{
    static constexpr int numParameters = 116;
    static constexpr const char* stateType = "PluginTree";

    /** The loop-length range, 1 ... 128 whole beats. The processor keeps a copy as a member. */
    static juce::NormalisableRange<float> loopLengthRange();

    static const juce::StringArray& modeNames();

    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout();
};
} // namespace vx
