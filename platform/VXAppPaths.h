#pragma once

#include <juce_core/juce_core.h>

namespace vx
{
/** The one owner of every folder the plug-in reads or writes.

    - user folder: $XDG_CONFIG_HOME/Vorlix 3 (default ~/.config/Vorlix 3): log, settings, user presets,
      curves, the scanner's crash file, the Standalone app's own settings;
    - factory folder: "Vorlix 3" under a data folder (share/Vorlix 3): for one of the project's
      programs run from its build tree the build's own, then $XDG_DATA_HOME, then $XDG_DATA_DIRS,
      then the install prefix (a program's is the folder above its own, a plug-in's the one the
      build was configured with);
    - temporary folder: private to the user (mode 0700), under $XDG_RUNTIME_DIR or /tmp.

    Tests redirect all three below one root with setRootForTesting. */
class AppPaths
{
public:
    static constexpr const char* folderName = "Vorlix 3";
    static constexpr const char* logFileName = "VX3 Error Log.txt";

    static juce::File userFolder();
    static juce::File factoryFolder();

    /** The private temporary folder, created on demand with mode 0700. Returns an invalid File when
        no such folder can be made safely (for example the path is a link or owned by someone else). */
    static juce::File privateTempFolder();

    static constexpr const char* manualFileName = "Vorlix 3 Manual.html";

    static juce::File logFile() { return userFolder().getChildFile (logFileName); }

    /** The user manual, installed with the factory content. */
    static juce::File manualFile() { return factoryFolder().getChildFile (manualFileName); }

    /** The data folders searched for the factory folder, in order (the first that exists wins). */
    static juce::StringArray factorySearchPath();

    /** The Standalone app's settings (audio device, last state), and where the app kept them before
        they moved into the user folder: $HOME/.config/Vorlix 3.settings. */
    static juce::File standaloneSettingsFile() { return userFolder().getChildFile ("Standalone.settings"); }
    static juce::File formerStandaloneSettingsFile();

    /** Called first by the project's programs (renderer, Standalone app, tools), with the build
        tree they were built in: while the program runs from inside it, the factory content the
        build made there comes first; installed, the program finds the content of its own prefix.
        An invalid File restores a plug-in's lookup. */
    static void setProgramBuildFolder (const juce::File& buildFolder);

    /** Keeps the user folder and the temporary folder below root ("config", "tmp"), while the
        factory folder is still looked up as usual; an invalid File restores the defaults. */
    static void setUserRoot (const juce::File& root);

    /** Puts every folder below root ("config", "share", "tmp"); an invalid File restores the defaults. */
    static void setRootForTesting (const juce::File& root);
};
} // namespace vx
