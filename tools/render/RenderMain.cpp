// vorlix3-render: runs the real processor on a simulated host transport and writes what it plays
// to a standard MIDI file.

#include "RenderOptions.h"
#include "RenderParameterList.h"
#include "RenderSession.h"
#include "common/VXParameterHolder.h"
#include "platform/VXAppPaths.h"
#include "platform/VXCapturedOutput.h"

#include <iostream>

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    vx::AppPaths::setProgramBuildFolder (juce::File (VX3_BUILD_DIR));

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    juce::String error;
    const auto parsed = vx::render::parseOptions (args, error);

    if (! parsed.has_value())
    {
        std::cerr << "vorlix3-render: " << error << " (see vorlix3-render --help)" << std::endl;
        return 2;
    }

    if (parsed->help)
    {
        std::cout << vx::render::usage();
        return 0;
    }

    if (parsed->listParameters)
    {
        vx::tools::ParameterHolder holder;
        std::cout << vx::render::describeParameters (holder).joinIntoString ("\n") << std::endl;
        return 0;
    }

    // Libraries and hosted plug-ins print what they like; the user sees their errors only, and the
    // tool's own last word comes last.
    vx::CapturedOutput captured;
    const auto outcome = vx::render::renderToFiles (*parsed, captured);

    for (const auto& line : vx::CapturedOutput::errorLines (captured.finish()))
        std::cerr << line << "\n";

    if (outcome.failed())
        std::cerr << "vorlix3-render: " << outcome.message << std::endl;
    else
        std::cout << outcome.message << std::endl;

    return outcome.exitCode;
}
