#pragma once

#include "RenderOptions.h"

namespace vx
{
class CapturedOutput;
}

namespace vx::render
{
/** How a render ended: the exit code and the one line the tool says last (what it wrote, or what
    went wrong). */
struct Outcome
{
    int exitCode = 0;
    juce::String message;

    bool failed() const noexcept { return exitCode != 0; }
};

/** Runs the real processor on a simulated host transport as the options say and writes what it
    plays. Everything that hosts plug-ins lives and dies inside this call. A note about what the
    render starts from goes to the terminal through output as soon as it is known. */
Outcome renderToFiles (const Options& options, const CapturedOutput& output);
} // namespace vx::render
