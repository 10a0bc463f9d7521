// Writes the factory presets into a folder at build time: vorlix3-make-factory <folder>
#include "common/VXParameterHolder.h"
#include "presets/VXFactoryPresets.h"

#include <iostream>

int main (int argc, char** argv)
{
    const juce::String usage = "usage: vorlix3-make-factory FOLDER   (writes the factory presets into FOLDER)";

    if (argc == 2 && (juce::String (argv[1]) == "--help" || juce::String (argv[1]) == "-h"))
    {
        std::cout << usage << "\n";
        return 0;
    }

    if (argc != 2 || juce::String (argv[1]).startsWith ("-"))
    {
        std::cerr << "vorlix3-make-factory: "
                  << (argc == 2 ? "unknown option " + juce::String (argv[1]) : juce::String ("one FOLDER is needed"))
                  << " (see --help)\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    vx::tools::ParameterHolder holder;

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);

    if (! vx::FactoryPresets::writeInit (holder.state.copyState(), folder))
    {
        std::cerr << "could not write the factory presets to " << folder.getFullPathName() << "\n";
        return 1;
    }

    return 0;
}
