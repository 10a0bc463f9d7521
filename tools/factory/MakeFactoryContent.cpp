// Writes the factory presets into a folder at build time: vorlix3-make-factory <folder>
#include "core/VXParameters.h"
#include "presets/VXFactoryPresets.h"

#include <iostream>

namespace
{
/** Only the parameter tree is needed; a processor to attach it to is the framework's requirement. */
struct ParameterHolder final : juce::AudioProcessor
{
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
};
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: vorlix3-make-factory <folder>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    ParameterHolder holder;
    juce::AudioProcessorValueTreeState state (holder, nullptr, vx::Parameters::stateType, vx::Parameters::createLayout());

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);

    if (! vx::FactoryPresets::writeInit (state.copyState(), folder))
    {
        std::cerr << "could not write the factory presets to " << folder.getFullPathName() << "\n";
        return 1;
    }

    return 0;
}
