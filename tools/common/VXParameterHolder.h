#pragma once

#include "core/VXParameters.h"

namespace vx::tools
{
/** The processor's parameter tree without the processor: what a tool needs to write presets or
    describe the parameters. The tree must be attached to a processor; this one does nothing else. */
struct ParameterHolder final : juce::AudioProcessor
{
    ParameterHolder() : state (*this, nullptr, Parameters::stateType, Parameters::createLayout()) {}

    const juce::String getName() const override { return "holder"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    using juce::AudioProcessor::processBlock;
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::AudioProcessorValueTreeState state;
};
} // namespace vx::tools
