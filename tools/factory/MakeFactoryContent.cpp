// Writes the factory content at build time: vorlix3-make-factory <folder> for the presets,
// vorlix3-make-factory --manual <source.md> <page.html> for the manual.
#include "VXManualPage.h"
#include "common/VXParameterHolder.h"
#include "presets/VXFactoryPresets.h"
#include "presets/VXSafeFiles.h"

#include <iostream>

namespace
{
// Converts the Markdown source to one HTML page; returns 0 on success and 1 if reading or writing
// fails, after naming the full path on standard error.
int writeManual (const juce::File& source, const juce::File& page)
{
    const auto markdown = vx::SafeFiles::readText (source, 1 << 20);

    if (! markdown.has_value())
    {
        std::cerr << "vorlix3-make-factory: cannot read " << source.getFullPathName() << "\n";
        return 1;
    }

    if (! vx::SafeFiles::replaceWithText (page, vx::tools::manualPage (*markdown, "Vorlix 3 Manual")))
    {
        std::cerr << "vorlix3-make-factory: cannot write " << page.getFullPathName() << "\n";
        return 1;
    }

    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::String usage = "usage: vorlix3-make-factory FOLDER                      (writes the factory presets into FOLDER)\n"
                               "       vorlix3-make-factory --manual SOURCE.md PAGE.html  (writes the manual as one HTML page)";

    // The manual form is recognised only with exactly three arguments; both paths are resolved
    // against the working directory, so relative paths work.
    if (argc == 4 && juce::String (argv[1]) == "--manual")
    {
        const auto here = juce::File::getCurrentWorkingDirectory();
        return writeManual (here.getChildFile (argv[2]), here.getChildFile (argv[3]));
    }

    // Help goes to standard output and counts as success.
    if (argc == 2 && (juce::String (argv[1]) == "--help" || juce::String (argv[1]) == "-h"))
    {
        std::cout << usage << "\n";
        return 0;
    }

    // Usage errors exit with 2, unlike read or write failures, which exit with 1; any single
    // argument starting with a dash, other than the help flags, is an unknown option.
    if (argc != 2 || juce::String (argv[1]).startsWith ("-"))
    {
        std::cerr << "vorlix3-make-factory: "
                  << (argc == 2 ? "unknown option " + juce::String (argv[1]) : juce::String ("one FOLDER is needed"))
                  << " (see --help)\n";
        return 2;
    }

    // Lives until main returns, so JUCE stays initialised while the holder exists and the presets
    // are written; the manual path returns before reaching it.
    juce::ScopedJuceInitialiser_GUI juce;
    vx::tools::ParameterHolder holder;

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);

    // A freshly built holder's tree holds every parameter at its default value.
    if (! vx::FactoryPresets::writeInit (holder.state.copyState(), folder))
    {
        std::cerr << "could not write the factory presets to " << folder.getFullPathName() << "\n";
        return 1;
    }

    return 0;
}
