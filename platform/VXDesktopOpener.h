#pragma once

#include <juce_core/juce_core.h>

namespace vx
{
/** Opens a file or folder with the desktop's opener ("xdg-open"): the program is started directly
    with the path as its one argument, never through a shell, so nothing in the path is read as a
    command and the file itself is never run. The program is detached: nothing waits for it and it
    leaves no zombie behind. */
struct DesktopOpener
{
    static constexpr const char* defaultProgram = "xdg-open";

    /** The command line the opener runs: the program, then the path. */
    static juce::StringArray commandFor (const juce::File& target, const juce::String& program = defaultProgram);

    /** The program's executable: a path as given when it holds a "/", otherwise the first
        executable file of that name in the absolute folders of searchPath (a relative one would
        run whatever lies in the host's working folder); an invalid File when there is none. */
    static juce::File findProgram (const juce::String& program,
                                   const juce::String& searchPath = juce::SystemStats::getEnvironmentVariable ("PATH", {}));

    /** Starts the opener; false when the program is not there or could not be started. */
    static bool open (const juce::File& target, const juce::String& program = defaultProgram);

    /** Why open failed, for the user: the program not installed (naming it), or not started. */
    static juce::String failureReason (const juce::String& program = defaultProgram);
};
} // namespace vx
