#pragma once

#include <juce_core/juce_core.h>

namespace vx::test
{
/** The VST3 plug-ins the build makes for the tests (tests/plugins). */
struct TestPlugins
{
    static constexpr const char* synth = "VX Test Synth";            // instrument
    static constexpr const char* pair = "VX Test Pair";              // "VX Test Pair Synth" + "VX Test Pair Effect"
    static constexpr const char* vorlix = "VX Vorlix Test";          // instrument "Vorlix Test Synth"
    static constexpr const char* crasher = "VX Test Crasher";        // crashes when initialised

    static juce::File folder() { return juce::File (VX3_TEST_PLUGINS_DIR); }
    static juce::File instruments() { return folder().getChildFile ("instruments"); }
    static juce::File crashing() { return folder().getChildFile ("crashing"); }

    /** A bundle by its name (without ".vst3"). */
    static juce::File bundle (const juce::String& name)
    {
        const auto file = name + ".vst3";
        return name == crasher ? crashing().getChildFile (file) : instruments().getChildFile (file);
    }
};
} // namespace vx::test
