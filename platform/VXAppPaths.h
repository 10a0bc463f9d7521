#pragma once

#include <juce_core/juce_core.h>

namespace vx
{
/** The one owner of every folder the plug-in reads or writes.

    - user folder: $XDG_CONFIG_HOME/Vorlix 3 (default ~/.config/Vorlix 3): log, settings, user presets,
      curves, the scanner's crash file;
    - factory folder: "Vorlix 3" under the install's data folder (share/Vorlix 3), looked up in
      $XDG_DATA_HOME, then $XDG_DATA_DIRS, then the prefix the build was configured with;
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

    static juce::File logFile() { return userFolder().getChildFile (logFileName); }

    /** Puts every folder below root ("config", "share", "tmp"); an invalid File restores the defaults. */
    static void setRootForTesting (const juce::File& root);
};
} // namespace vx
