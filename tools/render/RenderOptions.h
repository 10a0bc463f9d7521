#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace vx::render
{
/** What vorlix3-render was asked to do. */
struct Options
{
    std::vector<std::pair<juce::String, float>> parameters; // --set id=value, in order
    double tempo = 120.0;
    std::optional<std::pair<int, int>> timeSignature; // not given: the starting state's "nume"/"deno"
    int bars = 8;
    double sampleRate = 48000.0;
    int blockSize = 512;
    std::optional<int> mode;                          // not given: the starting state's loopMode
    std::optional<uint32_t> seed;
    juce::File input, output;
    juce::File preset;   // state to start from instead of what a new instance has
    juce::File root;     // keeps settings, presets, log and temporary files below this folder
    juce::String instrument; // hosted instrument: a name, an LV2 URI or a VST3 path
    juce::File audio;        // where to write what the hosted instrument plays (WAV, 24-bit)
    bool help = false;           // --help: print the usage, do nothing else
    bool listParameters = false; // --list-parameters: print the parameters, do nothing else
};

/** Reads the command line (without the program name). On a mistake returns nothing and sets error
    to one line that names it. */
std::optional<Options> parseOptions (const juce::StringArray& args, juce::String& error);

juce::String usage();
} // namespace vx::render
